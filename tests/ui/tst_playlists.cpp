/*
 * Runs the playlists page against a provider served on loopback and stores kept by the test, and
 * checks what the page reports after each action. Calls go from the page through the shell to the
 * application state, which loads and saves; results come back later through the event loop, hence
 * the QTRY waits. A gate holds a response until the test opens it, so states that exist only
 * during a load can be observed. The final test stands apart: it compares the libraries the player
 * binary needs with the licence list.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "homeshell.h"
#include "licencelist.h"
#include "memoryapp.h"
#include "playlistscontroller.h"
#include "state/appstate.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace jel;

namespace {

// Two playlists served on loopback ("One" active); "Two" can be held back or made to fail.
struct Playlists {
    // Members are destroyed in reverse order, so the page goes before the shell it points to, the
    // shell before the application state, and the state before its stores and the server.
    test::FakeProvider server;
    test::MemoryApp stores;
    std::shared_ptr<test::Gate> gate;
    std::unique_ptr<AppState> app;
    HomeShell shell;
    PlaylistsController page;

    // `playlists` is how many of the two sources are saved, counted from the front, so it must lie
    // between 0 and 2: with 1, only "One" is stored, though the server still answers for both.
    explicit Playlists(int playlists = 2, bool secondFails = false, bool holdSecond = false) {
        test::Response one;
        one.body = "#EXTM3U\n#EXTINF:-1,News\nhttp://127.0.0.1/live/1.ts\n";
        server.route(QStringLiteral("/one.m3u"), one);
        test::Response two;
        two.body = "#EXTM3U\n#EXTINF:-1,Sport\nhttp://127.0.0.1/live/2.ts\n";
        if (secondFails) two.status = 404;
        // The fixture and the response share one gate, so a test can open it after the response
        // has been handed to the server.
        if (holdSecond) two.gate = gate = std::make_shared<test::Gate>();
        server.route(QStringLiteral("/two.m3u"), two);
        const QList<PlaylistSource> sources{
            {QStringLiteral("One"), SourceKind::m3u, server.base() + "/one.m3u", {}, {}, {}},
            {QStringLiteral("Two"), SourceKind::m3u, server.base() + "/two.m3u", {}, {}, {}}};
        stores.save(sources.first(playlists));
        app = std::make_unique<AppState>(stores.stores());
        // The first load has to finish before the shell gets the state, so that tests start from a
        // settled page with "One" active.
        test::finish(app->initialize());
        shell.setApp(app.get());
        page.setShell(&shell);
    }
    // A response still held back would keep the load running, so the gate opens first. The wait
    // then lets the load end while the server and stores still exist.
    ~Playlists() {
        if (gate) gate->open();
        (void)QTest::qWaitFor([this] { return !app->loading(); });
    }

    // Flattens each card to one string, such as "One · M3U playlist · active", so that a single
    // comparison checks name, kind, active mark and order together.
    [[nodiscard]] QStringList cards() const {
        QStringList out;
        for (const QVariant &card : page.cards()) {
            const QVariantMap map = card.toMap();
            out.append(map.value("name").toString() + " · " + map.value("kind").toString() +
                       (map.value("active").toBool() ? " · active" : ""));
        }
        return out;
    }
};

} // namespace

class TestPlaylists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsInSavedOrder() {
        Playlists p;
        QCOMPARE(p.cards(), (QStringList{"One · M3U playlist · active", "Two · M3U playlist"}));
        // Notifications that change no card leave the cards, and the focus on one, in place.
        QSignalSpy announced(&p.page, &PlaylistsController::cardsChanged);
        // The signal is sent by hand with nothing changed behind it, so an announcement could only
        // come from the page rebuilding equal cards.
        Q_EMIT p.app->changed();
        QCOMPARE(announced.count(), 0);
        p.stores.save(
            {{QStringLiteral("Panel"), SourceKind::xtream, p.server.base(), "u", "p", {}}});
        AppState account(p.stores.stores());
        test::finish(account.initialize());
        p.shell.setApp(&account);
        QCOMPARE(p.cards(), QStringList{"Panel · Xtream account · active"});
        // `account` is destroyed before `p`, so the shell must be pointed back at the fixture's
        // own state first, or it would be left with a dangling pointer.
        p.shell.setApp(p.app.get());
    }

    // The active playlist tells how many of its live channels the guide covers: by guide id,
    // or by the guide's display name; movies are not channels, nor are channels whose
    // programmes have all ended. A guide that has ended says until when it ran.
    void theGuideLineCountsChannelsWithProgrammes() {
        test::FakeProvider server;
        QByteArray playlist = "#EXTM3U url-tvg=\"" + server.base().toUtf8() + "/guide.xml\"\n";
        // Ids run from c0 to c1199; with Record News, which has no id, that makes 1201 live
        // channels. The film repeats the id c1 but must not raise either number.
        for (int i = 0; i < 1200; ++i)
            playlist += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(i) + "\",Channel " +
                        QByteArray::number(i) + "\nhttp://127.0.0.1/live/" + QByteArray::number(i) +
                        ".ts\n";
        playlist += "#EXTINF:-1,Record News\nhttp://127.0.0.1/live/news.ts\n";
        playlist += "#EXTINF:-1 tvg-id=\"c1\",A film\nhttp://127.0.0.1/movie/u/p/1.mp4\n";
        test::Response list;
        list.body = playlist;
        server.route(QStringLiteral("/list.m3u"), list);
        // Builds an hour from 12:00 to 13:00 UTC on a day of January 2026: day 2 gives a start of
        // "20260102120000 +0000".
        const auto programme = [](const QByteArray &channel, int day = 1) {
            const QByteArray date = "202601" + QByteArray::number(day).rightJustified(2, '0');
            return "<programme channel=\"" + channel + "\" start=\"" + date +
                   "120000 +0000\" stop=\"" + date + "130000 +0000\"><title>On</title></programme>";
        };
        test::Response guide;
        // At 12:30 on day 1, c1, c1199, rn and c5 are on air and c0 is still to come, which makes
        // 5; "elsewhere" matches no channel. The latest programme, c0's on day 2, is listed first,
        // so the end date cannot be read off the last entry.
        guide.body = "<tv><channel id=\"rn\"><display-name>Record News</display-name></channel>" +
                     programme("c0", 2) + programme("c1") + programme("c1199") + programme("rn") +
                     programme("c5", 1) + programme("elsewhere") + "</tv>";
        // Without the gate the guide could arrive before the "loading" line is checked.
        // Initialization finishes while the guide is still held, so it does not wait for it.
        guide.gate = std::make_shared<test::Gate>();
        server.route(QStringLiteral("/guide.xml"), guide);
        test::Response missing;
        missing.status = 404;
        server.route(QStringLiteral("/none.xml"), missing);
        test::Response other;
        other.body = "#EXTM3U url-tvg=\"" + server.base().toUtf8() +
                     "/none.xml\"\n#EXTINF:-1,Sport\nhttp://127.0.0.1/live/2.ts\n";
        server.route(QStringLiteral("/other.m3u"), other);

        test::MemoryApp stores;
        stores.save(
            {{QStringLiteral("Big"), SourceKind::m3u, server.base() + "/list.m3u", {}, {}, {}},
             {QStringLiteral("Other"), SourceKind::m3u, server.base() + "/other.m3u", {}, {}, {}}});
        AppState app(stores.stores());
        // A fixed clock keeps the counts independent of the day the test runs.
        app.clock = [] { return QDateTime(QDate(2026, 1, 1), QTime(12, 30), Qt::UTC); };
        test::finish(app.initialize());
        HomeShell shell;
        shell.setApp(&app);
        PlaylistsController page;
        page.setShell(&shell);
        QCOMPARE(page.guideLine(), QStringLiteral("Guide: loading"));
        guide.gate->open();
        QTRY_COMPARE(page.guideLine(), QStringLiteral("Guide: 5 of 1 201 channels"));

        // A day later one channel has a programme left; a month later, none.
        for (const auto &[day, line] :
             {std::pair{2, QStringLiteral("Guide: 1 of 1 201 channels")},
              std::pair{31, QStringLiteral("Guide ends 2 January 2026")}}) {
            // `day` is captured by value because the clock stays in use after the loop, when the
            // loop's own values are gone.
            app.clock = [day] { return QDateTime(QDate(2026, 1, day), QTime(12, 30), Qt::UTC); };
            page.refresh();
            QTRY_COMPARE(page.guideLine(), line);
        }

        // A guide that does not load says nothing here; its notice tells.
        page.select(1);
        // Both are waited for: the guide's address is in the playlist, so its request can only
        // follow the playlist's load.
        QTRY_VERIFY(!app.loading() && !app.guidePending());
        QCOMPARE(page.guideLine(), QString());
        QVERIFY(app.guideNotice());
    }

    // A playlist that loads holds nothing up: it can be removed (which stops its load), and
    // the TV layout works; only a refresh waits.
    void whileLoadingThePageStillWorks() {
        Playlists p(2, false, true);
        QCOMPARE(p.page.busy(), false);
        QCOMPARE(p.page.canRefresh(), true);
        p.page.select(1);
        // Checked without waiting: selecting starts the load within the call.
        QVERIFY(p.app->loading());
        QCOMPARE(p.page.busy(), false);
        QCOMPARE(p.page.canRefresh(), false);
        p.page.setTvMode(true);
        QVERIFY(p.app->tvMode());
        QTRY_VERIFY(p.stores.preferences->values.value("tvMode").toBool());
        // The question concerns "One", which remains the active playlist until the switch to "Two"
        // succeeds.
        p.page.askToRemove();
        QCOMPARE(p.page.confirmingRemoval(), true);
        p.page.answerRemoval(true);
        // One goes, and the switch to Two it interrupted is dropped; Two loads as the one left.
        QTRY_COMPARE(p.cards(), QStringList{"Two · M3U playlist · active"});
        // "Two" was already shown as active with its response still held, so the card does not
        // depend on the load's outcome.
        p.gate->open();
        QTRY_VERIFY(!p.app->loading());
        QCOMPARE(p.cards(), QStringList{"Two · M3U playlist · active"});
    }

    void failuresBecomeNotices_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("notice");
        QTest::newRow("switch") << "switch"
                                << "Could not switch playlists.";
        QTest::newRow("remove") << "remove"
                                << "Could not remove the playlist.";
        QTest::newRow("tv layout") << "tv"
                                   << "Could not save the TV layout.";
    }
    void failuresBecomeNotices() {
        QFETCH(QString, action);
        Playlists p(2, true);
        // The refusals are installed after the fixture has loaded, so they meet only writes that
        // follow, not the setup. The switch row fails through the 404 served for "Two".
        p.stores.secrets->behaviour.failWrite = [](const QString &, const QVariant &) {
            return true;
        };
        // Only the layout key is refused here; other preferences can still be written.
        p.stores.preferences->behaviour.failWrite = [](const QString &key, const QVariant &) {
            return key == QLatin1String("tvMode");
        };
        if (action == "switch") {
            p.page.select(1);
        } else if (action == "remove") {
            p.page.askToRemove();
            p.page.answerRemoval(true);
        } else {
            p.page.setTvMode(true);
        }
        QFETCH(QString, notice);
        QTRY_COMPARE(p.shell.notice(), notice);
        if (action == "switch") {
            // The load's sentence stays in the header; the first playlist stays active.
            QVERIFY(p.app->error().has_value());
            QCOMPARE(p.app->activeIndex(), 0);
        }
        // A removal that could not be saved leaves both playlists in the list.
        if (action == "remove") QCOMPARE(p.app->sources().size(), 2);
    }

    void theActiveCardChangesNothing() {
        Playlists p;
        // The count is taken after the first load, so any further request would come from
        // selecting the card that is already active.
        const auto requests = p.server.requests().size();
        p.page.select(0);
        QVERIFY(!p.app->loading());
        QCOMPARE(p.server.requests().size(), requests);
    }

    // Only "Remove" removes; Cancel, Escape and a click outside all answer no.
    void removalIsConfirmed() {
        // With a single playlist, the confirmed removal also covers the step to an empty player.
        Playlists p(1);
        p.page.askToRemove();
        QVERIFY(p.page.confirmingRemoval());
        QCOMPARE(p.page.removalQuestion(), QStringLiteral("Remove One from this device?"));
        p.page.answerRemoval(false);
        QVERIFY(!p.page.confirmingRemoval());
        QCOMPARE(p.app->sources().size(), 1);
        p.page.answerRemoval(true); // a late answer to a closed question
        QVERIFY(!p.app->loading()); // a removal would have begun at once
        QCOMPARE(p.app->sources().size(), 1);

        p.page.askToRemove();
        p.page.answerRemoval(true);
        QTRY_VERIFY(p.app->sources().isEmpty());
        QTRY_VERIFY(!p.app->loading());
        QCOMPARE(p.shell.subtitle(), QStringLiteral("Welcome to JEL Player"));
        QVERIFY(p.shell.home()->empty());
        QCOMPARE(p.page.canRemove(), false);
        QCOMPARE(p.page.canRefresh(), false);
        QCOMPARE(p.page.removalQuestion(),
                 QStringLiteral("Remove this playlist from this device?"));
        // With nothing left to remove, asking must not open the question.
        p.page.askToRemove();
        QVERIFY(!p.page.confirmingRemoval());
    }

    // Every library the player is linked with is listed with its licence text.
    void everyLinkedLibraryIsListed() {
        const QList<LicenceList::Component> components = LicenceList::components();
        QVERIFY(!components.isEmpty());
        QSet<QString> covered;
        LicenceList list;
        for (int row = 0; row < components.size(); ++row) {
            const LicenceList::Component &c = components[row];
            QVERIFY2(!c.name.isEmpty() && !c.version.isEmpty() && !c.licence.isEmpty(),
                     qPrintable(c.name));
            // The length check catches a missing text, or a bare licence name standing in for it.
            QVERIFY2(list.text(row).size() > 500, qPrintable(c.name));
            for (const QString &library : c.covers)
                covered.insert(library);
        }
        QProcess readelf;
        // `readelf -d` prints the binary's dynamic section, with one NEEDED line for each library
        // it links directly; libraries those pull in are not listed. The tool has to be on the
        // path.
        readelf.start(QStringLiteral("readelf"),
                      {QStringLiteral("-d"), QStringLiteral(JEL_PLAYER)});
        QVERIFY(readelf.waitForFinished());
        QCOMPARE(readelf.exitCode(), 0);
        // The C and C++ runtimes come with the system, not with the player.
        static const QSet<QString> system{"libc.so.6", "libm.so.6", "libstdc++.so.6",
                                          "libgcc_s.so.1", "ld-linux-x86-64.so.2"};
        int needed = 0;
        for (const QByteArray &line : readelf.readAllStandardOutput().split('\n')) {
            if (!line.contains("(NEEDED)")) continue;
            // Takes the name between the brackets: in "[libm.so.6]" they stand at 0 and 10, so 9
            // characters are read from position 1.
            const QString library = QString::fromUtf8(
                line.mid(line.indexOf('[') + 1, line.indexOf(']') - line.indexOf('[') - 1));
            ++needed;
            QVERIFY2(covered.contains(library) || system.contains(library),
                     qPrintable(library + " is linked but has no licence entry"));
        }
        // Guards against output in which no NEEDED line was recognised, where the loop would pass
        // without checking anything.
        QVERIFY(needed > 5);
    }
};

// Runs on a core application, which provides the event loop the waits need without a display.
QTEST_GUILESS_MAIN(TestPlaylists)
#include "tst_playlists.moc"
