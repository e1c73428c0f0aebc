#include "fakeprovider.h"
#include "finish.h"
#include "memorystores.h"
#include "models/playlistsource.h"
#include "state/appstate.h"
#include "stores/keychainsecretstore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <qt6keychain/keychain.h>

using namespace jel;

namespace {

// A secret as the Secret Service passes it.
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Secret &secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Secret &secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

namespace {

QDBusMessage secretsCall(const QString &interface, const QString &method,
                         const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// Locks the keyring's default collection, or unlocks it with the password the test session's
// daemon was started with, as the desktop's own keyring tools do, without a prompt.
bool setKeyringLocked(bool locked) {
    const QDBusMessage alias =
        secretsCall("org.freedesktop.Secret.Service", "ReadAlias", {QStringLiteral("default")});
    if (alias.type() != QDBusMessage::ReplyMessage) return false;
    const auto collection = alias.arguments().value(0).value<QDBusObjectPath>();
    if (locked)
        return secretsCall("org.freedesktop.Secret.Service", "Lock",
                           {QVariant::fromValue(QList<QDBusObjectPath>{collection})})
                   .type() == QDBusMessage::ReplyMessage;
    const QDBusMessage session =
        secretsCall("org.freedesktop.Secret.Service", "OpenSession",
                    {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (session.type() != QDBusMessage::ReplyMessage) return false;
    qDBusRegisterMetaType<Secret>();
    const Secret password{session.arguments().value(1).value<QDBusObjectPath>(),
                          {},
                          "jel",
                          QStringLiteral("text/plain")};
    return secretsCall("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                       "UnlockWithMasterPassword",
                       {QVariant::fromValue(collection), QVariant::fromValue(password)})
               .type() == QDBusMessage::ReplyMessage;
}

// The text of the keyring entry `name` of `service` as stored; nothing when there is none.
std::optional<QString> rawEntry(const QString &service, const QString &name) {
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(name);
    bool ended = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&ended] { ended = true; });
    job.start();
    QTest::qWaitFor([&ended] { return ended; }, 10000);
    if (job.error() != QKeychain::NoError) return std::nullopt;
    return job.textData();
}

} // namespace

// The secret store in the real keyring. Runs in a session of its own with an unlocked
// keyring daemon (see the test command), or with no keyring at all (KEYRING=none).
class TestKeyring : public QObject {
    Q_OBJECT

    // A service name of its own per run, so runs never see each other's entries.
    const QString service = QStringLiteral("JEL Player test ") + QUuid::createUuid().toString();
    const bool keyringExpected = qEnvironmentVariable("KEYRING") != u"none";

private Q_SLOTS:
    // Each test starts with the keyring open, whatever the one before left.
    void init() {
        if (keyringExpected) QVERIFY(setKeyringLocked(false));
    }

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

    // On a keyring that names entries after their key alone (Windows' credential store), the
    // player's entries carry its name, and a value longer than one entry holds is split over
    // entries of its own.
    void entriesOfTheirOwnAndSplitValues() {
        if (!keyringExpected) QSKIP("runs with a keyring");
        const KeychainSecretStore::Layout byKey{true, 64};
        KeychainSecretStore store(service, byKey);
        const auto entry = [this](const QString &name) { return rawEntry(service, name); };
        QString value;
        for (int i = 0; i < 20; ++i)
            value += QStringLiteral("Provider ☂ 日本 😀 %1, ").arg(i);
        QVERIFY(test::finish(store.write("list", value)).error.isEmpty());
        QCOMPARE(test::finish(store.read("list")).value, std::optional(value));
        QCOMPARE(entry("list"), std::nullopt);
        const QString listing = entry(service + "/list").value_or(QString());
        const QStringList fields = listing.split(u' ');
        QCOMPARE(fields.size(), 3);
        QVERIFY(fields.at(0).startsWith(u'\u0001'));
        const int parts = fields.at(2).toInt();
        QVERIFY(parts > 1);
        for (int i = 0; i < parts; ++i) {
            const auto part =
                entry(QStringLiteral("%1/list.%2.%3").arg(service, fields.at(1)).arg(i));
            QVERIFY(part);
            QVERIFY(part->toUtf8().size() <= 64);
        }

        // A short value replaces it whole, and the parts go.
        QVERIFY(test::finish(store.write("list", "[]")).error.isEmpty());
        QCOMPARE(test::finish(store.read("list")).value, std::optional(QStringLiteral("[]")));
        QCOMPARE(entry(service + "/list"), std::optional(QStringLiteral("[]")));
        QCOMPARE(entry(QStringLiteral("%1/list.%2.0").arg(service, fields.at(1))), std::nullopt);

        // What an earlier version saved under the bare key is read until the first write,
        // which goes under the player's own name and leaves the bare entry alone.
        const QString earlier = service + QStringLiteral(" earlier");
        KeychainSecretStore before(earlier, {});
        QVERIFY(test::finish(before.write("list", "[1]")).error.isEmpty());
        KeychainSecretStore after(earlier, byKey);
        QCOMPARE(test::finish(after.read("list")).value, std::optional(QStringLiteral("[1]")));
        QVERIFY(test::finish(after.write("list", "[2]")).error.isEmpty());
        QCOMPARE(test::finish(after.read("list")).value, std::optional(QStringLiteral("[2]")));
        QCOMPARE(test::finish(before.read("list")).value, std::optional(QStringLiteral("[1]")));
    }

    // A locked keyring is a failure to read, never "nothing saved".
    void lockedKeyringFailsTheRead() {
        if (!keyringExpected) QSKIP("runs with a keyring");
        KeychainSecretStore store(service);
        QVERIFY(test::finish(store.write("other", "x")).error.isEmpty());
        QVERIFY(setKeyringLocked(true));
        const auto outcome = test::finish(store.read("never-written"));
        QVERIFY(outcome.otherError);
        QCOMPARE(outcome.value, std::nullopt);
    }

    // Playlists saved, then a start with the keyring locked: the state says so, and adding a
    // playlist meanwhile does not write over the saved ones.
    void aLockedKeyringAtStartLosesNoPlaylist() {
        if (!keyringExpected) QSKIP("runs with a keyring");
        test::FakeProvider server;
        test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/one.ts\n";
        server.route(QStringLiteral("/c.m3u"), list);
        const auto playlist = [&](const QString &name) {
            return PlaylistSource{name, SourceKind::m3u, server.base() + "/c.m3u", {}, {}, {}};
        };
        auto secrets = std::make_shared<KeychainSecretStore>(service);
        const QString saved = QString::fromUtf8(
            playlistSourcesToJson({playlist(QStringLiteral("A")), playlist(QStringLiteral("B"))}));
        QVERIFY(test::finish(secrets->write("sources", saved)).error.isEmpty());
        QTemporaryDir support;
        const AppState::Stores stores{secrets, std::make_shared<test::MemoryPreferenceStore>(),
                                      [&support] { return support.path(); }};

        QVERIFY(setKeyringLocked(true));
        {
            AppState app(stores);
            test::finish(app.initialize());
            QCOMPARE(app.error().value_or(QString()),
                     QStringLiteral(
                         "Saved settings could not be read. You can reconnect your playlist."));
            QVERIFY(app.sources().isEmpty());
            QVERIFY(!test::finish(app.addSource(playlist(QStringLiteral("C")))).error.isEmpty());
            QVERIFY(app.sources().isEmpty());
        }
        QVERIFY(setKeyringLocked(false));
        QCOMPARE(test::finish(secrets->read("sources")).value, std::optional(saved));
        AppState again(stores);
        test::finish(again.initialize());
        QCOMPARE(again.error(), std::nullopt);
        QCOMPARE(again.sources().size(), 2);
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
