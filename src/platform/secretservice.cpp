/*
 * Asks the Secret Service on the session bus two questions in turn: which collection the alias
 * "default" stands for, then whether that collection is locked. The second call needs the path
 * from the first reply, so they cannot run together. A missing bus or an error reply to either
 * question counts as not open.
 */
#include "secretservice.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QCoroDBusPendingReply>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace jel {

#ifdef Q_OS_LINUX

namespace {

const QString service = QStringLiteral("org.freedesktop.secrets");

QDBusMessage call(const QString &path, const QString &interface, const QString &method) {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

} // namespace

QCoro::Task<bool> secretServiceOpen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return false;

    QDBusMessage alias =
        call(QStringLiteral("/org/freedesktop/secrets"),
             QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    QDBusPendingReply<QDBusObjectPath> aliasReply = bus.asyncCall(alias);
    co_await aliasReply;
    if (aliasReply.isError()) co_return false;
    const QString collection = aliasReply.value().path();
    // No default collection yet: nothing was ever stored.
    if (collection == u"/") co_return true;

    QDBusMessage locked =
        call(collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    QDBusPendingReply<QDBusVariant> lockedReply = bus.asyncCall(locked);
    co_await lockedReply;
    if (lockedReply.isError()) co_return false;
    // The property comes wrapped in a D-Bus variant, hence the two steps to the bool. Locked =
    // true gives false here.
    co_return !lockedReply.value().variant().toBool();
}

#else

QCoro::Task<bool> secretServiceOpen() {
    // No keyring is asked on other platforms; the answer is ready at once.
    co_return true;
}

#endif

} // namespace jel
