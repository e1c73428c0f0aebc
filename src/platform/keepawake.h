#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <optional>

class QDBusPendingCallWatcher;

namespace jel {

// Keeps the display from blanking or locking for idleness while video plays. A comfort only: where
// the desktop offers no way to do it, nothing happens.
class KeepAwake : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit KeepAwake(QObject *parent = nullptr);
    // Asks the screen saver on `bus` (Linux); the session bus unless told otherwise.
    explicit KeepAwake(const QDBusConnection &bus, QObject *parent = nullptr);
    ~KeepAwake() override;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    void inhibit();
    void release(uint cookie) const;

    QDBusConnection m_bus;
    bool m_active = false;
    std::optional<uint> m_cookie;                // what the screen saver gave for our request
    QPointer<QDBusPendingCallWatcher> m_pending; // a request not yet answered
};

} // namespace jel
