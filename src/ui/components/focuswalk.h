#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Arrow keys on pages that are one column of controls: Up and Down move the keyboard focus to
// the previous or next control in reading order (the Tab order), without leaving the page;
// and the way into an area of the screen from another one. Pages laid out in rows follow the
// geometry instead (move).
class FocusWalk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Which of `controls` the arrow `key` leads to from `from` (all in one coordinate system),
    // or -1. Up and Down go to the nearest row above or below, and in it to the control most
    // in line with `from`; Left and Right go to the nearest control beside `from` in its row.
    [[nodiscard]] static int nearest(const QRectF &from, const QList<QRectF> &controls, int key);

    // Moves the focus from the window's focused item to the next (or previous) one, when that
    // one is inside `within`. Returns whether it moved.
    Q_INVOKABLE static bool step(QQuickItem *within, bool forward);
    // Moves the focus from the window's focused item, inside `within`, to the control of
    // `within` the arrow `key` leads to (nearest()). Returns whether it moved.
    Q_INVOKABLE static bool move(QQuickItem *within, int key);
    // Gives the keyboard to the first control of `within` in reading order. Returns whether
    // there was one.
    Q_INVOKABLE static bool enter(QQuickItem *within);
    // The keyboard is on `area` or on something inside it.
    Q_INVOKABLE static bool holds(QQuickItem *area);
};

} // namespace jel
