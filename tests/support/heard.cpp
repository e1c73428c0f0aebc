/*
 * Turns the tree of accessible elements under an object into lines of text that a test can
 * compare. A query on the root starts a depth-first walk, which puts a parent's line before those
 * of its children, and each line is built from the element's role, name, value, description and
 * states as they are at that moment. Nothing is kept between calls, so a second call shows what
 * has changed.
 */
#include "heard.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace jel::test {

namespace {

QString roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Heading:
        return QStringLiteral("heading");
    case QAccessible::StaticText:
        return QStringLiteral("text");
    case QAccessible::AlertMessage:
        return QStringLiteral("alert");
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::ComboBox:
        return QStringLiteral("combo box");
    case QAccessible::EditableText:
        return QStringLiteral("field");
    case QAccessible::PageTab:
        return QStringLiteral("tab");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::ListItem:
        return QStringLiteral("list item");
    case QAccessible::ProgressBar:
        return QStringLiteral("progress bar");
    case QAccessible::Slider:
        return QStringLiteral("slider");
    case QAccessible::Dialog:
        return QStringLiteral("dialog");
    case QAccessible::Graphic:
        return QStringLiteral("image");
    case QAccessible::Pane:
        return QStringLiteral("pane");
    case QAccessible::PopupMenu:
        return QStringLiteral("menu");
    default:
        // A role without a word of its own keeps its number, so the line still appears and two
        // such roles stay distinct.
        return QStringLiteral("role %1").arg(int(role));
    }
}

void walk(QAccessibleInterface *element, QStringList &lines) {
    // Null comes in when the root has no accessible interface; the list is then empty rather than
    // the call failing.
    if (!element || !element->isValid()) return;
    const QAccessible::State state = element->state();
    if (state.invisible) return;
    const QString name = element->text(QAccessible::Name);
    // An element with neither name nor description gets no line, yet the walk goes on into its
    // children, so an unnamed container doesn't hide what it holds. A value alone earns no line.
    if (!name.isEmpty() || !element->text(QAccessible::Description).isEmpty())
        lines << heardLine(element);
    for (int i = 0; i < element->childCount(); ++i)
        walk(element->child(i), lines);
}

} // namespace

void startScreenReader() {
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    // A platform may offer no accessibility support; the call then does nothing.
    if (platform) platform->setActive(true);
}

QString heardLine(QAccessibleInterface *element) {
    const QAccessible::State state = element->state();
    QStringList states;
    if (state.checked) states << QStringLiteral("checked");
    if (state.selected) states << QStringLiteral("selected");
    if (state.disabled) states << QStringLiteral("disabled");
    QString line =
        roleName(element->role()) + QStringLiteral(": ") + element->text(QAccessible::Name);
    const QString value = element->text(QAccessible::Value);
    // A value that only repeats the name is left out: a slider "Volume" at "40" gives "slider:
    // Volume = 40", while a text whose value is its name gives the name once.
    if (!value.isEmpty() && value != element->text(QAccessible::Name))
        line += QStringLiteral(" = ") + value;
    const QString description = element->text(QAccessible::Description);
    if (!description.isEmpty() && description != element->text(QAccessible::Name))
        line += QStringLiteral(" (") + description + ')';
    // The order is fixed by the checks above, such as "[checked, disabled]", so tests can compare
    // whole lines.
    if (!states.isEmpty()) line += QStringLiteral(" [") + states.join(QStringLiteral(", ")) + ']';
    return line;
}

QStringList heard(QObject *root) {
    QStringList lines;
    walk(QAccessible::queryAccessibleInterface(root), lines);
    return lines;
}

} // namespace jel::test
