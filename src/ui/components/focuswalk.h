#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Arrow keys on pages that are one column of controls: Up and Down move the keyboard focus to
// the previous or next control in reading order (the Tab order), without leaving the page.
class FocusWalk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Moves the focus from the window's focused item to the next (or previous) one, when that
    // one is inside `within`. Returns whether it moved.
    Q_INVOKABLE static bool step(QQuickItem *within, bool forward);
};

} // namespace jel
