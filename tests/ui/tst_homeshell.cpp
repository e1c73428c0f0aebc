/*
 * Exercises what HomeShell decides without a window: the layout for a width, the open section with
 * its search and filter, refreshing, the theme button and short notices. Time is in the test's
 * hands, because the shell gets timers that run only when fired. Tests that need an application
 * state build it over memory stores and declare it before the shell, so that the shell is
 * destroyed first. Loading and saving go on in the event loop, and the tests wait for them there.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "homeshell.h"
#include "memoryapp.h"
#include "state/appstate.h"

#include <QSignalSpy>
#include <QTest>

using namespace jel;
using namespace std::chrono_literals;

namespace {

// A timer the test fires by hand; it remembers the delay it was started with.
class ManualTimer final : public OneShotTimer {
public:
    // Starting again replaces a waiting callback without running it.
    void start(std::chrono::milliseconds delay, std::function<void()> run) override {
        this->delay = delay;
        m_run = std::move(run);
    }
    // The delay keeps its last value, so it can still be read after a cancel or a fire.
    void cancel() override { m_run = nullptr; }
    [[nodiscard]] bool pending() const override { return bool(m_run); }
    void fire() {
        // The callback is taken out before it runs, so one that starts the timer again is not
        // wiped afterwards, and pending() is false meanwhile. The explicit clearing is needed
        // because a moved-from std::function may still hold something. Firing an idle timer does
        // nothing.
        auto run = std::move(m_run);
        m_run = nullptr;
        if (run) run();
    }

    std::chrono::milliseconds delay{0};

private:
    std::function<void()> m_run;
};

// A shell whose debounce and notice timers the test holds.
struct Shell {
    HomeShell shell;
    // The timers are handed over to the shell; these pointers do not own them and hold only while
    // it keeps them.
    ManualTimer *debounce = nullptr;
    ManualTimer *notice = nullptr;

    Shell() {
        int made = 0;
        // Only the count tells the timers apart, so the shell has to ask for the debounce timer
        // first and the notice timer second. The counter ends with the constructor, so both have
        // to be asked for while setTimers() runs.
        shell.setTimers([this, &made]() -> std::unique_ptr<OneShotTimer> {
            auto timer = std::make_unique<ManualTimer>();
            (made++ == 0 ? debounce : notice) = timer.get();
            return timer;
        });
    }
};

// An application state over memory stores, with one playlist served on loopback when asked.
struct App {
    test::FakeProvider server;
    test::MemoryApp stores;
    // Declared last and so destroyed first, while the stores and the server it uses still exist.
    std::unique_ptr<AppState> state;

    // Builds the state but does not initialise it, so each test chooses when loading starts. A
    // gate holds the server's answer back until the test opens it.
    explicit App(bool withPlaylist, std::shared_ptr<test::Gate> gate = {}) {
        test::Response list;
        list.body = "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1/one.ts\n";
        list.gate = std::move(gate);
        server.route(QStringLiteral("/list.m3u"), list);
        if (withPlaylist)
            stores.save({{QStringLiteral("Evening list"),
                          SourceKind::m3u,
                          server.base() + "/list.m3u",
                          {},
                          {},
                          {}}});
        state = std::make_unique<AppState>(stores.stores());
    }
};

} // namespace

class TestHomeShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutFollowsTheWidth_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<HomeShell::Navigation>("navigation");
        QTest::addColumn<int>("railWidth");
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<bool>("bottomBar");
        QTest::addColumn<int>("margin");

        using N = HomeShell::Navigation;
        QTest::newRow("1200") << 1200.0 << N::extendedRail << 196 << false << false << 24;
        // The limits are 1180, 760 and 600, and each of these widths itself belongs to the wider
        // layout.
        QTest::newRow("1180") << 1180.0 << N::extendedRail << 196 << false << false << 24;
        // Half a pixel short of the limit: the width is compared unrounded, as 1180 would give the
        // extended rail.
        QTest::newRow("1179.5") << 1179.5 << N::compactRail << 76 << false << false << 24;
        QTest::newRow("1000") << 1000.0 << N::compactRail << 76 << false << false << 24;
        QTest::newRow("760") << 760.0 << N::compactRail << 76 << false << false << 24;
        QTest::newRow("759") << 759.0 << N::drawer << 0 << true << false << 24;
        QTest::newRow("700") << 700.0 << N::drawer << 0 << true << false << 24;
        QTest::newRow("600") << 600.0 << N::drawer << 0 << true << false << 24;
        // Navigation and title bar stay as at 600; only the bottom bar and the narrower margin are
        // new.
        QTest::newRow("599") << 599.0 << N::drawer << 0 << true << true << 16;
        QTest::newRow("500") << 500.0 << N::drawer << 0 << true << true << 16;
    }
    void layoutFollowsTheWidth() {
        QFETCH(qreal, width);
        Shell s;
        s.shell.setWidth(width);
        QTEST(s.shell.navigation(), "navigation");
        QTEST(s.shell.railWidth(), "railWidth");
        QTEST(s.shell.titleBar(), "titleBar");
        QTEST(s.shell.bottomBar(), "bottomBar");
        QTEST(s.shell.contentMargin(), "margin");
    }

    void bottomBarShowsOnlyForTheFirstFiveSections() {
        Shell s;
        s.shell.setWidth(500);
        // At 500 px the width allows the bar throughout, so the section alone decides here.
        // Further down the section allows it and 700 px does not.
        for (int section = 0; section < HomeShell::sectionCount; ++section) {
            s.shell.navigate(section);
            QCOMPARE(s.shell.bottomBar(), section < 5);
        }
        s.shell.setWidth(700);
        s.shell.navigate(0);
        QVERIFY(!s.shell.bottomBar());
    }

    void navigateShowsTheSectionAndItsOwnSearch() {
        Shell s;
        QCOMPARE(s.shell.sectionIndex(), 0);
        QCOMPARE(s.shell.sectionTitle(), QStringLiteral("Home"));
        QSignalSpy resets(&s.shell, &HomeShell::searchTextReset);

        s.shell.navigate(1);
        s.shell.searchChanged(QStringLiteral(" News "));
        QCOMPARE(s.debounce->delay, 180ms);
        QCOMPARE(s.shell.filter().query, QString()); // not before the pause
        s.debounce->fire();
        QCOMPARE(s.shell.filter().query, QStringLiteral(" News ")); // stored untrimmed

        s.shell.navigate(2);
        QCOMPARE(s.shell.sectionTitle(), QStringLiteral("Movies"));
        QCOMPARE(s.shell.searchText(), QString());
        s.shell.navigate(1);
        QCOMPARE(s.shell.searchText(), QStringLiteral(" News "));
        // One reset for each of the three navigate() calls since the spy was made; typing and
        // storing the query add none.
        QCOMPARE(resets.count(), 3);

        // Out-of-range sections are ignored.
        s.shell.navigate(8);
        s.shell.navigate(-1);
        // Sections run from 0 to 7, so 8 and -1 both leave section 1 open.
        QCOMPARE(s.shell.sectionIndex(), 1);
    }

    void switchingWithinTheDelayDropsTheText() {
        Shell s;
        s.shell.navigate(1);
        s.shell.searchChanged(QStringLiteral("spo"));
        // "spo" is stored from here on, while "sport" below is still waiting when the section
        // changes.
        s.debounce->fire();
        s.shell.searchChanged(QStringLiteral("sport"));
        s.shell.navigate(2);
        // A timer left running could store the text under section 2, which is open by now.
        QVERIFY(!s.debounce->pending());
        QCOMPARE(s.shell.filter().query, QString());
        s.shell.navigate(1);
        QCOMPARE(s.shell.filter().query, QStringLiteral("spo"));
        QCOMPARE(s.shell.searchText(), QStringLiteral("spo"));
    }

    void browsingOptionsAreKeptPerSection() {
        Shell s;
        s.shell.navigate(2);
        QCOMPARE(s.shell.filter().sort, LibrarySort::provider);
        QVERIFY(!s.shell.filter().listView);
        QVERIFY(!s.shell.filter().category);
        // filter() gives access to the open section's own options, so these writes stay with
        // section 2 and navigate() only changes which options are returned.
        s.shell.filter().sort = LibrarySort::rating;
        s.shell.filter().category = QStringLiteral("Drama");
        s.shell.navigate(3);
        QCOMPARE(s.shell.filter().sort, LibrarySort::provider);
        s.shell.navigate(2);
        QCOMPARE(s.shell.filter().sort, LibrarySort::rating);
        QCOMPARE(s.shell.filter().category, QStringLiteral("Drama"));
    }

    void clearSearchEmptiesTheSection() {
        Shell s;
        s.shell.navigate(3);
        s.shell.searchChanged(QStringLiteral("a"));
        s.debounce->fire();
        // One query is stored and a newer one is waiting. Clearing has to drop both, or "ab" would
        // come back when the timer fires.
        s.shell.searchChanged(QStringLiteral("ab"));
        QSignalSpy resets(&s.shell, &HomeShell::searchTextReset);
        s.shell.clearSearch();
        QVERIFY(!s.debounce->pending());
        QCOMPARE(s.shell.filter().query, QString());
        QCOMPARE(s.shell.searchText(), QString());
        QCOMPARE(resets.count(), 1);
    }

    void searchShortcutTarget_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Indexed by the section the shortcut is used in: 1 to 5 keep their own search, while 0, 6
        // and 7 lead to section 1.
        const int targets[] = {1, 1, 2, 3, 4, 5, 1, 1};
        for (int from = 0; from < 8; ++from)
            QTest::addRow("%s", qPrintable(HomeShell::sectionNames().at(from)))
                << from << targets[from];
    }
    void searchShortcutTarget() {
        QFETCH(int, from);
        Shell s;
        s.shell.navigate(from);
        QSignalSpy focus(&s.shell, &HomeShell::searchFocusRequested);
        s.shell.searchShortcut();
        QTEST(s.shell.sectionIndex(), "to");
        // Focus is asked for once in each case, whether or not the section changed.
        QCOMPARE(focus.count(), 1);
    }

    void headerWithoutPlaylist() {
        App app(false);
        test::finish(app.state->initialize());
        Shell s;
        s.shell.setApp(app.state.get());
        QCOMPARE(s.shell.subtitle(), QStringLiteral("Welcome to JEL Player"));
        QVERIFY(!s.shell.refreshEnabled());
        // Called although refreshing is disabled, to show that it starts no load.
        s.shell.refresh();
        QVERIFY(!app.state->loading());
    }

    void refreshIsDisabledWhileLoading() {
        auto gate = std::make_shared<test::Gate>();
        App app(true, gate);
        Shell s;
        s.shell.setApp(app.state.get());
        QSignalSpy changes(&s.shell, &HomeShell::changed);
        // Started without finish(), since the load cannot end before the gate opens; the checks up
        // to that point see the state while it is loading.
        app.state->initialize();
        QVERIFY(QTest::qWaitFor([&] { return app.state->loading(); }, 5000));
        QVERIFY(changes.count() > 0); // the shell passes the state's changes on
        QCOMPARE(s.shell.subtitle(), QStringLiteral("Evening list"));
        QVERIFY(!s.shell.refreshEnabled());
        gate->open();
        QVERIFY(QTest::qWaitFor([&] { return !app.state->loading(); }, 5000));
        QVERIFY(s.shell.refreshEnabled());
        s.shell.refresh();
        // Checked without a wait, so refresh() has to set it before it returns. The gate is open
        // by now, and the last wait lets this load end before the objects go away.
        QVERIFY(app.state->loading());
        QVERIFY(QTest::qWaitFor([&] { return !app.state->loading(); }, 5000));
    }

    void themeButtonStoresTheOppositeOfTheThemeInForce_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("stored");
        QTest::newRow("dark") << true << "Switch to light theme"
                              << "light";
        QTest::newRow("light") << false << "Switch to dark theme"
                               << "dark";
    }
    void themeButtonStoresTheOppositeOfTheThemeInForce() {
        QFETCH(bool, dark);
        App app(false);
        test::finish(app.state->initialize());
        Shell s;
        s.shell.setApp(app.state.get());
        // The shell goes by the theme it is told is in force: dark offers the light one and stores
        // "light".
        s.shell.setDarkTheme(dark);
        QTEST(s.shell.themeTooltip(), "tooltip");
        s.shell.switchTheme();
        // The choice is saved in the event loop, so the stored theme is read only after a write
        // has been seen.
        QVERIFY(QTest::qWaitFor([&] { return !app.stores.preferences->writes.isEmpty(); }, 5000));
        QTEST(app.state->appearance()->theme(), "stored");
        QCOMPARE(s.shell.notice(), QString());
    }

    void themeThatCannotBeSavedBecomesANotice() {
        App app(false);
        test::finish(app.state->initialize());
        // Each write fails, whatever its key and value.
        app.stores.preferences->behaviour.failWrite = [](const QString &, const QVariant &) {
            return true;
        };
        Shell s;
        s.shell.setApp(app.state.get());
        s.shell.switchTheme();
        QVERIFY(QTest::qWaitFor([&] { return !s.shell.notice().isEmpty(); }, 5000));
        QCOMPARE(s.shell.notice(), QStringLiteral("Could not save the theme."));
        // A choice that could not be saved is not kept either: the theme is still "system".
        QCOMPARE(app.state->appearance()->theme(), QStringLiteral("system"));
        QCOMPARE(s.notice->delay, 4000ms);
        s.notice->fire();
        QCOMPARE(s.shell.notice(), QString());
    }

    void aNewNoticeReplacesTheOneShown() {
        Shell s;
        s.shell.toast(QStringLiteral("Could not save your favorite."));
        s.shell.toast(QStringLiteral("Could not switch playlists."));
        QCOMPARE(s.shell.notice(), QStringLiteral("Could not switch playlists."));
        // Notices do not queue: a single fire after two of them leaves none, and the first does
        // not come back.
        s.notice->fire();
        QCOMPARE(s.shell.notice(), QString());
    }

    void chooseBackgroundOpensAppearance() {
        Shell s;
        s.shell.setWidth(500);
        s.shell.chooseBackground();
        QCOMPARE(s.shell.sectionIndex(), 7);
        QCOMPARE(s.shell.sectionTitle(), QStringLiteral("Appearance"));
        // 500 px is narrow enough for the bar, but section 7 is not among the first five.
        QVERIFY(!s.shell.bottomBar());
    }
};

// A core application is enough, as no window is opened. The class is defined in this source file,
// so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestHomeShell)
#include "tst_homeshell.moc"
