/*
 * Holds off idle blanking while the player is active, through the screen saver's D-Bus interface
 * on Linux and the thread's execution state on Windows. On Linux setActive() sends an asynchronous
 * Inhibit call; the cookie in its reply is kept in m_cookie and handed back with UnInhibit when
 * activity ends. Until the reply comes m_pending marks the request, and the reply handler reads
 * m_active afresh to decide whether the cookie is kept or returned at once.
 */
#include "keepawake.h"

#include <utility>

#ifdef Q_OS_LINUX
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace jel {

namespace {

#ifdef Q_OS_LINUX
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

void unInhibit(const QDBusConnection &bus, uint cookie) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Nothing to do with the answer, so none is awaited.
    bus.send(call);
}
#endif

} // namespace

KeepAwake::KeepAwake(QObject *parent)
    : KeepAwake(QDBusConnection::sessionBus(), parent) {}

KeepAwake::KeepAwake(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus) {}

KeepAwake::~KeepAwake() {
#ifdef Q_OS_LINUX
    if (m_cookie) release(*m_cookie);
    // A request still on its way is released once its cookie arrives, with no one left to keep it.
    if (m_pending) {
        QDBusPendingCallWatcher *watcher = m_pending;
        watcher->disconnect(this);
        // Still a child, the watcher would be deleted by ~QObject and the reply with its cookie
        // would go unheard.
        watcher->setParent(nullptr);
        // The watcher serves as its own context and the lambda carries a copy of the bus, because
        // this object is gone when the reply comes.
        connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                [bus = m_bus](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    const QDBusPendingReply<uint> reply = *call;
                    if (!reply.isError()) unInhibit(bus, reply.value());
                });
    }
#endif
#ifdef Q_OS_WIN
    if (m_active) SetThreadExecutionState(ES_CONTINUOUS);
#endif
}

void KeepAwake::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
#ifdef Q_OS_LINUX
    // One request at a time: on, off and on again before the reply sends a single Inhibit, whose
    // cookie the handler then keeps.
    if (m_active && !m_cookie && !m_pending) inhibit();
    // The exchange empties m_cookie, so the destructor does not release the same cookie again.
    if (!m_active && m_cookie) release(*std::exchange(m_cookie, std::nullopt));
#endif
#ifdef Q_OS_WIN
    SetThreadExecutionState(m_active ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED
                                     : ES_CONTINUOUS);
#endif
    Q_EMIT activeChanged();
}

void KeepAwake::inhibit() {
#ifdef Q_OS_LINUX
    if (!m_bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("JEL Player") << QStringLiteral("Playing video");
    m_pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                // Cleared before the error check, so that after a failed request the next switch
                // to active asks again.
                m_pending = nullptr;
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) return;
                // Playback may have stopped, or stopped and started again, while we waited.
                if (m_active)
                    m_cookie = reply.value();
                else
                    release(reply.value());
            });
#endif
}

void KeepAwake::release(uint cookie) const {
#ifdef Q_OS_LINUX
    unInhibit(m_bus, cookie);
#else
    Q_UNUSED(cookie)
#endif
}

} // namespace jel
