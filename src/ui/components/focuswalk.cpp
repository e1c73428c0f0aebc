#include "focuswalk.h"

#include <QQuickWindow>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace jel {

namespace {

// Layouts let neighbours run a fraction of a pixel into each other.
constexpr qreal slack = 1;

// How far apart two spans lie: negative when they overlap, by as much as they overlap.
qreal apart(qreal start, qreal end, qreal otherStart, qreal otherEnd) {
    return std::max(start, otherStart) - std::min(end, otherEnd);
}

// The controls `within` has in its part of the window's Tab order.
QList<QQuickItem *> controlsOf(QQuickItem *within, QQuickItem *from) {
    QList<QQuickItem *> controls;
    QSet<QQuickItem *> seen{from};
    for (QQuickItem *item = from->nextItemInFocusChain(true); item && !seen.contains(item);
         item = item->nextItemInFocusChain(true)) {
        seen.insert(item);
        if (within->isAncestorOf(item) && item->isVisible() && item->isEnabled() &&
            item->width() > 0 && item->height() > 0)
            controls.append(item);
    }
    return controls;
}

QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

int FocusWalk::nearest(const QRectF &from, const QList<QRectF> &controls, int key) {
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!vertical && key != Qt::Key_Left && key != Qt::Key_Right) return -1;
    const bool ahead = key == Qt::Key_Down || key == Qt::Key_Right;
    // How far `to` lies from `from` the way the arrow points; below zero when not that way.
    const auto along = [&](const QRectF &to) {
        if (vertical) return ahead ? to.top() - from.bottom() : from.top() - to.bottom();
        return ahead ? to.left() - from.right() : from.left() - to.right();
    };
    // How far apart two controls lie across the arrow, and along it.
    const auto across = [&](const QRectF &a, const QRectF &b) {
        return vertical ? apart(a.left(), a.right(), b.left(), b.right())
                        : apart(a.top(), a.bottom(), b.top(), b.bottom());
    };
    const auto inLine = [&](const QRectF &a, const QRectF &b) {
        return (vertical ? apart(a.top(), a.bottom(), b.top(), b.bottom())
                         : apart(a.left(), a.right(), b.left(), b.right())) < 0;
    };
    // Left and Right stay in the row of `from`.
    const auto reachable = [&](const QRectF &to) {
        return along(to) >= -slack && (vertical || across(from, to) < 0);
    };

    int closest = -1;
    for (int i = 0; i < controls.size(); ++i)
        if (reachable(controls[i]) &&
            (closest < 0 || along(controls[i]) < along(controls[closest])))
            closest = i;
    if (closest < 0) return -1;
    // In the row (or column) of the closest, the control most in line with `from`.
    const auto offCentre = [&](const QRectF &to) {
        return vertical ? std::abs(to.center().x() - from.center().x())
                        : std::abs(to.center().y() - from.center().y());
    };
    int best = closest;
    for (int i = 0; i < controls.size(); ++i) {
        const QRectF &to = controls[i];
        if (i == best || !reachable(to) || !inLine(to, controls[closest])) continue;
        const qreal gap = across(from, to);
        const qreal bestGap = across(from, controls[best]);
        if (gap < bestGap || (gap == bestGap && offCentre(to) < offCentre(controls[best])))
            best = i;
    }
    return best;
}

bool FocusWalk::step(QQuickItem *within, bool forward) {
    if (!within || !within->window()) return false;
    QQuickItem *from = within->window()->activeFocusItem();
    if (!from) return false;
    QQuickItem *next = from->nextItemInFocusChain(forward);
    if (!next || next == from || !within->isAncestorOf(next)) return false;
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusWalk::move(QQuickItem *within, int key) {
    if (!within || !within->window()) return false;
    QQuickItem *from = within->window()->activeFocusItem();
    if (!from || !within->isAncestorOf(from)) return false;
    const QList<QQuickItem *> controls = controlsOf(within, from);
    QList<QRectF> places;
    places.reserve(controls.size());
    for (const QQuickItem *control : controls)
        places.append(sceneRect(control));
    const int next = nearest(sceneRect(from), places, key);
    if (next < 0) return false;
    controls[next]->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool FocusWalk::enter(QQuickItem *within) {
    if (!within || !within->isVisible()) return false;
    QQuickItem *next = within->nextItemInFocusChain(true);
    if (!next || !within->isAncestorOf(next)) return false;
    next->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool FocusWalk::holds(QQuickItem *area) {
    if (!area || !area->window()) return false;
    QQuickItem *focused = area->window()->activeFocusItem();
    return focused && (focused == area || area->isAncestorOf(focused));
}

} // namespace jel
