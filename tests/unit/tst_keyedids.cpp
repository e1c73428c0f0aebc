#include "fakeprovider.h"
#include "finish.h"
#include "memorystores.h"
#include "state/appstate.h"

#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace jel;
using test::FakeAccount;
using test::FakeProvider;
using test::MemoryPreferenceStore;
using test::MemorySecretStore;

namespace {

const QString password = QStringLiteral("S3cretPass");
// Ids no catalogue has: they stay listed.
const QString unknownFavorite(64, u'e');
const QString unknownPosition(64, u'f');

// A profile with an M3U playlist whose stream lines carry the account's password, and the
// account itself, both on a loopback server; the stores in memory.
struct Profile {
    FakeProvider server;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;

    Profile() {
        test::Response list;
        list.body = "#EXTM3U\n";
        for (const QString &name : {QStringLiteral("Movie 1"), QStringLiteral("Movie 2")})
            list.body += "#EXTINF:-1," + name.toUtf8() + "\n" + line(name) + "\n";
        server.route(QStringLiteral("/list.m3u"), list);
        FakeAccount account;
        account.username = QStringLiteral("alice");
        account.password = password;
        account.answers.insert(QStringLiteral("get_vod_streams"),
                               FakeAccount::json("[{\"stream_id\":42,\"name\":\"Heat\"}]"));
        server.serveAccount(account, QStringLiteral("/panel"));
    }

    // The stream line of an entry of the playlist.
    [[nodiscard]] QByteArray line(const QString &name) const {
        return (server.base() + "/movie/alice/" + password + "/" + name.right(1) + ".mp4").toUtf8();
    }

    [[nodiscard]] PlaylistSource source(const QString &kind) const {
        if (kind == u"m3u")
            return {"List", SourceKind::m3u, server.base() + "/list.m3u", {}, {}, {}};
        return {"Account", SourceKind::xtream, server.base() + "/panel", "alice", password, {}};
    }

    void activate(const PlaylistSource &source) {
        secrets->values.insert(QStringLiteral("sources"),
                               QString::fromUtf8(playlistSourcesToJson({source})));
    }

    void storeBefore(const QStringList &favorites, const QStringList &positions) {
        preferences->values.insert(QStringLiteral("favorites"), favorites);
        QStringList members;
        for (const QString &id : positions)
            members.append(
                u'"' + id + u'"' + u':' +
                QString::fromUtf8(WatchProgress{100, 600, QDateTime::currentDateTime()}.toJson()));
        preferences->values.insert(QStringLiteral("progress"), u'{' + members.join(u',') + u'}');
    }

    std::unique_ptr<AppState> start() {
        auto app = std::make_unique<AppState>(
            AppState::Stores{secrets, preferences, [this] { return support.path(); }});
        test::finish(app->initialize());
        return app;
    }

    [[nodiscard]] QStringList legacyIds() const {
        return preferences->values.value(QStringLiteral("legacyIds")).toStringList();
    }

    // Waits for the carry-over to leave `left` listed and every write to end.
    [[nodiscard]] bool carriedOver(const QStringList &left) const {
        return QTest::qWaitFor(
            [&] {
                return preferences->values.contains(QStringLiteral("legacyIds")) &&
                       legacyIds() == left && preferences->pending == 0;
            },
            5000);
    }

    [[nodiscard]] int writesOf(const QString &key) const {
        return int(std::count_if(secrets->writes.cbegin(), secrets->writes.cend(),
                                 [&key](const auto &write) { return write.first == key; }));
    }
};

MediaItem itemNamed(const AppState &app, const QString &name) {
    for (const MediaItem &item : *app.items())
        if (item.name() == name) return item;
    qFatal("no item %s", qPrintable(name));
}

QStringList names(const QList<MediaItem> &items) {
    QStringList out;
    for (const MediaItem &item : items)
        out.append(item.name());
    return out;
}

// The id an entry had before ids were keyed: what a keyless load gives it.
QString legacyIdOf(const PlaylistSource &source, const QString &name) {
    ProviderService service;
    const auto loaded = test::finish(service.load(source));
    for (const MediaItem &item : *loaded.value.items)
        if (item.name() == name) return item.id();
    return {};
}

QString plainId(const QByteArray &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QString hmacHex(const QByteArray &key, const QByteArray &text) {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestKeyedIds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Favourites and positions saved before the key follow their entries: an M3U entry's under
    // its new id, at the same place, an account entry's under the id it kept.
    void storedIdsFollowTheirEntries_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("M3U entry") << "m3u"
                                   << "Movie 2" << true;
        QTest::newRow("account entry") << "account"
                                       << "Heat" << false;
    }
    void storedIdsFollowTheirEntries() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, renamed);
        Profile profile;
        const PlaylistSource source = profile.source(kind);
        const QString legacy = legacyIdOf(source, name);
        QVERIFY(!legacy.isEmpty());
        profile.activate(source);
        profile.storeBefore({legacy, unknownFavorite}, {unknownPosition, legacy});

        auto app = profile.start();
        // The key is made once, and every stored id listed before it was kept.
        const QString key = profile.secrets->values.value(QStringLiteral("idKey"));
        QVERIFY(digestFromHex(key));
        QCOMPARE(profile.preferences->writes.first(),
                 std::pair(QStringLiteral("legacyIds"),
                           QVariant(QStringList{legacy, unknownFavorite, unknownPosition})));
        QVERIFY(profile.carriedOver({unknownFavorite, unknownPosition}));

        const MediaItem item = itemNamed(*app, name);
        QCOMPARE(item.id() != legacy, renamed);
        QCOMPARE(app->favorites(), (QStringList{item.id(), unknownFavorite}));
        QVERIFY(app->isFavorite(item.id()));
        QCOMPARE(app->progressOrder(), (QStringList{unknownPosition, item.id()}));
        QCOMPARE(app->progress().value(item.id()).seconds, 100);
        QCOMPARE(names(app->continuing()), QStringList{name});
        QCOMPARE(profile.preferences->values.value(QStringLiteral("favorites")).toStringList(),
                 app->favorites());
        if (renamed)
            QVERIFY(!profile.preferences->values.value(QStringLiteral("progress"))
                         .toString()
                         .contains(legacy));

        // A second start keeps the key, and with it the ids.
        app->dispose();
        app = profile.start();
        QCOMPARE(itemNamed(*app, name).id(), item.id());
        QCOMPARE(profile.writesOf(QStringLiteral("idKey")), 1);
        QCOMPARE(app->favorites(), (QStringList{item.id(), unknownFavorite}));

        // An id no list holds any more is not looked for again.
        MediaItem::Fields unknown;
        unknown.id = *digestFromHex(unknownFavorite);
        QVERIFY(test::finish(app->toggleFavorite(MediaItem(unknown))).error.isEmpty());
        test::finish(app->reload());
        QVERIFY(profile.carriedOver({unknownPosition}));
    }

    // The player's M3U ids are HMAC-SHA256 of the stream line under the profile's key; once
    // every legacy id is carried over, the list is empty.
    void m3uIdsAreKeyed() {
        Profile profile;
        profile.activate(profile.source(QStringLiteral("m3u")));
        profile.storeBefore({plainId(profile.line(QStringLiteral("Movie 1")))}, {});
        auto app = profile.start();
        QVERIFY(profile.carriedOver({}));
        const QByteArray key =
            QByteArray::fromHex(profile.secrets->values.value(QStringLiteral("idKey")).toLatin1());
        QCOMPARE(key.size(), 32);
        for (const QString &name : {QStringLiteral("Movie 1"), QStringLiteral("Movie 2")})
            QCOMPARE(itemNamed(*app, name).id(), hmacHex(key, profile.line(name)));
        QCOMPARE(app->favorites(), QStringList{itemNamed(*app, QStringLiteral("Movie 1")).id()});
    }

    // Without the keyring, or without knowing every stored id, no key is made: it would leave
    // every id keyed with the one that may exist unmatched for good. The run keeps plain ids
    // and notes those it saves; the next start that has the key carries them all over.
    void noKeyIsMadeWhenTheStoresCannotBeRead_data() {
        QTest::addColumn<bool>("keyBefore");
        QTest::addColumn<QString>("unreadable"); // the key the start cannot read
        QTest::newRow("keyring unreadable, a key kept before") << true << "idKey";
        QTest::newRow("keyring unreadable, no key yet") << false << "idKey";
        QTest::newRow("favourites unreadable, no key yet") << false << "favorites";
    }
    void noKeyIsMadeWhenTheStoresCannotBeRead() {
        QFETCH(bool, keyBefore);
        QFETCH(QString, unreadable);
        Profile profile;
        profile.activate(profile.source(QStringLiteral("m3u")));
        const auto plain = [&](const QString &name) { return plainId(profile.line(name)); };
        const QString one = plain(QStringLiteral("Movie 1"));
        const QByteArray keptKey(32, '\x07');
        profile.storeBefore({one}, {});
        if (keyBefore) {
            // What an earlier run without the key left: the key, and its plain id noted.
            profile.secrets->values.insert(QStringLiteral("idKey"),
                                           QString::fromLatin1(keptKey.toHex()));
            profile.preferences->values.insert(QStringLiteral("legacyIds"), QStringList{one});
        }
        auto failing = std::make_shared<bool>(true);
        const auto fails = [failing, unreadable](const QString &key) {
            return *failing && key == unreadable;
        };
        profile.secrets->behaviour.failRead = fails;
        profile.preferences->behaviour.failRead = fails;

        auto app = profile.start();
        *failing = false;
        QCOMPARE(profile.writesOf(QStringLiteral("idKey")), 0);
        QCOMPARE(profile.secrets->values.contains(QStringLiteral("idKey")), keyBefore);
        QCOMPARE(itemNamed(*app, QStringLiteral("Movie 1")).id(), one);
        const MediaItem two = itemNamed(*app, QStringLiteral("Movie 2"));
        QCOMPARE(two.id(), plain(QStringLiteral("Movie 2")));
        QVERIFY(test::finish(app->toggleFavorite(two)).error.isEmpty());
        QCOMPARE(app->favorites(), (QStringList{one, two.id()}));
        QVERIFY(profile.legacyIds().contains(two.id()));

        app->dispose();
        app = profile.start();
        QVERIFY(profile.carriedOver({}));
        const QString keyText = profile.secrets->values.value(QStringLiteral("idKey"));
        if (keyBefore) QCOMPARE(keyText, QString::fromLatin1(keptKey.toHex()));
        const QByteArray key = QByteArray::fromHex(keyText.toLatin1());
        const QStringList keyed{hmacHex(key, profile.line(QStringLiteral("Movie 1"))),
                                hmacHex(key, profile.line(QStringLiteral("Movie 2")))};
        QCOMPARE(app->favorites(), keyed);
        QCOMPARE(profile.preferences->values.value(QStringLiteral("favorites")).toStringList(),
                 keyed);
    }

    // The legacy ids go only after the lists that hold the new ids are stored: a write that
    // fails leaves them for the next start.
    void aFailedWriteKeepsTheLegacyIds() {
        Profile profile;
        profile.activate(profile.source(QStringLiteral("m3u")));
        const QString one = plainId(profile.line(QStringLiteral("Movie 1")));
        profile.storeBefore({one}, {});
        auto failing = std::make_shared<bool>(true);
        profile.preferences->behaviour.failWrite = [failing](const QString &key, const QVariant &) {
            return *failing && key == u"favorites";
        };
        auto app = profile.start();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return profile.preferences->pending == 0 &&
                       std::any_of(profile.preferences->writes.cbegin(),
                                   profile.preferences->writes.cend(),
                                   [](const auto &write) { return write.first == u"favorites"; });
            },
            5000));
        QCOMPARE(profile.legacyIds(), QStringList{one});
        QCOMPARE(profile.preferences->values.value(QStringLiteral("favorites")).toStringList(),
                 QStringList{one});

        *failing = false;
        app->dispose();
        app = profile.start();
        QVERIFY(profile.carriedOver({}));
        QCOMPARE(app->favorites(), QStringList{itemNamed(*app, QStringLiteral("Movie 1")).id()});
    }
};

QTEST_GUILESS_MAIN(TestKeyedIds)
#include "tst_keyedids.moc"
