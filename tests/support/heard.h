#pragma once

#include <QStringList>

class QAccessibleInterface;
class QObject;

namespace jel::test {

// Turns the interface's accessibility on, as a screen reader does when it starts: controls and
// texts made after this expose themselves. Call it before the window is made.
void startScreenReader();

// What a screen reader can reach from `root` (a window or an item): one line per element it
// would announce, in reading order, as "role: name", then " = value" for a field's text, the
// description in brackets ("(Unavailable)") and the states in square ones ("[checked]",
// "[selected]"). Hidden elements and their children are left out, as a reader leaves them out.
QStringList heard(QObject *root);

// The line `heard` gives for one element.
QString heardLine(QAccessibleInterface *element);

} // namespace jel::test
