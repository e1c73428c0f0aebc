#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace jel {

// A page shown over the screens until the user goes back. The page asks to be taken off
// (`closeRequested`); whoever shows it takes it off and closes it, which ends it for whoever
// opened it (`ended`).
class FullPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages are opened by the application.")

public:
    using QObject::QObject;

    [[nodiscard]] bool closed() const { return m_closed; }
    // Back, or Escape.
    Q_INVOKABLE void leave() {
        if (!m_closed) Q_EMIT closeRequested();
    }
    // The page has been taken off.
    Q_INVOKABLE void close() {
        if (m_closed) return;
        m_closed = true;
        Q_EMIT ended();
    }

Q_SIGNALS:
    void closeRequested();
    void ended();

private:
    bool m_closed = false;
};

} // namespace jel
