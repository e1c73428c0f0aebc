/*
 * Checks the app from its start to its quit: the window, the start spinner, TV mode, the theme,
 * the stack of pages and where the keyboard goes. A test fills a Host with preferences or secrets
 * first, then makes the root from it, directly or through Shown, because a saved playlist has to
 * be there when the app starts. Work that should simply complete goes through finish(), while work
 * that stays open during the test, such as a held start or a page on show, goes through markEnd(),
 * which sets a flag at its end. Most checks then press real keys and read the focus item, the
 * depth of the page stack or the writes the Host recorded.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "homeshell.h"
#include "memoryapp.h"
#include "memorystores.h"
#include "models/playlistsource.h"
#include "shownwindow.h"
#include "testmedia.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"
#include "ui/theme/themescope.h"

#include <QCoroTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace jel;
using namespace std::chrono_literals;
using namespace jel::test;

namespace {

// Saves one playlist of one channel, which `server` answers once `gate` opens.
void saveHeldPlaylist(Host &host, test::FakeProvider &server, std::shared_ptr<test::Gate> gate) {
    test::Response list;
    list.body = "#EXTM3U\n#EXTINF:-1,News\nhttp://127.0.0.1:9/live/1.ts\n";
    // The gate goes into the response before the route is set, so the first request already finds
    // its answer held. The caller keeps its own share of the gate if it means to open it later.
    list.gate = std::move(gate);
    server.route(QStringLiteral("/list.m3u"), list);
    // The app reads its playlists from the secrets as JSON text under "sources". An m3u source
    // needs a name and an address here, so its last three fields stay empty.
    host.secrets->values.insert(
        QStringLiteral("sources"),
        QString::fromUtf8(playlistSourcesToJson(
            {{QStringLiteral("List"), SourceKind::m3u, server.base() + "/list.m3u", QString(),
              QString(), QString()}})));
}

} // namespace

// Each test builds its own Host, so preferences, secrets and counters never carry over from one
// test to the next. Qt Test runs the private slots, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the window before start() has run as well as after it: showInterface() alone must
    // give a visible window of the right size and place.
    void windowStartsNormalCentredAndTitled() {
        Host host;
        auto root = host.root(FakeDevice::no);
        QQmlApplicationEngine engine;
        QQuickWindow *window = showInterface(engine, *root);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("JEL Player"));
        QCOMPARE(window->size(), QSize(1280, 820));
        QCOMPARE(window->minimumSize(), QSize(640, 480));
        QCOMPARE(window->windowStates(), Qt::WindowNoState);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The expected corner is half of what the window leaves free, measured on the frame and
        // within the area that panels leave. With an area of 1920 by 1080 at the origin, that is
        // (1920 - 1280) / 2 = 320 and (1080 - 820) / 2 = 130. A smaller area gives negative
        // offsets: 800 by 800 expects (-240, -10).
        QCOMPARE(window->framePosition(), QPoint(area.left() + (area.width() - 1280) / 2,
                                                 area.top() + (area.height() - 820) / 2));

        // The spinner shows while starting, the page after.
        auto *page = window->findChild<QQuickItem *>("page");
        QVERIFY(page);
        QVERIFY(!page->isVisible());
        // The page is checked right after this without a retry, so it has to be visible by the
        // time start() ends, not some frames later.
        test::finish(root->start());
        QVERIFY(page->isVisible());
    }

    // Started with a playlist saved, the window shows the spinner alone until the playlist's
    // first answer, then its catalogue; the page for a first run never shows.
    void aSavedPlaylistShowsTheSpinnerUntilItsCatalogue() {
        test::FakeProvider server;
        const auto gate = std::make_shared<test::Gate>();
        Host host;
        saveHeldPlaylist(host, server, gate);
        auto root = host.root(FakeDevice::no);
        QQmlApplicationEngine engine;
        QQuickWindow *window = showInterface(engine, *root);
        QVERIFY(window);
        auto *spinner = window->findChild<QQuickItem *>("startSpinner");
        auto *page = window->findChild<QQuickItem *>("page");
        QVERIFY(spinner && page);
        // Looked at after every change of the state and every frame.
        bool firstRunShown = false;
        // Locals are destroyed in reverse order, so this context object goes before firstRunShown,
        // the window and the engine. A frame or state change during their teardown then cannot
        // call look() with references to things already gone.
        QObject looking; // goes first, and its connections with it
        const auto look = [&] {
            // The panel is looked up anew at each look, since it may be created at some point
            // during the start. No panel counts as not shown, and once the flag is set nothing
            // clears it, so even a brief appearance fails the test.
            const auto *panel = window->findChild<QQuickItem *>("connectPanel");
            if (panel && panel->isVisible()) firstRunShown = true;
        };
        connect(root->appState(), &AppState::changed, &looking, look);
        // A change of state catches a panel that is visible before it is drawn, and a swapped
        // frame catches what was drawn. The signal may come from the render thread; with `looking`
        // as context, look() still runs in the thread of the test, where items may be read.
        connect(window, &QQuickWindow::frameSwapped, &looking, look);

        bool started = false;
        // The start cannot be waited for here, as its answer is held until the gate opens further
        // down. The flag tells when it has ended.
        markEnd(root->start(), &started);
        // The one request shows that the start has reached the provider and now hangs on the gate.
        // Checking the spinner earlier could pass without the playlist having been asked for at
        // all.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
        QTest::qWait(100); // frames go by while the answer is held
        QVERIFY(!firstRunShown);
        QVERIFY(spinner->isVisible());
        QVERIFY(!page->isVisible());
        gate->open();
        QTRY_VERIFY_WITH_TIMEOUT(started, 10000);
        QVERIFY(!spinner->isVisible());
        QVERIFY(page->isVisible());
        auto *scroller = window->findChild<QQuickItem *>("homeScroller");
        QVERIFY(scroller && scroller->isVisible());
        // The shell hangs on the page that is current in the stack, so it is reached through that
        // item's "shell" property instead of by a search from the window.
        const QVariant home = window->findChild<QQuickItem *>("pages")->property("currentItem");
        auto *shell = home.value<QQuickItem *>()->property("shell").value<HomeShell *>();
        // The list held one channel, so one entry in the live row shows that the catalogue was in
        // place when the start ended.
        QCOMPARE(shell->home()->row(HomeRows::live)->count(), 1);
        QVERIFY(!firstRunShown);
    }

    // A provider that holds the saved playlist does not hold the start: Cancel, which has the
    // keys, ends it, and the page shows with the keys in it, so that the playlist can be left.
    void aSlowStartCanBeCancelledByKeys() {
        test::FakeProvider server;
        Host host;
        // The test keeps no share of this gate, so it has no way to let the answer through. If
        // `started` turns true below, the cancel did it.
        saveHeldPlaylist(host, server, std::make_shared<test::Gate>()); // never opened
        auto root = host.root(FakeDevice::no);
        QQmlApplicationEngine engine;
        QQuickWindow *window = showInterface(engine, *root);
        QVERIFY(window);
        bool started = false;
        markEnd(root->start(), &started);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
        auto *cancel = window->findChild<QQuickItem *>("startCancelButton");
        QVERIFY(cancel);
        // Return goes to whichever item has the keyboard, so the test waits for Cancel to have it
        // before pressing the key.
        QTRY_VERIFY(cancel->isVisible() && cancel->hasActiveFocus());
        QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancel"));

        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(started, 10000);
        QVERIFY(!root->appState()->starting());
        // A start that the user cancelled is no failure, so no error may be left for the page to
        // show.
        QCOMPARE(root->appState()->error(), std::nullopt);
        auto *page = window->findChild<QQuickItem *>("page");
        QVERIFY(page->isVisible() && !cancel->isVisible());
        // An item does not count as its own ancestor, so the keyboard has to be on something
        // inside the page, not on the page itself.
        QTRY_VERIFY(window->activeFocusItem() && page->isAncestorOf(window->activeFocusItem()));
    }

    // `storedBefore` is the preference as it stood before the start, `tvMode` the state expected
    // after it, and `writes` how many preferences the start may save. A yes switches the mode on
    // and saves it, even where it was on already; a no or a failed question leaves both the mode
    // and the store as they were.
    void televisionSwitchesTvModeOn_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<bool>("tvMode");
        QTest::addColumn<int>("writes");
        QTest::newRow("yes") << int(FakeDevice::yes) << false << true << 1;
        QTest::newRow("yes, already on: stored again") << int(FakeDevice::yes) << true << true << 1;
        QTest::newRow("no never switches it off") << int(FakeDevice::no) << true << true << 0;
        QTest::newRow("failure") << int(FakeDevice::failure) << false << false << 0;
    }
    // Starts once with the given answer to the television question, and checks both the state in
    // use and what was stored.
    void televisionSwitchesTvModeOn() {
        QFETCH(int, answer);
        QFETCH(bool, storedBefore);
        QFETCH(bool, tvMode);
        QFETCH(int, writes);
        Host host;
        // Put straight into the store's values, so this does not count among the writes: the rows
        // that start with the mode on and expect 0 writes depend on that.
        host.preferences->values.insert("tvMode", storedBefore);
        auto root = host.root(FakeDevice::Answer(answer));
        test::finish(root->start());
        QCOMPARE(host.asked, 1);
        QCOMPARE(root->appState()->tvMode(), tvMode);
        // The writes are counted whatever their key, so a start that saved some other preference
        // would fail here too.
        QCOMPARE(host.preferences->writes.size(), writes);
    }

    // The device says yes, but the root is removed between the question and the answer. The late
    // answer must neither change the state nor write to the store.
    void answerAfterRemovalIsNotApplied() {
        Host host;
        auto root = host.root(FakeDevice::yes);
        root->start();
        // Removal has to come after the question, or there would be no answer under way to ignore.
        QVERIFY(QTest::qWaitFor([&] { return host.asked == 1; }, 5000));
        root->remove();
        // Waits until the answer has really been given. Without this the two checks below would
        // pass merely because nothing had arrived yet.
        QVERIFY(QTest::qWaitFor([&] { return host.answered == 1; }, 5000));
        QVERIFY(!root->appState()->tvMode());
        QVERIFY(host.preferences->writes.isEmpty());
    }

    // Sets dark and then light, so whichever theme the start gave, at least one of the two steps
    // has to change it. The root is read straight after each setting ends, so it must have
    // followed by then.
    void themeFollowsThePreference() {
        Host host;
        auto root = host.root(FakeDevice::no);
        test::finish(root->start());
        AppearanceController &appearance = *root->appState()->appearance();
        QVERIFY(test::finish(appearance.setTheme(ThemePreference::dark)).error.isEmpty());
        QVERIFY(root->darkTheme());
        QVERIFY(test::finish(appearance.setTheme(ThemePreference::light)).error.isEmpty());
        QVERIFY(!root->darkTheme());
    }

    // Follows the page stack through one playback: depth 1 for the home screen, 2 with the player
    // over it, and 1 again once it has closed.
    void playbackGoesOverTheHomeScreenAndComesOff() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        QVERIFY(s.pages);
        QCOMPARE(s.depth(), 1);

        PlaybackController *shown = nullptr;
        // Connected before play() is called, because the controller is expected as soon as that
        // call returns, with no wait in between.
        connect(s.root.get(), &JelRoot::playbackOpened, this,
                [&shown](PlaybackController *controller) { shown = controller; });
        const MediaItem channel = entry("Channel", ContentKind::live);
        bool ended = false;
        // The task of play() lasts as long as the playback screen, so waiting for it here would
        // block before leave() could be called. The flag turns true once the screen has closed.
        markEnd(s.root->play(channel, {channel}, true), &ended);
        QVERIFY(shown);
        QCOMPARE(s.depth(), 2);
        // The screen on top takes the keyboard, so its keys work and the home screen's do not.
        QVERIFY(s.top() && s.top()->hasActiveFocus());
        // The playback screen is always dark, whatever the theme; the page under it keeps the
        // user's.
        QVERIFY(!s.root->darkTheme());
        // The palette is asked for at an item, not for the whole app, which is how two pages of
        // one stack can differ in theme at the same moment.
        QVERIFY(ThemeScope::paletteAt(s.top()).dark());
        auto *home = s.pages->findChild<QQuickItem *>("page");
        QVERIFY(home && !ThemeScope::paletteAt(home).dark());
        // The window behind the pages keeps the user's light colour, even while the dark player
        // covers it.
        QCOMPARE(s.window->color(), QColor(0xFFF4F3EE));

        shown->leave(); // Escape outside full screen
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
        QCOMPARE(s.depth(), 1);
        QVERIFY(s.top()->hasActiveFocus());
    }

    // A movie's page goes over the home screen in the user's theme with the keyboard on its
    // play button; playback goes over it in the dark and gives the keyboard back when it
    // closes; Escape closes the page.
    void detailsPageOverTheHomeScreen() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        JelRoot *root = s.root.get();
        QQuickWindow *window = s.window;
        const auto top = [&s] { return s.top(); };
        // A QPointer becomes null when its object is deleted, which is what the last check of this
        // test reads. A plain pointer would dangle there.
        QPointer<MovieDetailsPage> details;
        connect(root, &JelRoot::movieOpened, this,
                [&details](MovieDetailsPage *page) { details = page; });
        PlaybackController *playback = nullptr;
        connect(root, &JelRoot::playbackOpened, this,
                [&playback](PlaybackController *controller) { playback = controller; });

        bool ended = false;
        markEnd(root->showMovie(entry("Heat", ContentKind::movie)), &ended);
        QVERIFY(details);
        QCOMPARE(s.depth(), 2);
        auto *play = top()->findChild<QQuickItem *>("playButton");
        QVERIFY(play && play->hasActiveFocus());
        QVERIFY(!ThemeScope::paletteAt(top()).dark());

        // Return reaches the play button because the page gave it the keyboard on opening. From
        // here the stack is home, details and player, depth 3.
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(playback);
        QCOMPARE(s.depth(), 3);
        QVERIFY(ThemeScope::paletteAt(top()).dark());
        // `play` belongs to the page now covered by the player, so its palette shows that the dark
        // theme stays on the top page.
        QVERIFY(!ThemeScope::paletteAt(play).dark());
        QCOMPARE(window->color(), QColor(0xFFF4F3EE));
        playback->leave();
        QTRY_COMPARE(s.depth(), 2);
        QVERIFY(play->hasActiveFocus());

        // Started over and stopped before ten seconds: the button goes, play takes the keyboard.
        test::finish(root->appState()->record(details->item(), 600s, 3600s));
        // Emitted after the record has finished, so the page finds the new position when it hears
        // of the change. 600 seconds into 3600 brings up the start over button; the 5 seconds
        // recorded further down are under ten and take it away again.
        Q_EMIT root->appState()->progressChanged();
        auto *startOver = top()->findChild<QQuickItem *>("startOverButton");
        QVERIFY(startOver && startOver->isVisible());
        QTest::keyClick(window, Qt::Key_Right);
        // The keyboard has to be on this button before it goes, or the check that play takes it
        // over would prove nothing.
        QVERIFY(startOver->hasActiveFocus());
        test::finish(root->appState()->record(details->item(), 5s, 3600s));
        Q_EMIT root->appState()->progressChanged();
        QVERIFY(!startOver->isVisible());
        QVERIFY(play->hasActiveFocus());

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(ended);
        QCOMPARE(s.depth(), 1);
        QVERIFY(top()->hasActiveFocus());
        QTRY_VERIFY(!details); // gone with its page
    }

    // Back from playback, the keyboard is on the row that was played.
    void playbackGivesTheKeyboardBackToTheRowPlayed() {
        test::FakeProvider server;
        test::Response list;
        // Two entries, because the test moves to the second one: had the first been played, a page
        // that simply focused its first row on return would pass as well.
        list.body = "#EXTM3U\n#EXTINF:-1,Pilot\nhttp://127.0.0.1:9/series/1.mkv\n"
                    "#EXTINF:-1,Finale\nhttp://127.0.0.1:9/series/2.mkv\n";
        server.route(QStringLiteral("/list.m3u"), list);
        Host host;
        host.secrets->values.insert(
            QStringLiteral("sources"),
            QString::fromUtf8(playlistSourcesToJson(
                {{QStringLiteral("List"), SourceKind::m3u, server.base() + "/list.m3u", QString(),
                  QString(), QString()}})));
        Shown s(host);
        QVERIFY(s.window);
        JelRoot *root = s.root.get();
        QQuickWindow *window = s.window;
        PlaybackController *playback = nullptr;
        connect(root, &JelRoot::playbackOpened, this,
                [&playback](PlaybackController *controller) { playback = controller; });
        auto *home = s.top();
        auto *shell = home->property("shell").value<HomeShell *>();
        shell->navigate(3);
        shell->library()->toggleView(); // list rows
        QQuickItem *rows = nullptr;
        // The lookup is part of the condition, so it is repeated until the rows exist. Waiting for
        // a count of 2 also makes sure there is a second row to move to.
        QTRY_VERIFY((rows = home->findChild<QQuickItem *>("mediaRows")) &&
                    rows->property("count").toInt() == 2);
        QTest::qWait(50); // the grid the list replaced is gone
        // Looked up again, as the pointer found before the wait may belong to the view that has
        // been replaced.
        rows = home->findChild<QQuickItem *>("mediaRows");
        rows->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Down);
        auto *played = window->activeFocusItem();
        // Down has moved from Pilot to Finale. The label proves this before the item is taken as
        // the one to come back to.
        QCOMPARE(played->property("accessibilityLabel").toString(), QStringLiteral("Open Finale"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(playback);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(s.depth(), 1);
        // Compares the item itself, not its label, so the row must have stayed alive under the
        // player and got the keyboard back.
        QCOMPARE(window->activeFocusItem(), played);
    }

    // Once the start page shows, the keyboard is on its first button: "Connect playlist"
    // without a playlist, the banner's first one with.
    void startPageFocusesItsFirstButton_data() {
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no playlist") << false << "connectPlaylist";
        QTest::newRow("a playlist") << true << "watchLive";
    }
    // The server offers its list in both rows, but the app learns of it only where the playlist is
    // saved.
    void startPageFocusesItsFirstButton() {
        QFETCH(bool, playlist);
        QFETCH(QString, focused);
        test::FakeProvider server;
        test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,News\nhttp://127.0.0.1:9/live/1.ts\n";
        server.route(QStringLiteral("/list.m3u"), list);
        Host host;
        if (playlist)
            host.secrets->values.insert(
                QStringLiteral("sources"),
                QString::fromUtf8(playlistSourcesToJson(
                    {{QStringLiteral("List"), SourceKind::m3u, server.base() + "/list.m3u",
                      QString(), QString(), QString()}})));
        Shown s(host);
        QVERIFY(s.window);
        QTRY_VERIFY(s.window->activeFocusItem());
        // The keyboard may first land on one item and then move on, so the name is read after
        // things have settled.
        QTest::qWait(100);
        QCOMPARE(s.window->activeFocusItem()->objectName(), focused);
    }

    // Connected from the start page, the keyboard goes to the page's first button.
    void connectingFromTheStartPageKeepsTheKeyboard() {
        test::FakeProvider server;
        test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,News\nhttp://127.0.0.1:9/live/1.ts\n";
        server.route(QStringLiteral("/list.m3u"), list);
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        QTRY_COMPARE(s.window->activeFocusItem()->objectName(), QStringLiteral("connectPlaylist"));
        QTest::keyClick(s.window, Qt::Key_Return);
        auto *name = s.window->findChild<QQuickItem *>(QStringLiteral("nameField"));
        // The keyboard is on an input inside the field, so it is the parent of the focused item
        // that has to match.
        QTRY_VERIFY(name && s.window->activeFocusItem() &&
                    s.window->activeFocusItem()->parentItem() == name);
        // Sends the keys to the window and not to a field, so the text lands wherever the keyboard
        // is. That makes the Tab below part of the test: were it not to reach the address field,
        // the address would go into the name.
        const auto type = [&s](const QByteArray &text) {
            for (const char c : text)
                QTest::keyClick(s.window, c);
        };
        type("List");
        QTest::keyClick(s.window, Qt::Key_Tab);
        type(server.base().toLatin1() + "/list.m3u");
        QTest::keyClick(s.window, Qt::Key_Return);
        // The banner's button, which takes the keyboard with a playlist, has to get it without a
        // restart.
        QTRY_COMPARE(s.window->activeFocusItem()->objectName(), QStringLiteral("watchLive"));
    }

    // Quitting with a film playing saves where it stands, once, before the state goes.
    void quittingSavesWhatPlays() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg makes the test media");
        test::FakeProvider server;
        server.serveMedia(QStringLiteral("/movie.mkv"),
                          test::TestMedia::movie(60, test::TestMedia::Container::Matroska),
                          "video/x-matroska");
        Host host;
        // Slow writes, so a quit that did not wait for them would lose them.
        host.preferences->behaviour.writeDelay = [](const QString &, const QVariant &) {
            return 200ms;
        };
        Shown s(host);
        QVERIFY(s.window);
        s.root->setPlayerOptions({QStringLiteral("null"), QStringLiteral("null"), {}});
        PlaybackController *playback = nullptr;
        connect(s.root.get(), &JelRoot::playbackOpened, this,
                [&playback](PlaybackController *controller) { playback = controller; });
        const MediaItem film = test::mediaItem(QStringLiteral("Film"), server.base() + "/movie.mkv",
                                               ContentKind::movie);
        bool ended = false;
        markEnd(s.root->play(film, {film}, true), &ended);
        QVERIFY(playback);
        // The position counts microseconds, so this waits for two seconds of film. The saved
        // progress counts seconds and is compared with 2 below.
        QTRY_VERIFY_WITH_TIMEOUT(playback->position() >= 2'000'000, 10000);
        // Counts the writes under "progress" alone, afresh at each call, so other preferences
        // saved meanwhile do not matter.
        const auto saves = [&host] {
            return std::count_if(host.preferences->writes.cbegin(), host.preferences->writes.cend(),
                                 [](const auto &write) { return write.first == u"progress"; });
        };
        // Nothing has been saved while playing, so the one write counted after the quit must come
        // from quitting.
        QCOMPARE(saves(), 0);
        test::finish(s.root->quit());
        QCOMPARE(saves(), 1);
        // No write may still be under way when quit() ends, which with 200 ms a write means that
        // it waited.
        QVERIFY(host.preferences->pending == 0);
        QVERIFY(s.root->appState()->progress().value(film.id()).seconds >= 2);
        QTRY_VERIFY(ended);
    }

    // A player that cannot start says so over the page that asked for it, which stays.
    void aPlayerThatCannotStartIsANotice() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        // An output the engine refuses.
        s.root->setPlayerOptions({QStringLiteral("null"), QStringLiteral("@@@"), {}});
        bool opened = false;
        connect(s.root.get(), &JelRoot::playbackOpened, this, [&opened] { opened = true; });
        const MediaItem film =
            test::mediaItem(QStringLiteral("Film"), QStringLiteral("http://127.0.0.1:9/film.mkv"),
                            ContentKind::movie);
        bool ended = false;
        markEnd(s.root->play(film, {film}, true), &ended);
        // Checked without a wait: a player that fails to start ends play() before the call
        // returns, and playbackOpened is never emitted.
        QVERIFY(ended);
        QVERIFY(!opened);
        const QString notice = QStringLiteral("Could not start the player.");
        QCOMPARE(s.root->notice(), notice);
        auto *shown = s.window->findChild<QQuickItem *>(QStringLiteral("rootNotice"));
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(shown->property("text").toString(), notice);
        // Still depth 1: no playback page was pushed for the player that failed.
        QCOMPARE(s.window->findChild<QQuickItem *>(QStringLiteral("pages"))->property("depth"),
                 QVariant(1));
        // It goes by itself.
        QTRY_COMPARE_WITH_TIMEOUT(s.root->notice(), QString(), 10000);
    }

    // Ctrl+Q closes the window.
    void controlQCloses() {
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        // The window must be seen open first, or the check for a hidden window below could pass
        // without the key.
        QTRY_VERIFY(s.window->isVisible());
        QTest::keyClick(s.window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!s.window->isVisible());
    }

    // The episodes page gives the keyboard to its first row as soon as the list shows.
    void episodesPageFocusesTheFirstRow() {
        test::FakeProvider server;
        test::FakeAccount account;
        const auto gate = std::make_shared<test::Gate>();
        test::Response episodes = test::FakeAccount::json(
            R"({"episodes":{"1":[{"id":"11","episode_num":1,"title":"Arrival"},
                                 {"id":"12","episode_num":2,"title":"Fences"}]}})");
        // Held, so that the page opens while its list is still missing. The gate is set before the
        // answer is handed to the account.
        episodes.gate = gate;
        account.answers.insert(QStringLiteral("get_series_info:77"), episodes);
        server.serveAccount(account);
        Host host;
        Shown s(host);
        QVERIFY(s.window);
        JelRoot *root = s.root.get();
        QQuickWindow *window = s.window;

        bool ended = false;
        // The source is passed along with the series, so nothing needs to be saved in the Host.
        // The id "77" leads to the answer stored above under "get_series_info:77".
        markEnd(root->showEpisodes(entry("Borderlands", ContentKind::series, "77"),
                                   {QStringLiteral("Panel"), SourceKind::xtream, server.base(),
                                    QStringLiteral("user"), QStringLiteral("pass"), QString()}),
                &ended);
        QCOMPARE(s.depth(), 2);
        gate->open();
        // The label is put together from the answer: season "1", episode_num 1 and the title give
        // "S1 · E1 — Arrival". The keyboard comes to the row by itself, as no key has been pressed
        // yet.
        QTRY_COMPARE(window->activeFocusItem()->property("accessibilityLabel").toString(),
                     QStringLiteral("Play S1 · E1 — Arrival"));
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(window->activeFocusItem()->property("accessibilityLabel").toString(),
                 QStringLiteral("Play S1 · E2 — Fences"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(ended);
        QCOMPARE(s.depth(), 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
