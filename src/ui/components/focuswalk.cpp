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

} // namespace jel
