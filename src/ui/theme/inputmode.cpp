/*
 * Filters events at the application object to see key presses, clicks and touches before their
 * receivers do, and keeps a flag that signals only when it flips.
 */
#include "inputmode.h"

#include <QCoreApplication>
#include <QEvent>

namespace jel {

InputMode::InputMode(QObject *parent)
    : QObject(parent) {
    if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool InputMode::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    // A key that a shortcut takes arrives as ShortcutOverride but not as KeyPress, so both count.
    case QEvent::ShortcutOverride:
        setKeyboard(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setKeyboard(false);
        break;
    default:
        break;
    }
    // The base returns false, so the event still goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

void InputMode::setKeyboard(bool keyboard) {
    if (keyboard == m_keyboard) return;
    m_keyboard = keyboard;
    Q_EMIT keyboardChanged();
}

} // namespace jel
