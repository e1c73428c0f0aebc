#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Arrow keys on pages that are one column of controls: Up and Down move the keyboard focus to
// the previous or next control in reading order (the Tab order), without leaving the page;
// and the way into an area of the screen from another one.
class FocusWalk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Moves the focus from the window's focused item to the next (or previous) one, when that
    // one is inside `within`. Returns whether it moved.
    Q_INVOKABLE static bool step(QQuickItem *within, bool forward);
    // Gives the keyboard to the first control of `within` in reading order. Returns whether
    // there was one.
    Q_INVOKABLE static bool enter(QQuickItem *within);
    // The keyboard is on `area` or on something inside it.
    Q_INVOKABLE static bool holds(QQuickItem *area);
};

} // namespace jel
