/*
 * Runs AppState through starting, loading, switching, adding, removing, guide merging and its
 * notifications, against a loopback server and stores kept in memory. Apart from the mapping of
 * exceptions to messages, each test builds its own Fixture, sets routes and store failures on it,
 * and then drives the state's coroutines. A coroutine is either run to its end with test::finish,
 * or left waiting on a Gate so that the state can be examined halfway. Outcomes are compared from
 * three sides: what AppState reports, what the stores hold and which requests reached the server.
 * Saved values and routes must be in place before the start that reads them, and the Fixture must
 * outlive the state made from it.
 */
#include "compressed.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "memorystores.h"
#include "stallwatch.h"
#include "state/appstate.h"
#include "stores/storeerror.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <array>

using namespace jel;
using test::FakeProvider;
using test::Gate;
using test::MemoryPreferenceStore;
using test::MemorySecretStore;
using test::Response;

namespace {

// The three user-visible messages are repeated here word for word, so a change of wording in the
// application has to be made here too.
const QString unreadableSettings =
    QStringLiteral("Saved settings could not be read. You can reconnect your playlist.");
// The general text for failures that carry no message fit for the user, such as a store that
// cannot be written.
const QString fallback = QStringLiteral("Could not save or load this playlist. Try again.");
// Compared with guideNotice(), not with error(): a guide that fails is reported apart from the
// catalogue.
const QString guideUnavailable =
    QStringLiteral("Programme guide unavailable. Your channels can still play.");

// Fills in the body alone; a test that needs another status or a gate sets it on the returned
// value before handing it to route().
Response text(const QByteArray &body) {
    Response response;
    response.body = body;
    return response;
}

// Builds an M3U text in which each name serves as guide id, title and last part of the stream
// address, so {"B1"} gives one entry with tvg-id "B1", title B1 and an address ending in
// /live/B1.ts. Names go in unescaped and must hold no quotes, commas or line breaks.
QByteArray playlist(const QString &guide, const QStringList &names) {
    QByteArray out = "#EXTM3U";
    // The text is written as given, so it may hold several addresses separated by commas. With an
    // empty one the attribute is left out, and the catalogue then has no guide to load.
    if (!guide.isEmpty()) out += " url-tvg=\"" + guide.toUtf8() + "\"";
    out += '\n';
    for (const QString &name : names)
        out += "#EXTINF:-1 tvg-id=\"" + name.toUtf8() + "\"," + name.toUtf8() +
               "\nhttp://127.0.0.1/live/" + name.toUtf8() + ".ts\n";
    return out;
}

// A guide whose programmes of one channel arrive latest first.
QByteArray guideOf(const QString &channel) {
    const QByteArray c = channel.toUtf8();
    // Late runs from 14:00 to 15:00 and Early from 12:00 to 14:00, so programmes left in document
    // order would show Late first.
    return "<tv><programme channel=\"" + c +
           "\" start=\"20261215140000 +0000\" stop=\"20261215150000 +0000\"><title>Late</title>"
           "</programme><programme channel=\"" +
           c +
           "\" start=\"20261215120000 +0000\" stop=\"20261215140000 +0000\"><title>Early</title>"
           "</programme></tv>";
}

// Three playlists on a loopback server, with their stores in memory.
struct Fixture {
    // Lives on the thread that builds the Fixture, so it can only answer while that thread's event
    // loop turns, as it does inside test::finish and qWaitFor.
    FakeProvider server;
    // Shared with the AppState, which lets a test change stored values or failure hooks after the
    // state has been made and see them take effect.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;

    // Each playlist has its own number of channels, two, one and three, so the names in the
    // catalogue tell which one was loaded. A alone lists a guide, and that guide covers A1 but not
    // A2.
    Fixture() {
        server.route(QStringLiteral("/a.m3u"),
                     text(playlist(server.base() + "/a.xml", {"A1", "A2"})));
        server.route(QStringLiteral("/b.m3u"), text(playlist({}, {"B1"})));
        server.route(QStringLiteral("/c.m3u"), text(playlist({}, {"C1", "C2", "C3"})));
        server.route(QStringLiteral("/a.xml"), text(guideOf("A1")));
    }

    // The path is the name in lower case: "A" gives /a.m3u. A name without a route, such as
    // "Missing", makes a playlist whose load fails.
    [[nodiscard]] PlaylistSource source(const QString &name) const {
        return {name, SourceKind::m3u, server.base() + "/" + name.toLower() + ".m3u", {}, {}, {}};
    }

    // Inserts straight into the store's map, so a failWrite hook cannot stop it and it is not
    // counted among the recorded writes.
    void save(const QList<PlaylistSource> &sources) {
        secrets->values.insert(QStringLiteral("sources"),
                               QString::fromUtf8(playlistSourcesToJson(sources)));
    }

    // Reads the map directly as well, which shows what is stored even while a failRead hook makes
    // the state's own reads fail.
    [[nodiscard]] QList<PlaylistSource> saved() const {
        return playlistSourcesFromJson(secrets->values.value(QStringLiteral("sources")).toUtf8());
    }

    // The path callback holds a pointer to this Fixture. Tests declare the Fixture before the
    // state, so the state is destroyed first. Nothing is read or loaded until initialize() is
    // called.
    std::unique_ptr<AppState> state() {
        return std::make_unique<AppState>(
            AppState::Stores{secrets, preferences, [this] { return support.path(); }});
    }

    // A started state with `sources` saved and the one at `active` loaded.
    std::unique_ptr<AppState> started(const QList<PlaylistSource> &sources, int active = 0) {
        // Both values must be stored before initialize(), which reads them once to decide what to
        // load.
        save(sources);
        preferences->values.insert(QStringLiteral("activeIndex"), active);
        auto app = state();
        // Returns when the playlist's load has ended, not its guide's: a guide may still be
        // pending when a test receives the state.
        test::finish(app->initialize());
        return app;
    }

    // Counts by exact path. A result of 0 shows that an address was not asked for, and 1 that it
    // was not asked for again.
    [[nodiscard]] int requestsFor(const QString &path) const {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&path](const test::Request &r) { return r.path == path; }));
    }
};

// Keeps the catalogue's order, so comparisons with it check the order of the channels too.
QStringList names(const AppState &app) {
    QStringList out;
    for (const MediaItem &item : *app.items())
        out.append(item.name());
    return out;
}

QStringList sourceNames(const QList<PlaylistSource> &sources) {
    QStringList out;
    for (const PlaylistSource &source : sources)
        out.append(source.name);
    return out;
}

// Runs the event loop until the state has notified `count` more times.
bool waitForNotifications(AppState &app, int count) {
    // The spy begins here, so earlier notifications do not count. After five seconds without
    // enough of them the result is false.
    QSignalSpy spy(&app, &AppState::changed);
    return QTest::qWaitFor([&] { return spy.count() >= count; }, 5000);
}

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. The class has no fields, so no test depends on what another left
// behind.
class TestAppState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartWithNothingSaved() {
        Fixture f;
        auto app = f.state();
        QSignalSpy spy(app.get(), &AppState::changed);
        // The state counts as starting from construction on, before initialize() has been called.
        QVERIFY(app->starting());
        test::finish(app->initialize());
        // With no playlist there is no load to announce, so the end of the start is the one
        // notification.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!app->starting());
        QVERIFY(app->sources().isEmpty());
        QVERIFY(!app->error());
        QVERIFY(!app->source());
        // An empty list of playlists must not cause any network traffic.
        QVERIFY(f.server.requests().isEmpty());
    }

    // With a playlist saved, the start lasts until its first load has ended, whether it
    // loaded or failed; the catalogue or the error is there when it ends.
    void theStartLastsUntilTheFirstLoadEnds_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("error");
        QTest::newRow("loads") << playlist({}, {"A1", "A2"}) << 2 << false;
        QTest::newRow("fails") << QByteArray("not a playlist") << 0 << true;
    }
    void theStartLastsUntilTheFirstLoadEnds() {
        QFETCH(QByteArray, answer);
        QFETCH(int, items);
        QFETCH(bool, error);
        Fixture f;
        // Holding the answer back gives the test a stretch of time in which the request has been
        // made but the load cannot end.
        const auto gate = std::make_shared<Gate>();
        Response held = text(answer);
        held.gate = gate;
        f.server.route(QStringLiteral("/a.m3u"), held);
        f.save({f.source("A")});
        auto app = f.state();
        // Set from inside the notification, because a state that was wrong for one signal only
        // would have been put right by the time the checks at the end run.
        bool startedWithoutCatalogue = false;
        connect(app.get(), &AppState::changed, this, [&] {
            if (!app->starting() && app->items()->isEmpty() && !app->error())
                startedWithoutCatalogue = true;
        });
        // The task is kept rather than finished at once: the start runs on until it waits for the
        // server, and the test turns the event loop itself to look at the state meanwhile.
        QCoro::Task<> starting = app->initialize();
        QVERIFY(QTest::qWaitFor([&] { return f.requestsFor("/a.m3u") == 1; }, 10000));
        QVERIFY(app->starting());
        QVERIFY(app->loading());
        // The saved playlists are already listed while the first of them is still loading.
        QCOMPARE(sourceNames(app->sources()), QStringList{"A"});
        gate->open();
        test::finish(std::move(starting));
        QVERIFY(!app->starting());
        QVERIFY(!app->loading());
        QCOMPARE(app->items()->size(), items);
        // Either way the start ends: with two items and no error, or with no items and an error.
        QCOMPARE(app->error().has_value(), error);
        QVERIFY(!startedWithoutCatalogue);
    }

    void restoresAndLoadsTheActivePlaylist_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("second") << QVariant(1) << QStringList{"B1"};
        // A store that keeps values as text hands back "1" instead of the number, and it must
        // still select the second playlist.
        QTest::newRow("as text, as a text file keeps it") << QVariant("1") << QStringList{"B1"};
        // Two playlists are saved, so the valid indexes are 0 and 1. A stored 5, a stored -1 and a
        // missing value all fall back to index 0, whose channels are A1 and A2.
        QTest::newRow("past the end") << QVariant(5) << QStringList{"A1", "A2"};
        QTest::newRow("negative") << QVariant(-1) << QStringList{"A1", "A2"};
        QTest::newRow("absent") << QVariant() << QStringList{"A1", "A2"};
    }
    void restoresAndLoadsTheActivePlaylist() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, loaded);
        Fixture f;
        f.save({f.source("A"), f.source("B")});
        // An invalid QVariant stands for a key that is absent, so nothing is inserted, not even an
        // empty value.
        if (stored.isValid()) f.preferences->values.insert(QStringLiteral("activeIndex"), stored);
        f.preferences->values.insert(QStringLiteral("tvMode"), true);
        f.preferences->values.insert(QStringLiteral("favorites"), QStringList{"x", "y"});
        // The entry z has a duration of 0 and must still be restored. It is written before a, so
        // sorting by id would give a, z and fail the check on the order.
        f.preferences->values.insert(
            QStringLiteral("progress"),
            QStringLiteral(
                "{\"z\":{\"seconds\":5,\"duration\":0,\"watched\":\"2026-12-01T10:00:00.000\"},"
                "\"a\":{\"seconds\":7,\"duration\":60,\"watched\":\"2026-12-01T11:00:00.000\"}}"));
        auto app = f.state();
        test::finish(app->initialize());
        QCOMPARE(sourceNames(app->sources()), (QStringList{"A", "B"}));
        QCOMPARE(names(*app), loaded);
        QVERIFY(app->tvMode());
        QCOMPARE(app->favorites(), (QStringList{"x", "y"}));
        // The positions keep the order they were saved in, not the order of their ids.
        QCOMPARE(app->progressOrder(), (QStringList{"z", "a"}));
        QCOMPARE(app->progress().value("a").duration, 60);
        QVERIFY(!app->error());
        QVERIFY(!app->loading());
        // The corrected index is not written back.
        QVERIFY(f.preferences->writes.isEmpty());
    }

    void unreadableSavedState_data() {
        QTest::addColumn<QString>("failingKey"); // a store that fails, or a key holding nonsense
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<int>("sourcesKept");
        QTest::addColumn<bool>("errorAfterStart"); // no reload ran to clear it
        // The two rows that fail on the playlists leave nothing to load, so the message stays. In
        // the other three both playlists survive and A's load follows.
        QTest::newRow("keyring unreachable") << "sources" << true << 0 << true;
        QTest::newRow("playlists not JSON") << "sources" << false << 0 << true;
        QTest::newRow("preferences fail") << "activeIndex" << true << 2 << false;
        QTest::newRow("TV mode not a boolean") << "tvMode" << false << 2 << false;
        QTest::newRow("progress not JSON") << "progress" << false << 2 << false;
    }
    void unreadableSavedState() {
        QFETCH(QString, failingKey);
        QFETCH(bool, storeFails);
        QFETCH(int, sourcesKept);
        QFETCH(bool, errorAfterStart);
        Fixture f;
        f.save({f.source("A"), f.source("B")});
        if (storeFails) {
            // The same condition goes to both stores, and failingKey alone decides which one
            // fails: "sources" is read from the secrets, "activeIndex" from the preferences.
            f.secrets->behaviour.failRead = [failingKey](const QString &key) {
                return key == failingKey;
            };
            f.preferences->behaviour.failRead = f.secrets->behaviour.failRead;
        } else if (failingKey == u"sources") {
            // JSON cut off in the middle, so reading from the store succeeds and parsing is what
            // fails.
            f.secrets->values.insert(failingKey, QStringLiteral("[{\"name\":"));
        } else {
            // The same text serves both keys: for tvMode it is not a boolean, and for progress it
            // is not JSON.
            f.preferences->values.insert(failingKey, QStringLiteral("{nonsense"));
        }
        auto app = f.state();
        int notifications = 0;
        bool errorWhenStarted = false;
        connect(app.get(), &AppState::changed, this, [&] {
            // Looks at the first notification only. The message must be there by then, since a
            // load that succeeds afterwards removes it again.
            if (notifications++ == 0) errorWhenStarted = app->error() == unreadableSettings;
        });
        test::finish(app->initialize());
        QVERIFY(errorWhenStarted);
        QVERIFY(!app->starting());
        QCOMPARE(app->sources().size(), sourcesKept);
        // A restored playlist is still loaded, and that load clears the message.
        QCOMPARE(app->error().has_value(), errorAfterStart);
        // When the playlists were kept, index 0 is loaded, and A has two channels.
        QCOMPARE(app->items()->size(), sourcesKept > 0 ? 2 : 0);
    }

    // A reload asked for while a playlist loads does nothing; switching, adding and removing
    // give way instead (below).
    void aReloadWhileLoadingIsASilentNoOp() {
        Fixture f;
        auto gate = std::make_shared<Gate>();
        Response held = text(playlist({}, {"A1"}));
        held.gate = gate;
        f.server.route(QStringLiteral("/a.m3u"), held);
        f.save({f.source("A"), f.source("B")});
        auto app = f.state();
        // The returned task is dropped, which does not stop the coroutine: the start goes on by
        // itself whenever the event loop turns.
        app->initialize(); // waits on the held playlist
        QVERIFY(QTest::qWaitFor([&] { return app->loading(); }, 5000));
        // Created after the load has been announced, so a count of 0 speaks for the reload alone.
        QSignalSpy spy(app.get(), &AppState::changed);
        app->reload();
        QCOMPARE(spy.count(), 0);
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return !app->loading(); }, 5000));
        // Counted after the load has ended, so this also shows that the ignored reload was not put
        // off and run later.
        QCOMPARE(f.requestsFor("/a.m3u"), 1);
        QCOMPARE(names(*app), QStringList{"A1"});
    }

    void reloadFailureBecomesTheError() {
        Fixture f;
        auto app = f.started({f.source("A")});
        const MediaList before = app->items();
        // Replacing the route after the start makes the same address fail on its second load.
        f.server.route(QStringLiteral("/a.m3u"), text("not a playlist"));
        test::finish(app->reload());
        QVERIFY(app->error());
        // The error has to be the load's own message; the general text would mean that it was lost
        // on the way.
        QVERIFY(app->error() != fallback);
        // A failed reload leaves the user with the catalogue they had, not with an empty one.
        QCOMPARE(app->items(), before);
        QVERIFY(!app->loading());
    }

    void selectSourceIgnoresTheActiveAndInvalidIndexes_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("active") << 0;
        QTest::newRow("negative") << -1;
        // With two playlists, 2 is the first index past the end.
        QTest::newRow("past the end") << 2;
    }
    void selectSourceIgnoresTheActiveAndInvalidIndexes() {
        QFETCH(int, index);
        Fixture f;
        auto app = f.started({f.source("A"), f.source("B")});
        QSignalSpy spy(app.get(), &AppState::changed);
        const auto outcome = test::finish(app->selectSource(index));
        // An ignored request is not a failure: the outcome has no error, and nobody is notified.
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(app->activeIndex(), 0);
    }

    void selectSourceLoadsStoresAndApplies() {
        Fixture f;
        auto app = f.started({f.source("A"), f.source("B")});
        const quint64 generation = app->generation();
        QVERIFY(test::finish(app->selectSource(1)).error.isEmpty());
        QCOMPARE(app->activeIndex(), 1);
        QCOMPARE(names(*app), QStringList{"B1"});
        // The choice is stored as well as applied, so the next start opens B.
        QCOMPARE(f.preferences->values.value("activeIndex").toInt(), 1);
        QVERIFY(app->generation() > generation);
        // B lists no guide, so anything found here would be left over from A.
        QVERIFY(app->guide().isEmpty());
    }

    void selectSourceFailureKeepsTheCatalogue_data() {
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<QString>("error");
        // In this row /missing.m3u has no route and the load itself fails. In the next row the
        // load succeeds and saving the index fails.
        QTest::newRow("load") << false << "The provider is unavailable. Try again later.";
        QTest::newRow("store") << true << fallback;
    }
    void selectSourceFailureKeepsTheCatalogue() {
        QFETCH(bool, storeFails);
        QFETCH(QString, error);
        Fixture f;
        auto app = f.started({f.source("A"), f.source("Missing")});
        if (storeFails) {
            // The route makes the playlist loadable, so the refused write is the only thing that
            // can go wrong.
            f.server.route(QStringLiteral("/missing.m3u"), text(playlist({}, {"M1"})));
            f.preferences->behaviour.failWrite = [](const QString &, const QVariant &) {
                return true;
            };
        }
        const MediaList before = app->items();
        const auto outcome = test::finish(app->selectSource(1));
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(app->error().value_or(QString()), error);
        // The switch takes effect whole or not at all: index, catalogue and loading state are as
        // before, whichever step failed.
        QCOMPARE(app->activeIndex(), 0);
        QCOMPARE(app->items(), before);
        QVERIFY(!app->loading());
    }

    void guideIsMergedSortedAndNoticedWhenMissing() {
        Fixture f;
        auto app = f.started({f.source("A")});
        // The start ended with the catalogue, and the guide is still on its way.
        QVERIFY(app->guidePending());
        QVERIFY(QTest::qWaitFor([&] { return !app->guide().isEmpty(); }, 5000));
        QVERIFY(!app->guidePending());
        const QList<Programme> programmes = app->guide().value("A1");
        QCOMPARE(programmes.size(), 2);
        // The guide sends Late first, so this order shows that programmes are sorted by start
        // time.
        QCOMPARE(programmes.at(0).title(), QStringLiteral("Early"));
        QCOMPARE(programmes.at(1).title(), QStringLiteral("Late"));
        QVERIFY(!app->guideNotice());

        // The element is left open, so this is not well-formed XML and the guide cannot be read.
        f.server.route(QStringLiteral("/a.xml"), text("<tv>"));
        test::finish(app->reload());
        QVERIFY(app->guide().isEmpty()); // emptied by the new catalogue
        QVERIFY(QTest::qWaitFor([&] { return app->guideNotice().has_value(); }, 5000));
        QCOMPARE(*app->guideNotice(), guideUnavailable);
        QVERIFY(!app->error()); // a guide failure never touches the catalogue's error
    }

    // A playlist that lists many compressed guides, as the public lists do, gets all of them:
    // each channel from the first guide that has it, a guide that fails hides none of the
    // others, and the notice shows only when none loaded.
    void aPlaylistListingManyGuidesGetsThemAll_data() {
        QTest::addColumn<bool>("anyLoads");
        QTest::newRow("some load") << true;
        QTest::newRow("none loads") << false;
    }
    void aPlaylistListingManyGuidesGetsThemAll() {
        QFETCH(bool, anyLoads);
        Fixture f;
        const auto programme = [](const QByteArray &channel, const QByteArray &title) {
            return "<programme channel=\"" + channel +
                   "\" start=\"20261215120000 +0000\" stop=\"20261215130000 +0000\"><title>" +
                   title + "</title></programme>";
        };
        QStringList addresses;
        // Holds guide 0 back until the others have been merged, so the order of arrival differs
        // from the order in the playlist.
        const auto slowFirst = std::make_shared<Gate>();
        for (int i = 0; i < 7; ++i) {
            const QString path = QStringLiteral("/guides/%1.xml.gz").arg(i);
            addresses.append(f.server.base() + path);
            Response guide;
            guide.contentType = "application/gzip";
            // Guide 1 fails in both rows; in the second row all seven do.
            if (i == 1 || !anyLoads) {
                guide.status = 404;
            } else {
                const QByteArray n = QByteArray::number(i);
                // Guides 0 and 3 both have the shared channel; guide 0 answers last.
                QByteArray body = programme("c" + n, "G" + n);
                if (i == 0 || i == 3) body += programme("shared", "from " + n);
                guide.body = test::gzipped("<tv>" + body + "</tv>");
                if (i == 0) guide.gate = slowFirst;
            }
            f.server.route(path, guide);
        }
        // As the public lists write it: commas, with blanks around some.
        f.server.route(QStringLiteral("/many.m3u"),
                       text(playlist(addresses.join(QStringLiteral(", ")),
                                     {"c0", "c2", "c3", "c4", "c5", "c6", "shared"})));
        PlaylistSource many = f.source("Many");
        auto app = f.started({many});
        QVERIFY(app->guidePending());
        if (anyLoads) {
            // c6 comes from the last guide in the list. Seeing it while guide 0 is still held
            // shows that a slow guide does not delay the others.
            QVERIFY(QTest::qWaitFor([&] { return app->guide().contains("c6"); }, 5000));
            slowFirst->open();
        }
        QVERIFY(QTest::qWaitFor([&] { return !app->guidePending(); }, 5000));
        if (!anyLoads) {
            // With seven failures there is still a single notice.
            QCOMPARE(app->guideNotice().value_or(QString()), guideUnavailable);
            QVERIFY(app->guide().isEmpty());
            return;
        }
        QVERIFY(!app->guideNotice());
        QStringList channels = app->guide().keys();
        channels.sort();
        QCOMPARE(channels, (QStringList{"c0", "c2", "c3", "c4", "c5", "c6", "shared"}));
        // One programme, not two: for a channel that several guides have, their programmes are not
        // mixed.
        QCOMPARE(app->guide().value("shared").size(), 1);
        // Guide 0 answered after guide 3 and still wins, so the place in the playlist decides and
        // not the time of arrival.
        QCOMPARE(app->guide().value("shared").at(0).title(), QStringLiteral("from 0"));
        // A guide that failed is not asked for a second time.
        QCOMPARE(f.requestsFor(QStringLiteral("/guides/1.xml.gz")), 1);
    }

    // A playlist may list at most eight guides, the rest never fetched, and its guides may
    // hold only so many programmes together: a guide past that is left out whole. The
    // playlists page says what was left out; the guides that fit are shown.
    void guidesPastTheLimitsAreLeftOut() {
        Fixture f;
        QStringList addresses;
        QStringList channels;
        // Ten guides with one channel each. Addresses 8 and 9 are past the limit on addresses, and
        // guide 5 is past the limit on programmes, which leaves 0 to 4, 6 and 7.
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("/limits/%1.xml").arg(i);
            addresses.append(f.server.base() + path);
            const QByteArray channel = "g" + QByteArray::number(i);
            channels.append(QString::fromLatin1(channel));
            // Guide 5 alone holds more than the limit of eight; the others one each.
            QByteArray body;
            // Programme k lasts one minute from 12:10 plus k minutes, so the nine of guide 5 run
            // without overlap from 12:10 to 12:19.
            for (int k = 0; k < (i == 5 ? 9 : 1); ++k)
                body += "<programme channel=\"" + channel + "\" start=\"2026121512" +
                        QByteArray::number(10 + k) + "00 +0000\" stop=\"2026121512" +
                        QByteArray::number(11 + k) + "00 +0000\"><title>On</title></programme>";
            f.server.route(path, text("<tv>" + body + "</tv>"));
        }
        f.server.route(QStringLiteral("/limits.m3u"),
                       text(playlist(addresses.join(u','), channels)));
        f.save({f.source("Limits")});
        auto app = f.state();
        // Fixed ten minutes before the first programme, so the result does not depend on the day
        // on which the test runs.
        app->clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); };
        // Must be lowered before the load begins. The seven guides that fit bring 7 programmes
        // together, within the 8; guide 5 with its 9 cannot fit.
        app->provider().maxGuideProgrammes = 8;
        test::finish(app->initialize());
        QVERIFY(QTest::qWaitFor([&] { return !app->guidePending(); }, 5000));

        QStringList shown = app->guide().keys();
        shown.sort();
        QCOMPARE(shown, (QStringList{"g0", "g1", "g2", "g3", "g4", "g6", "g7"}));
        // The number of programmes is known only from the guide's content, so guide 5 is fetched
        // and then left out, while 8 and 9 are not asked for at all.
        QCOMPARE(f.requestsFor(QStringLiteral("/limits/5.xml")), 1);
        QCOMPARE(f.requestsFor(QStringLiteral("/limits/8.xml")), 0);
        QCOMPARE(f.requestsFor(QStringLiteral("/limits/9.xml")), 0);
        QCOMPARE(app->guideNotes(),
                 (QStringList{"Only the first 8 guide addresses are used.",
                              "This guide has too many programmes (maximum 8)."}));
        // Seven of the playlist's ten channels have programmes: those of guides 5, 8 and 9 have
        // none.
        QCOMPARE(app->guideCoverage()->covered, 7);
        QCOMPARE(app->guideCoverage()->channels, 10);
        QVERIFY(!app->guideNotice());

        // The notes belong to that load: a playlist without them has none.
        f.server.route(QStringLiteral("/limits.m3u"), text(playlist({}, {"g0"})));
        test::finish(app->reload());
        QVERIFY(app->guideNotes().isEmpty());
    }

    // Guides of hundreds of thousands of programmes are merged on a worker, and what they
    // cover is counted there: the window goes on drawing while they arrive.
    void largeGuidesNeverHoldTheWindow() {
        Fixture f;
        // A server of its own on another thread: only the player's work is on this one.
        FakeProvider server;
        // Two guides of 2000 channels with 100 programmes each make 400,000 programmes to merge.
        constexpr int channelsPerGuide = 2000;
        constexpr int perChannel = 100;
        QStringList addresses;
        QStringList channels;
        for (int g = 0; g < 2; ++g) {
            QByteArray body = "<tv>";
            // Room for 24,000,000 bytes, 120 for each programme, so the text is not moved again
            // and again while it grows.
            body.reserve(channelsPerGuide * perChannel * 120);
            for (int c = 0; c < channelsPerGuide; ++c) {
                // Guide 0 has c0 to c1999 and guide 1 has c2000 to c3999. No channel is in both,
                // so 4000 are expected at the end.
                const QByteArray channel = 'c' + QByteArray::number(g * channelsPerGuide + c);
                channels.append(QString::fromLatin1(channel));
                // Written latest first, so the merge has sorting to do for every channel.
                for (int p = perChannel - 1; p >= 0; --p) {
                    // Minute p of the day, half a minute long.
                    const QByteArray minute = "20261201" +
                                              QByteArray::number(p / 60).rightJustified(2, '0') +
                                              QByteArray::number(p % 60).rightJustified(2, '0');
                    body += "<programme channel=\"" + channel + "\" start=\"" + minute +
                            "00 +0000\" stop=\"" + minute +
                            "30 +0000\"><title>P</title></programme>";
                }
            }
            body += "</tv>";
            const QString path = QStringLiteral("/large/%1.xml").arg(g);
            addresses.append(server.base() + path);
            server.route(path, text(body));
        }
        server.route(QStringLiteral("/large.m3u"), text(playlist(addresses.join(u','), channels)));
        QThread serving;
        // All routes are set before the move. From here on the requests are served by the other
        // thread's event loop, and that work does not count as time taken from this one.
        server.moveToThread(&serving);
        serving.start();
        // Runs on every way out, including a failed check, which returns from the test at once.
        // The thread must have ended before the QThread and the server are destroyed, and the
        // guard, declared after both, goes first.
        const auto stopServing = qScopeGuard([&] {
            serving.quit();
            serving.wait();
        });
        // Written out by hand because source() would point to the Fixture's own server, which
        // lives on this thread.
        f.save({{"Large", SourceKind::m3u, server.base() + "/large.m3u", {}, {}, {}}});
        auto app = f.state();
        // Midnight at the start of the day on which the programmes run.
        app->clock = [] { return QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC); };

        // Started only now, so the time spent building the guides above is not measured.
        test::StallWatch watch;
        test::finish(app->initialize());
        QVERIFY(QTest::qWaitFor([&] { return !app->guidePending(); }, 120'000));
        // Read before the comparisons, so that their own work on the large guide does not count as
        // a stall.
        const auto stall = watch.longest();
        QCOMPARE(app->guide().size(), 2 * channelsPerGuide);
        QCOMPARE(app->guide().value("c0").size(), perChannel);
        QCOMPARE(app->guideCoverage()->covered, 2 * channelsPerGuide);
        QVERIFY2(stall < test::longestStall,
                 qPrintable(QStringLiteral("held the window %1 ms").arg(stall.count())));
    }

    // A channel whose guide id finds nothing is found by the guide's display names: its
    // tvg-name, then its name, without case and surrounding blanks, when one guide channel fits.
    void channelsAreMatchedByTheGuidesNames() {
        Fixture f;
        const auto programme = [](const QByteArray &channel, const QByteArray &title) {
            return "<programme channel=\"" + channel +
                   "\" start=\"20261215120000 +0000\" stop=\"20261215130000 +0000\"><title>" +
                   title + "</title></programme>";
        };
        const auto channel = [](const QByteArray &id, const QByteArray &name) {
            return "<channel id=\"" + id + "\"><display-name>" + name + "</display-name></channel>";
        };
        // Two guide channels, s1 and s2, share one display name, so a lookup by "Shared" has no
        // single answer.
        f.server.route(QStringLiteral("/names.xml"),
                       text("<tv>" + channel("rn", "Record News") + channel("s1", "Shared") +
                            channel("s2", "Shared") + channel("own", "Own") +
                            programme("rn", "News at noon") + programme("s1", "One") +
                            programme("s2", "Two") + programme("own", "Its own") + "</tv>"));
        // The name is percent-encoded in the address because names such as "RN HD" contain a
        // blank.
        const auto entry = [&f](const QByteArray &attributes, const QByteArray &name) {
            return "#EXTINF:-1 " + attributes + "," + name + "\n" + f.server.base().toUtf8() +
                   "/live/" + name.toPercentEncoding() + ".ts\n";
        };
        f.server.route(QStringLiteral("/names.m3u"),
                       text("#EXTM3U url-tvg=\"" + f.server.base().toUtf8() + "/names.xml\"\n" +
                            entry("tvg-id=\"RecordNews.br\" tvg-name=\" record NEWS \"", "RN HD") +
                            entry("tvg-id=\"nothing\"", "Record News") +
                            entry("tvg-id=\"x\" tvg-name=\"Shared\"", "Own") +
                            entry("tvg-id=\"own\" tvg-name=\"Shared\"", "Other") +
                            entry("tvg-id=\"y\"", "Shared")));
        auto app = f.started({f.source("Names")});
        // 12:30 falls inside the one hour that each programme lasts from 12:00, so a matched
        // channel has its programme as the first entry of nowNext().
        app->clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(12, 30), Qt::UTC); };
        QVERIFY(QTest::qWaitFor([&] { return !app->guidePending(); }, 5000));
        QStringList nowOn;
        for (const MediaItem &item : *app->items()) {
            const QList<Programme> now = app->nowNext(item);
            nowOn.append(now.isEmpty() ? QStringLiteral("-") : now.first().title());
        }
        // The first entry matches by tvg-name despite case and blanks, the second by its own name.
        // The third has an ambiguous tvg-name and goes on to its name, Own. The fourth has an id
        // the guide knows, so its tvg-name is not used. The last finds only the ambiguous name and
        // stays without a programme.
        QCOMPARE(nowOn, (QStringList{"News at noon", "News at noon", "Its own", "Its own", "-"}));
    }

    void catalogueWithoutGuideHasNone() {
        Fixture f;
        auto app = f.started({f.source("B")});
        QCOMPARE(app->guideLoads(), 0);
        QVERIFY(!app->guidePending());
        QVERIFY(app->guide().isEmpty());
        QVERIFY(!app->guideNotice());
        // The playlist itself is the only thing fetched.
        QCOMPARE(f.server.requests().size(), 1);
    }

    void lateGuideIsDropped_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("answer") << 200;
        // A failure that comes late must be dropped like an answer, or B would show a notice about
        // A's guide.
        QTest::newRow("failure") << 500;
    }
    void lateGuideIsDropped() {
        QFETCH(int, status);
        Fixture f;
        auto gate = std::make_shared<Gate>();
        Response guide = text(guideOf("A1"));
        guide.status = status;
        guide.gate = gate;
        f.server.route(QStringLiteral("/a.xml"), guide);
        // The start does not wait for the guide, so it ends although the gate is still closed.
        auto app = f.started({f.source("A"), f.source("B")});
        QVERIFY(test::finish(app->selectSource(1)).error.isEmpty());
        QSignalSpy spy(app.get(), &AppState::changed);
        // The load that belongs to A still counts after the switch. Waiting for 0 below is how the
        // test knows that the late answer has been dealt with.
        QCOMPARE(app->guideLoads(), 1);
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return app->guideLoads() == 0; }, 5000));
        // The spy was made after the switch, so even one needless notification from the late guide
        // would be seen.
        QCOMPARE(spy.count(), 0);
        QVERIFY(app->guide().isEmpty());
        QVERIFY(!app->guideNotice());
    }

    void addSourceSavesAndActivates() {
        Fixture f;
        auto app = f.started({f.source("A")});
        QVERIFY(test::finish(app->addSource(f.source("C"))).error.isEmpty());
        QCOMPARE(sourceNames(app->sources()), (QStringList{"A", "C"}));
        // The list in memory, the stored list and the stored index must agree, or the next start
        // would open something else.
        QCOMPARE(sourceNames(f.saved()), (QStringList{"A", "C"}));
        QCOMPARE(app->activeIndex(), 1);
        QCOMPARE(f.preferences->values.value("activeIndex").toInt(), 1);
        QCOMPARE(names(*app), (QStringList{"C1", "C2", "C3"}));
    }

    void failedAddLeavesSourcesUnchanged_data() {
        QTest::addColumn<QString>("failing"); // what fails: the load, the keyring, the index
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("sourcesAfter");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("load") << "load"
                              << "The provider is unavailable. Try again later." << QStringList{"A"}
                              << 0;
        QTest::newRow("keyring") << "sources" << fallback << QStringList{"A"} << 0;
        // The playlist saved before the index failed is taken back.
        QTest::newRow("active index") << "activeIndex" << fallback << QStringList{"A"} << 0;
    }
    void failedAddLeavesSourcesUnchanged() {
        QFETCH(QString, failing);
        QFETCH(QString, error);
        QFETCH(QStringList, sourcesAfter);
        QFETCH(int, activeAfter);
        Fixture f;
        auto app = f.started({f.source("A")});
        // "sources" is written to the secrets and "activeIndex" to the preferences, so one
        // condition picks the step that fails. "load" is no key at all: then both stores work and
        // the missing route causes the failure.
        const auto fails = [failing](const QString &key, const QVariant &) {
            return key == failing;
        };
        f.secrets->behaviour.failWrite = fails;
        f.preferences->behaviour.failWrite = fails;
        const PlaylistSource added = failing == u"load" ? f.source("Missing") : f.source("C");
        const auto outcome = test::finish(app->addSource(added));
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(app->error().value_or(QString()), error);
        QCOMPARE(sourceNames(app->sources()), sourcesAfter);
        QCOMPARE(app->activeIndex(), activeAfter);
        QCOMPARE(names(*app), (QStringList{"A1", "A2"}));
        // In the last row the list with C was already stored when the index failed. Writes of
        // "sources" still work there, so the earlier list can be put back.
        QCOMPARE(sourceNames(f.saved()), sourcesAfter);
        QVERIFY(!app->loading());

        // Trying again once the stores work saves the playlist once.
        f.secrets->behaviour.failWrite = [](const QString &, const QVariant &) { return false; };
        f.preferences->behaviour.failWrite = f.secrets->behaviour.failWrite;
        QCOMPARE(test::finish(app->addSource(f.source("C"))).error, QString());
        // Had the first attempt left C behind, the list would now be A, C, C.
        QCOMPARE(sourceNames(f.saved()), (QStringList{"A", "C"}));
        QCOMPARE(sourceNames(app->sources()), (QStringList{"A", "C"}));
        QCOMPARE(app->activeIndex(), 1);
    }

    // A provider that never answers holds nobody up: while its playlist loads, the user can
    // stop it, switch away, add another or remove it, and what it may still send is dropped.
    void aStalledLoadGivesWay_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("sourcesAfter");
        QTest::addColumn<int>("activeAfter");
        QTest::addColumn<QStringList>("itemsAfter");
        // Cancelling keeps S as the active playlist with an empty catalogue. The other three rows
        // end with another playlist loaded.
        QTest::newRow("cancel") << "cancel" << QStringList{"S", "B"} << 0 << QStringList{};
        QTest::newRow("switch") << "switch" << QStringList{"S", "B"} << 1 << QStringList{"B1"};
        QTest::newRow("add") << "add" << QStringList{"S", "B", "C"} << 2
                             << QStringList{"C1", "C2", "C3"};
        QTest::newRow("remove") << "remove" << QStringList{"B"} << 0 << QStringList{"B1"};
    }
    void aStalledLoadGivesWay() {
        QFETCH(QString, action);
        QFETCH(QStringList, sourcesAfter);
        QFETCH(int, activeAfter);
        QFETCH(QStringList, itemsAfter);
        Fixture f;
        Response silent;
        // The request is accepted and no answer follows, so the load can end only by being given
        // up.
        silent.stallBeforeHeaders = true;
        f.server.route(QStringLiteral("/s.m3u"), silent);
        f.save({f.source("S"), f.source("B")});
        auto app = f.state();
        // The task is dropped and the start stays suspended, which leaves the test free to act in
        // the middle of it.
        app->initialize(); // the start waits for S
        QVERIFY(
            QTest::qWaitFor([&] { return f.requestsFor(QStringLiteral("/s.m3u")) == 1; }, 5000));
        QVERIFY(app->loading());
        QVERIFY(app->cancellable());

        if (action == u"cancel") {
            app->cancelLoad();
            QVERIFY(QTest::qWaitFor([&] { return !app->loading(); }, 5000));
        } else if (action == u"switch") {
            // Unlike a reload, a switch is carried out during a load: it takes the place of the
            // one that is waiting.
            QCOMPARE(test::finish(app->selectSource(1)).error, QString());
        } else if (action == u"add") {
            QCOMPARE(test::finish(app->addSource(f.source("C"))).error, QString());
        } else {
            // Removing S moves B to index 0, and B is then loaded.
            QCOMPARE(test::finish(app->removeActiveSource()).error, QString());
            QVERIFY(QTest::qWaitFor([&] { return !app->loading(); }, 5000));
        }
        QVERIFY(!app->loading());
        QVERIFY(!app->cancellable());
        // Giving up a load is the user's choice and not a failure, so no message remains.
        QCOMPARE(app->error(), std::nullopt);
        QCOMPARE(sourceNames(app->sources()), sourcesAfter);
        QCOMPARE(sourceNames(f.saved()), sourcesAfter);
        QCOMPARE(app->activeIndex(), activeAfter);
        QCOMPARE(names(*app), itemsAfter);
        // None of the actions asks the silent provider a second time.
        QCOMPARE(f.requestsFor(QStringLiteral("/s.m3u")), 1);
    }

    void removeTheOnlyPlaylist() {
        Fixture f;
        auto app = f.started({f.source("A")});
        // The guide's request is in before counting: removing asks for nothing more.
        QVERIFY(QTest::qWaitFor([&] { return app->guideLoads() == 0; }, 5000));
        // Counted once the guide has been answered. A guide request still under way could
        // otherwise raise the number later and look like traffic caused by the removal.
        const int requests = int(f.server.requests().size());
        QVERIFY(test::finish(app->removeActiveSource()).error.isEmpty());
        QVERIFY(app->sources().isEmpty());
        QVERIFY(app->items()->isEmpty());
        QVERIFY(app->guide().isEmpty());
        // The index returns to 0 although no playlist is left for it to point to.
        QCOMPARE(app->activeIndex(), 0);
        QVERIFY(f.saved().isEmpty());
        QCOMPARE(f.server.requests().size(), requests);
    }

    void removeTheActiveOfThree() {
        Fixture f;
        auto app = f.started({f.source("A"), f.source("B"), f.source("C")}, 1);
        QCOMPARE(names(*app), QStringList{"B1"});
        QVERIFY(test::finish(app->removeActiveSource()).error.isEmpty());
        QCOMPARE(sourceNames(app->sources()), (QStringList{"A", "C"}));
        QCOMPARE(sourceNames(f.saved()), (QStringList{"A", "C"}));
        // Removing index 1 makes index 0 active. Leaving the index at 1 would have meant C, which
        // has moved into B's place.
        QCOMPARE(app->activeIndex(), 0);
        QCOMPARE(f.preferences->values.value("activeIndex").toInt(), 0);
        QCOMPARE(names(*app), (QStringList{"A1", "A2"}));
    }

    void failedRemovalChangesNothing() {
        Fixture f;
        auto app = f.started({f.source("A"), f.source("B")}, 1);
        // Only the secrets refuse to write, so the playlist list is what cannot be saved.
        f.secrets->behaviour.failWrite = [](const QString &, const QVariant &) { return true; };
        const auto outcome = test::finish(app->removeActiveSource());
        // A failed removal is told through otherError in the outcome, where a failed add sets the
        // state's error.
        QVERIFY(outcome.otherError);
        QVERIFY(!app->error()); // the caller shows its own notice
        QCOMPARE(sourceNames(app->sources()), (QStringList{"A", "B"}));
        QCOMPARE(app->activeIndex(), 1);
        QCOMPARE(names(*app), QStringList{"B1"});
        QVERIFY(!app->loading());
    }

    // One start that could not read the keyring must not cost the user their playlists: the
    // list is read again before it is written, and not written when it still cannot be read.
    void addAfterAnUnreadStart_data() {
        QTest::addColumn<bool>("readableAgain");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::newRow("readable again") << true << QStringList{"A", "B", "C"};
        QTest::newRow("still unreadable") << false << QStringList{"A", "B"};
    }
    void addAfterAnUnreadStart() {
        QFETCH(bool, readableAgain);
        QFETCH(QStringList, storedAfter);
        Fixture f;
        f.save({f.source("A"), f.source("B")});
        // The hook holds the same shared flag, so the test can make the store readable later
        // without replacing the hook.
        auto unreadable = std::make_shared<bool>(true);
        f.secrets->behaviour.failRead = [unreadable](const QString &) { return *unreadable; };
        auto app = f.state();
        test::finish(app->initialize());
        QCOMPARE(app->error().value_or(QString()), unreadableSettings);
        QVERIFY(app->sources().isEmpty());

        *unreadable = !readableAgain;
        // When the list can be read again, C is appended to A and B and gets index 2. When it
        // cannot, writing C alone would wipe out the two stored playlists, so the add has to fail.
        const auto outcome = test::finish(app->addSource(f.source("C")));
        QCOMPARE(sourceNames(f.saved()), storedAfter);
        QCOMPARE(outcome.error.isEmpty(), readableAgain);
        if (readableAgain) {
            QCOMPARE(sourceNames(app->sources()), storedAfter);
            QCOMPARE(app->activeIndex(), 2);
            QCOMPARE(names(*app), (QStringList{"C1", "C2", "C3"}));
        } else {
            QCOMPARE(app->error().value_or(QString()), fallback);
            QVERIFY(app->sources().isEmpty());
        }
    }

    // Saved playlists that were read but cannot be read whole are no dead end: the text is
    // kept aside once, and adding and removing work on every playlist that can be read.
    void unreadableSavedPlaylistsAreKeptAside_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("afterRemoval"); // then C is added
        const auto json = [](const QStringList &entries) {
            return u'[' + entries.join(u',') + u']';
        };
        // Serves only to form the JSON entries and ends with this function. The test compares the
        // names of the playlists, not the channels behind their addresses.
        Fixture f;
        const auto entry = [&f](const QString &name) {
            // A list with one playlist is written as [{...}]; taking off the first and last
            // character leaves the bare object, which can be joined with others.
            return QString::fromUtf8(playlistSourcesToJson({f.source(name)})).mid(1).chopped(1);
        };
        // Valid JSON of the wrong kind: the name is a number where text is expected.
        const QString bad = QStringLiteral("{\"name\":1}");
        QTest::newRow("an entry at the end")
            << json({entry("A"), entry("B"), bad}) << QStringList{"A", "B"} << QStringList{"B"};
        // The start keeps only what comes before the bad entry, which is A. Removing A works on
        // the stored text and also finds B after the bad entry, so B remains and adding C gives B,
        // C.
        QTest::newRow("an entry in the middle")
            << json({entry("A"), bad, entry("B")}) << QStringList{"A"} << QStringList{"B"};
        // No entry can be read, so there is nothing to remove, and C becomes the whole list.
        QTest::newRow("not JSON") << QStringLiteral("[{\"name\":") << QStringList{}
                                  << QStringList{};
    }
    void unreadableSavedPlaylistsAreKeptAside() {
        QFETCH(QString, stored);
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, afterRemoval);
        Fixture f;
        f.secrets->values.insert(QStringLiteral("sources"), stored);
        auto app = f.state();
        test::finish(app->initialize());
        QCOMPARE(sourceNames(app->sources()), atStart);
        if (atStart.isEmpty()) QCOMPARE(app->error().value_or(QString()), unreadableSettings);

        if (!atStart.isEmpty()) {
            QCOMPARE(test::finish(app->removeActiveSource()).error, QString());
            QCOMPARE(sourceNames(f.saved()), afterRemoval);
        }
        QCOMPARE(test::finish(app->addSource(f.source("C"))).error, QString());
        QCOMPARE(sourceNames(f.saved()), afterRemoval + QStringList{"C"});
        QCOMPARE(sourceNames(app->sources()), afterRemoval + QStringList{"C"});
        // What is kept aside is the original text, unchanged, bad entry included.
        QCOMPARE(f.secrets->values.value(QStringLiteral("sources.unreadable")), stored);
        const auto keptAside =
            std::count_if(f.secrets->writes.cbegin(), f.secrets->writes.cend(),
                          [](const auto &write) { return write.first == u"sources.unreadable"; });
        // The first two rows change the list twice. A second copy would replace the original with
        // the list already cleaned by the first change.
        QCOMPARE(keptAside, 1);
    }

    // A start that could not read every preference never costs the favourites or positions
    // saved: they are read again before they are written, and are not written while they
    // cannot be read.
    void favoritesAndPositionsSurviveAPartlyFailedStart_data() {
        QTest::addColumn<QString>("failingKey");
        QTest::addColumn<bool>("readableAgain");
        // Four keys, each once readable again and once not, make eight rows.
        for (const char *key : {"activeIndex", "tvMode", "favorites", "progress"}) {
            QTest::addRow("%s, readable again", key) << QString::fromLatin1(key) << true;
            QTest::addRow("%s, still unreadable", key) << QString::fromLatin1(key) << false;
        }
    }
    void favoritesAndPositionsSurviveAPartlyFailedStart() {
        QFETCH(QString, failingKey);
        QFETCH(bool, readableAgain);
        Fixture f;
        const QDateTime watched = QDateTime::currentDateTimeUtc().addDays(-1);
        const QStringList favorites{"f1", "f2"};
        // Built with the application's own toJson(), so the stored position is one that the state
        // can read back.
        const QString progress =
            QStringLiteral("{\"p1\":%1}")
                .arg(QString::fromUtf8(WatchProgress{100, 600, watched}.toJson()));
        f.preferences->values.insert(QStringLiteral("favorites"), favorites);
        f.preferences->values.insert(QStringLiteral("progress"), progress);
        auto unreadable = std::make_shared<bool>(true);
        f.preferences->behaviour.failRead = [unreadable, failingKey](const QString &key) {
            return *unreadable && key == failingKey;
        };
        auto app = f.state();
        test::finish(app->initialize());
        // One unreadable key of the four is enough for the message. No playlist is saved here, so
        // no load follows to clear it.
        QCOMPARE(app->error().value_or(QString()), unreadableSettings);

        *unreadable = !readableAgain;
        const MediaItem film =
            test::mediaItem(QStringLiteral("Film"), QStringLiteral("http://127.0.0.1/film.mkv"),
                            ContentKind::movie);
        // Both writes are tried in each row, so a failure of one key also shows whether it wrongly
        // blocks the other.
        const auto toggled = test::finish(app->toggleFavorite(film));
        const auto recorded =
            test::finish(app->record(film, std::chrono::seconds(42), std::chrono::seconds(600)));
        const QVariant storedFavorites = f.preferences->values.value(QStringLiteral("favorites"));
        const QString storedProgress =
            f.preferences->values.value(QStringLiteral("progress")).toString();
        // Only the key that still cannot be read is not written.
        const bool failsFavorites = !readableAgain && failingKey == u"favorites";
        // For activeIndex and tvMode both flags are false: those keys have no part in these
        // writes, which must succeed even while the keys stay unreadable.
        const bool failsProgress = !readableAgain && failingKey == u"progress";
        QCOMPARE(toggled.error.isEmpty(), !failsFavorites);
        QCOMPARE(recorded.error.isEmpty(), !failsProgress);
        if (failsFavorites) {
            QCOMPARE(storedFavorites.toStringList(), favorites);
            // A toggle that could not be saved must not show in memory either.
            QVERIFY(!app->isFavorite(film.id()));
        } else {
            QCOMPARE(storedFavorites.toStringList(), favorites + QStringList{film.id()});
            QCOMPARE(app->favorites(), favorites + QStringList{film.id()});
        }
        if (failsProgress) {
            // Compared as text: the stored positions must not have been rewritten at all.
            QCOMPARE(storedProgress, progress);
        } else {
            QVERIFY(storedProgress.contains(u"\"p1\""));
            QVERIFY(storedProgress.contains(film.id()));
            // The old position p1 and the film just recorded.
            QCOMPARE(app->progress().size(), 2);
        }
    }

    void tvModeAndTicker() {
        Fixture f;
        auto app = f.state();
        // Must be set before the start for the ticker to run at this pace.
        app->tickInterval = std::chrono::milliseconds(20);
        test::finish(app->initialize());
        QVERIFY(test::finish(app->setTvMode(true)).error.isEmpty());
        QVERIFY(app->tvMode());
        QCOMPARE(f.preferences->values.value("tvMode"), QVariant(true));
        // Nothing is changed any more at this point, so further notifications come from the
        // ticker.
        QVERIFY(waitForNotifications(*app, 2)); // the ticker only notifies

        app->dispose();
        QSignalSpy spy(app.get(), &AppState::changed);
        // Four intervals of 20 ms, long enough for a ticker that was still running to be heard.
        QTest::qWait(80);
        // Changing a setting after dispose() must be silent too, not just the ticker.
        test::finish(app->setTvMode(false));
        QCOMPARE(spy.count(), 0);
    }

    // Each change is heard under its own concern, so a screen follows only what it shows.
    void eachChangeHasItsOwnSignal() {
        Fixture f;
        auto app = f.state();
        app->tickInterval = std::chrono::milliseconds(20);
        test::finish(app->initialize());
        // Made after the start has ended, so its signals are not recorded. The spies are held by
        // pointer because a QSignalSpy cannot be copied, and the clock must stay last, as index 5
        // is used below.
        const std::array<std::pair<const char *, std::unique_ptr<QSignalSpy>>, 6> spies{{
            {"status", std::make_unique<QSignalSpy>(app.get(), &AppState::statusChanged)},
            {"catalogue", std::make_unique<QSignalSpy>(app.get(), &AppState::catalogueChanged)},
            {"guide", std::make_unique<QSignalSpy>(app.get(), &AppState::guideChanged)},
            {"favorites", std::make_unique<QSignalSpy>(app.get(), &AppState::favoritesChanged)},
            {"progress", std::make_unique<QSignalSpy>(app.get(), &AppState::progressChanged)},
            {"clock", std::make_unique<QSignalSpy>(app.get(), &AppState::clockTicked)},
        }};
        // Which signals were heard since the last look, by name.
        const auto heard = [&] {
            QStringList names;
            for (const auto &[name, spy] : spies)
                if (!spy->isEmpty()) names.append(QString::fromLatin1(name));
            // Emptying all the spies makes the next call report only what comes after this one.
            for (const auto &[name, spy] : spies)
                spy->clear();
            return names;
        };
        QVERIFY(QTest::qWaitFor([&] { return !spies[5].second->isEmpty(); }, 5000));
        QCOMPARE(heard(), QStringList{"clock"});
        app->dispose(); // the ticker stops; the rest is checked on a state of its own

        auto other = f.started({f.source("A")});
        // Waits for A's guide first, so that its arrival cannot mix with the changes counted
        // below.
        QTRY_VERIFY(!other->guidePending());
        QSignalSpy favorites(other.get(), &AppState::favoritesChanged);
        QSignalSpy catalogue(other.get(), &AppState::catalogueChanged);
        QSignalSpy status(other.get(), &AppState::statusChanged);
        const MediaItem first = other->items()->first();
        test::finish(other->toggleFavorite(first));
        QCOMPARE(favorites.count(), 1);
        // The signal carries the id of the item that was toggled.
        QCOMPARE(favorites.first().first().toString(), first.id());
        QCOMPARE(catalogue.count() + status.count(), 0);
        test::finish(other->setTvMode(true));
        QCOMPARE(status.count(), 1);
        QCOMPARE(catalogue.count(), 0);
        QCOMPARE(favorites.count(), 1);
        test::finish(other->reload());
        // One from the TV mode above and two from the reload make 3, since the spy is not cleared
        // in between.
        QCOMPARE(status.count(), 3); // loading, then loaded
        QCOMPARE(catalogue.count(), 1);
    }

    void disposeDropsAPendingGuide() {
        Fixture f;
        auto gate = std::make_shared<Gate>();
        Response guide = text(guideOf("A1"));
        guide.gate = gate;
        f.server.route(QStringLiteral("/a.xml"), guide);
        auto app = f.started({f.source("A")});
        app->dispose();
        gate->open();
        // The count of guide loads still falls to 0 after dispose(), which shows that the answer
        // was dealt with before the guide is checked.
        QVERIFY(QTest::qWaitFor([&] { return app->guideLoads() == 0; }, 5000));
        QVERIFY(app->guide().isEmpty());
    }

    void messages() {
        // Provider and format errors carry text written for the user, and it passes through
        // unchanged.
        QCOMPARE(AppState::message(std::make_exception_ptr(ProviderException("Provider said."))),
                 QStringLiteral("Provider said."));
        QCOMPARE(AppState::message(std::make_exception_ptr(FormatError("Bad address."))),
                 QStringLiteral("Bad address."));
        // The text of a store error is technical, so it is replaced by the general message.
        QCOMPARE(AppState::message(std::make_exception_ptr(StoreError("disk"))), fallback);
        // An int is no std::exception and has no text, and it must still give a message instead of
        // escaping.
        QCOMPARE(AppState::message(std::make_exception_ptr(42)), fallback);
    }
};

// Runs on a QCoreApplication: the tests need an event loop for network and timers, but no display.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
