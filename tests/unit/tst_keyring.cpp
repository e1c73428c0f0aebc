#include "finish.h"
#include "models/playlistsource.h"
#include "stores/keychainsecretstore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QTest>
#include <QUuid>

using namespace jel;

// The secret store in the real keyring. Runs in a session of its own with an unlocked
// keyring daemon (see the test command), or with no keyring at all (KEYRING=none).
class TestKeyring : public QObject {
    Q_OBJECT

    // A service name of its own per run, so runs never see each other's entries.
    const QString service = QStringLiteral("JEL Player test ") + QUuid::createUuid().toString();
    const bool keyringExpected = qEnvironmentVariable("KEYRING") != u"none";

private Q_SLOTS:
    void savedPlaylistsRoundTrip() {
        if (!keyringExpected) QSKIP("runs with a keyring");
        const QList<PlaylistSource> sources{
            {QStringLiteral("Home"),
             SourceKind::m3u,
             QStringLiteral("http://127.0.0.1/a.m3u"),
             {},
             {},
             {}},
            {QStringLiteral("Provider ☂"),
             SourceKind::xtream,
             QStringLiteral("http://127.0.0.1:8080"),
             QStringLiteral("user"),
             QStringLiteral("pa ss&wörd \"ok\" 日本"),
             {}},
        };
        const QString json = QString::fromUtf8(playlistSourcesToJson(sources));
        KeychainSecretStore store(service);
        QCOMPARE(test::finish(store.read("sources")).value, std::nullopt);
        QVERIFY(test::finish(store.write("sources", json)).error.isEmpty());
        KeychainSecretStore later(service);
        const auto read = test::finish(later.read("sources"));
        QVERIFY(read.error.isEmpty());
        QCOMPARE(read.value, std::optional(json));
        QCOMPARE(playlistSourcesFromJson(read.value->toUtf8()), sources);

        QVERIFY(test::finish(store.write("sources", "[]")).error.isEmpty());
        QCOMPARE(test::finish(later.read("sources")).value, std::optional(QStringLiteral("[]")));
    }

    // A locked keyring is a failure to read, never "nothing saved".
    void lockedKeyringFailsTheRead() {
        if (!keyringExpected) QSKIP("runs with a keyring");
        KeychainSecretStore store(service);
        QVERIFY(test::finish(store.write("other", "x")).error.isEmpty());
        QDBusMessage lock =
            QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                           "org.freedesktop.Secret.Service", "Lock");
        lock << QVariant::fromValue(
            QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/aliases/default")});
        const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
        QCOMPARE(locked.type(), QDBusMessage::ReplyMessage);
        const auto outcome = test::finish(store.read("never-written"));
        QVERIFY(outcome.otherError);
        QCOMPARE(outcome.value, std::nullopt);
    }

    void noKeyringFailsReadsAndWrites() {
        if (keyringExpected) QSKIP("runs without a keyring");
        KeychainSecretStore store(service);
        QVERIFY(test::finish(store.read("sources")).otherError);
        QVERIFY(test::finish(store.write("sources", "[]")).otherError);
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
