#include "focuslog.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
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

// Says what the focus is on as it moves, and again when it is renamed.
class FocusLog : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void follow(QObject *object) {
        disconnect(m_renamed);
        m_focus = qobject_cast<QQuickItem *>(object);
        say();
        if (!m_focus) return;
        for (QObject *child : m_focus->children())
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
                m_renamed = connect(child, SIGNAL(nameChanged()), this, SLOT(say()));
    }

public Q_SLOTS:
    void say() {
        std::fprintf(stderr, "Focus: %s\n", qPrintable(described(m_focus)));
        std::fflush(stderr);
    }

private:
    QPointer<QQuickItem> m_focus;
    QMetaObject::Connection m_renamed;
};

} // namespace

void logFocus() {
    static bool logging = false;
    if (logging || qEnvironmentVariableIntValue("JEL_LOG_FOCUS") != 1) return;
    logging = true;
    // As with a screen reader attached: controls fill in their names only then.
    QAccessible::setActive(true);
    // What the focus is on may be renamed while it stays, as the guide's cursor is when it
    // moves: a screen reader says the new name, and so does the log.
    auto *log = new FocusLog(qGuiApp);
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, log, &FocusLog::follow);
}

} // namespace jel

#include "focuslog.moc"
