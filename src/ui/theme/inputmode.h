#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace jel {

// Whether the person is using the keyboard (or a remote) rather than a pointer: the focus ring
// shows on whatever has the keyboard focus once a key has been pressed, however the focus got
// there (a page that closed, a dialog, the window coming back to the front), and goes away at
// the next click or touch.
class InputMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit InputMode(QObject *parent = nullptr);

    [[nodiscard]] bool keyboard() const { return m_keyboard; }

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKeyboard(bool keyboard);

    bool m_keyboard = false;
};

} // namespace jel
