#include "focuswalk.h"

#include <QQuickWindow>

namespace jel {

bool FocusWalk::step(QQuickItem *within, bool forward) {
    if (!within || !within->window()) return false;
    QQuickItem *from = within->window()->activeFocusItem();
    if (!from) return false;
    QQuickItem *next = from->nextItemInFocusChain(forward);
    if (!next || next == from || !within->isAncestorOf(next)) return false;
    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
