#include "focuslog.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickItem>
#include <cstdio>

namespace jel {

namespace {

QString described(QQuickItem *item) {
    // The nearest item a screen reader would name, as focus often rests on a plain scope.
    QAccessibleInterface *at = nullptr;
    for (; item && !(at = QAccessible::queryAccessibleInterface(item)); item = item->parentItem()) {
    }
    for (; at; at = at->parent()) {
        const QString name = at->text(QAccessible::Name);
        if (name.isEmpty()) continue;
        const QString role =
            QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(at->role()))
                .toLower();
        const QString description = at->text(QAccessible::Description);
        return role + QStringLiteral(": ") + name +
               (description.isEmpty() ? QString() : QStringLiteral("; ") + description) +
               (at->state().checked ? QStringLiteral(" (checked)") : QString());
    }
    return QStringLiteral("nothing");
}

} // namespace

void logFocus() {
    static bool logging = false;
    if (logging || qEnvironmentVariableIntValue("JEL_LOG_FOCUS") != 1) return;
    logging = true;
    // As with a screen reader attached: controls fill in their names only then.
    QAccessible::setActive(true);
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, [](QObject *object) {
        std::fprintf(stderr, "Focus: %s\n",
                     qPrintable(described(qobject_cast<QQuickItem *>(object))));
        std::fflush(stderr);
    });
}

} // namespace jel
