#include "keyboardreturn.h"

namespace jel {

void KeyboardReturn::setArea(QQuickItem *area) {
    if (area == m_area) return;
    disconnect(m_areaWindow);
    m_area = area;
    if (m_area)
        m_areaWindow = connect(m_area, &QQuickItem::windowChanged, this, [this] { watchWindow(); });
    watchWindow();
    Q_EMIT changed();
}

void KeyboardReturn::setFallback(QQuickItem *fallback) {
    if (fallback == m_fallback) return;
    m_fallback = fallback;
    Q_EMIT changed();
}

void KeyboardReturn::setHeld(bool held) {
    if (held == m_held) return;
    m_held = held;
    if (!m_held) giveBack();
    Q_EMIT changed();
}

void KeyboardReturn::watchWindow() {
    disconnect(m_windowFocus);
    m_window = m_area ? m_area->window() : nullptr;
    if (m_window)
        m_windowFocus = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                &KeyboardReturn::remember);
    remember();
}

void KeyboardReturn::remember() {
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!focused || !m_area || focused == m_area || !m_area->isAncestorOf(focused)) return;
    // The keyboard taken from a disabled control falls back on a scope around it: no control.
    if (m_control && focused->isAncestorOf(m_control)) return;
    m_control = focused;
}

void KeyboardReturn::giveBack() {
    disconnect(m_enabled);
    // Nothing to give back when the keyboard was never on the area, or its control is gone.
    if (m_held || !m_window || !m_control) return;
    QQuickItem *target = m_control->isVisible() ? m_control.data() : m_fallback.data();
    if (!target || target->hasActiveFocus()) return;
    // On a control already, or on a dialog: it stays there. Otherwise it rests on something
    // around the controls, or on a control hidden or off.
    if (QQuickItem *focused = m_window->activeFocusItem();
        focused && !focused->isAncestorOf(target) && focused->isVisible() && focused->isEnabled())
        return;
    // The page's controls come back on with the same change that ends the wait, maybe later.
    if (!target->isEnabled()) {
        m_enabled = connect(target, &QQuickItem::enabledChanged, this, &KeyboardReturn::giveBack);
        return;
    }
    target->forceActiveFocus(Qt::TabFocusReason);
}

} // namespace jel
