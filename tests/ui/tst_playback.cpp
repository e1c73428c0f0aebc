/*
 * Drives the PlaybackController through real playback of generated media and checks the screen,
 * the engine's own properties, the preference store and the media requests against each other. The
 * clock and seek target tests call static functions on tables of rows; the others build a Fixture
 * of their own, open a screen from it and wait for playback before acting. Because the engine and
 * the store answer asynchronously, the checks wait for a state, or settle the engine first,
 * instead of reading at once. The Fixture is declared before the screen in each test, so it
 * outlives the screen and can still take the save made on closing.
 */
#include "playbackfixture.h"

#include <QSignalSpy>

using namespace jel;
using namespace jel::test;
using namespace std::chrono_literals;

// The playback screen over libmpv: resuming, saving the progress, stepping, seeking, volume,
// full screen, the heart and closing.
class TestPlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A skip here skips the whole class, including the tables that need no media.
    void initTestCase() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg makes the test media");
    }

    // The input is in microseconds and fractions are cut, not rounded: one microsecond short of a
    // second still reads 00:00. Hours appear only once there are any, without a leading zero: 3723
    // s is 3600 + 2 * 60 + 3, so 1:02:03.
    void clock_data() {
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("4 min 7 s") << 247 * second << "04:07";
        QTest::newRow("just under a second") << second - 1 << "00:00";
        QTest::newRow("59:59") << 3599 * second << "59:59";
        QTest::newRow("an hour") << 3600 * second << "1:00:00";
        QTest::newRow("1:02:03") << 3723 * second << "1:02:03";
        QTest::newRow("ten hours") << 36000 * second << "10:00:00";
    }

    void clock() {
        QFETCH(qint64, microseconds);
        QTEST(PlaybackController::clock(microseconds), "text");
    }

    // Positions are in microseconds, targets in whole seconds. A step is 10 s and stays inside the
    // media: 6 - 10 would be -4 and becomes 0, and 55 + 10 would be 65 and becomes 60. The 30.9 s
    // row gives 20, where rounding would give 21.
    void seekTarget_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("target");
        QTest::newRow("back from 00:06") << 6 * second << -1 << qint64(0);
        QTest::newRow("back from 00:30.9") << 30 * second + 900'000 << -1 << qint64(20);
        QTest::newRow("forward") << 20 * second << 1 << qint64(30);
        QTest::newRow("forward near the end") << 55 * second << 1 << qint64(60);
    }

    void seekTarget() {
        QFETCH(qint64, position);
        QFETCH(int, direction);
        // The length is 60.4 s, so the row near the end also shows that the upper limit is a whole
        // second.
        QTEST(PlaybackController::seekTarget(position, 60 * second + 400'000, direction), "target");
    }

    // The rows sit on both sides of each limit: 9 s is too little to resume and 10 s is enough; 29
    // of 60 resumes and 30 of 60 counts as finished. With a stored length of 0 the decision has to
    // wait for the media's real length.
    void resume_data() {
        QTest::addColumn<qint64>("stored");   // 0: nothing stored
        QTest::addColumn<qint64>("duration"); // stored length
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("live");
        QTest::addColumn<qint64>("resumeAt"); // -1: none
        QTest::addColumn<qint64>("position"); // where playback stands once started
        QTest::newRow("9 s plays from the start")
            << qint64(9) << qint64(60) << true << false << qint64(-1) << qint64(0);
        QTest::newRow("10 s resumes")
            << qint64(10) << qint64(60) << true << false << qint64(-1) << qint64(10);
        QTest::newRow("29 of 60 resumes")
            << qint64(29) << qint64(60) << true << false << qint64(-1) << qint64(29);
        QTest::newRow("30 of 60 is the end")
            << qint64(30) << qint64(60) << true << false << qint64(-1) << qint64(0);
        // The seek is never made here, so resumeAt still holds 31 while playback stands at 0. In
        // the rows that do resume, it is empty again once the seek has been asked for.
        QTest::newRow("length unknown, but the media is too short")
            << qint64(31) << qint64(0) << true << false << qint64(31) << qint64(0);
        QTest::newRow("length unknown")
            << qint64(20) << qint64(0) << true << false << qint64(-1) << qint64(20);
        QTest::newRow("start from the beginning")
            << qint64(20) << qint64(60) << false << false << qint64(-1) << qint64(0);
        QTest::newRow("nothing stored")
            << qint64(0) << qint64(0) << true << false << qint64(-1) << qint64(0);
    }

    void resume() {
        QFETCH(qint64, stored);
        QFETCH(qint64, duration);
        QFETCH(bool, resume);
        QFETCH(qint64, resumeAt);
        QFETCH(qint64, position);
        Fixture f;
        const MediaItem movie = f.movie();
        // A row with 0 writes nothing, so the screen finds no entry at all, not an entry at zero.
        if (stored > 0)
            test::finish(
                f.app.record(movie, std::chrono::seconds(stored), std::chrono::seconds(duration)));
        auto screen = f.openStill(movie, resume);
        QVERIFY(started(*screen));
        // The resume seek, if any, is asked for with the length. The engine takes it with the
        // next request and starts it before it takes the one after, so two round trips later
        // its position is final.
        settle(*screen);
        settle(*screen);
        // Asks the engine itself, so a screen that merely claims the right position does not pass.
        // The cast drops the fraction to compare whole seconds.
        QCOMPARE(qint64(engineProperty(*screen, "time-pos").toDouble()), position);
        QVERIFY(at(*screen, position));
        // An empty resumeAt becomes -second, which divides to the -1 of the table.
        QCOMPARE(screen->resumeAt().value_or(-second) / second, resumeAt);
    }

    void liveIsNeverResumed() {
        // `record` stores nothing for live items, so the position is in the store before start.
        Fixture f(false);
        // The store is filled by hand as JSON text, an object keyed by the item's id, before
        // start() so that the app finds it there when it loads.
        const MediaItem channel = f.channel(QStringLiteral("one"));
        const WatchProgress stored{20, 0, QDateTime::currentDateTime()};
        f.stores.preferences->values.insert(
            QStringLiteral("progress"),
            QString::fromUtf8("{\"" + channel.id().toUtf8() + "\":" + stored.toJson() + '}'));
        f.start();
        // Shows that the app did load the position; otherwise the missing resume below could come
        // from an empty store.
        QCOMPARE(f.savedSeconds(channel), 20);
        auto screen = f.open(channel, f.channels());
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        QVERIFY(!screen->resumeAt());
        QVERIFY(!screen->seekable());
        QCOMPARE(screen->subtitle(), QStringLiteral("LIVE · Tests"));
    }

    void savesEveryFifteenSeconds() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openStill(movie);
        QVERIFY(started(*screen));
        // Returns the outcome rather than checking it, so that the QVERIFY at the call ends the
        // test itself.
        const auto seekTo = [&](int target) {
            screen->seekTo(target);
            return at(*screen, target);
        };
        QVERIFY(seekTo(14));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 14; }, 5000));
        QCOMPARE(screen->savedSecond(), 14);
        // 28 is 14 s past the save at 14, one short of the interval, and must not be written; 29
        // is exactly 15 s past it and must be. A wrong write at 28 would show in the history
        // below.
        QVERIFY(seekTo(28));
        QVERIFY(seekTo(29));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 29; }, 5000));
        QVERIFY(seekTo(44));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 44; }, 5000));
        // A seek back by 15 seconds or more saves at once.
        QVERIFY(seekTo(20));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 20; }, 5000));
        // One write per save, no more: 14, 29, 44 and 20, then the one of closing, which the
        // store writes after every save started before it.
        screen.reset();
        // Waits for at least five writes, not exactly five, so that a surplus one fails in the
        // comparison below, which prints the difference.
        QVERIFY(QTest::qWaitFor([&] { return f.savedHistory(movie).size() >= 5; }, 5000));
        QCOMPARE(f.savedHistory(movie), (QList<qint64>{14, 29, 44, 20, 20}));
    }

    // The engine reports the position several times a second; only the position's own
    // readers hear of it.
    void positionReportsAreHeardApart() {
        Fixture f;
        // Opened to run, not held still, since the position has to keep moving to be reported.
        auto screen = f.open(f.movie());
        QVERIFY(started(*screen));
        // Starting up changes the screen's state as well, so the spies are attached only once it
        // plays and is no longer busy.
        QVERIFY(QTest::qWaitFor([&] { return screen->playing() && !screen->busy(); }, 10000));
        QSignalSpy changes(screen.get(), &PlaybackController::changed);
        QSignalSpy positions(screen.get(), &PlaybackController::positionChanged);
        QVERIFY(QTest::qWaitFor([&] { return positions.count() >= 3; }, 10000));
        QCOMPARE(changes.count(), 0);
    }

    // Playback stands at 25 with 14 stored, so a retry that resumed from the store without saving
    // first would come back at 14.
    void retrySavesFirstAndResumes() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openStill(movie);
        QVERIFY(started(*screen));
        // 14 is saved on the way; 25 is too close to it for a periodic save.
        for (const int target : {14, 25}) {
            screen->seekTo(target);
            QVERIFY(at(*screen, target));
        }
        // Lets the write of 14 end before the store's behaviour is replaced, so that the hooks
        // below see only later writes.
        QVERIFY(QTest::qWaitFor([&] { return f.stores.preferences->pending == 0; }, 5000));
        QCOMPARE(f.savedSeconds(movie), 14);

        // A slow store: the media is asked for again only once the save has ended.
        f.stores.preferences->behaviour.writeDelay = [](const QString &, const QVariant &) {
            return 150ms;
        };
        // Starts at -1, which no request count can equal, so the comparison below also fails if
        // the hook never ran.
        int requestsWhenSaved = -1;
        f.stores.preferences->behaviour.failWrite = [&](const QString &key, const QVariant &) {
            if (key == u"progress") requestsWhenSaved = f.requestsFor(QStringLiteral("/movie.mkv"));
            return false; // runs as each write ends; fails none
        };
        const int requestsBefore = f.requestsFor(QStringLiteral("/movie.mkv"));
        screen->retry();
        QVERIFY(screen->opening());
        QVERIFY(started(*screen));
        QCOMPARE(f.savedSeconds(movie), 25);
        // The count taken as the save ended equals the one from before the retry, so no request
        // went out during the 150 ms write. The next check shows that one did follow.
        QCOMPARE(requestsWhenSaved, requestsBefore);
        QVERIFY(f.requestsFor(QStringLiteral("/movie.mkv")) > requestsBefore);
        QCOMPARE(screen->resumeAt(), std::nullopt); // sought, once the length was known
        QVERIFY(at(*screen, 25));
        // The save of closing ends after this test's locals have gone.
        f.stores.preferences->behaviour = {};
    }

    void theHeartSavesTheFavorite() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openStill(movie);
        QVERIFY(started(*screen));
        // Lets what is left of the start-up pass before the redraws are recorded.
        settle(*screen);
        QList<bool> shown; // what the heart shows each time the screen asks for a redraw
        connect(screen.get(), &PlaybackController::changed, screen.get(),
                [&] { shown.append(screen->favorite()); });
        // Looks at the stored list itself, apart from what the app or the screen reports.
        const auto saved = [&] {
            return f.stores.preferences->values.value(QStringLiteral("favorites"))
                .toStringList()
                .contains(movie.id());
        };
        QVERIFY(!screen->favorite());
        screen->toggleFavorite();
        // The last recorded value must be true: the screen has to announce a change after the
        // heart has flipped, not only return the new value when asked.
        QVERIFY(QTest::qWaitFor([&] { return saved() && shown.endsWith(true); }, 5000));
        QVERIFY(f.app.isFavorite(movie.id()));
        screen->toggleFavorite();
        QVERIFY(QTest::qWaitFor([&] { return !saved() && shown.endsWith(false); }, 5000));
        QVERIFY(!screen->favorite());
    }

    // The lineup is a ring of one, two, three. Starting on three, a step forward wraps to one, a
    // step back wraps to three again, and another lands on two.
    void stepsThroughTheLineup() {
        Fixture f;
        const QList<MediaItem> lineup = f.channels();
        auto screen = f.open(lineup.at(2), lineup);
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        test::finish(screen->skip(1));
        QCOMPARE(screen->title(), QStringLiteral("one"));
        test::finish(screen->skip(-1));
        QCOMPARE(screen->title(), QStringLiteral("three"));
        test::finish(screen->skip(-1));
        QCOMPARE(screen->title(), QStringLiteral("two"));
        // A second step while the first one opens is dropped.
        screen->step(1);
        // Had both steps counted, two would have moved past three and round to one.
        screen->step(1);
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        QCOMPARE(screen->title(), QStringLiteral("three"));
    }

    void aLineupOfOneDoesNotStep() {
        Fixture f;
        const MediaItem only = f.channel(QStringLiteral("one"));
        auto screen = f.open(only, {only});
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        // Stepping round a ring of one would end on the same title, so the title alone proves
        // nothing. The unchanged request count shows that the channel was not opened again.
        const int requests = f.requestsFor(QStringLiteral("/live/one.ts"));
        test::finish(screen->skip(1));
        test::finish(screen->skip(-1));
        QCOMPARE(screen->title(), QStringLiteral("one"));
        QCOMPARE(f.requestsFor(QStringLiteral("/live/one.ts")), requests);
    }

    // Opened without a lineup, the movie has nothing to step to, so skip moves within it: 6 - 10
    // stops at 0, and 20 + 10 gives 30.
    void skipSeeksTenSeconds() {
        Fixture f;
        auto screen = f.openStill(f.movie());
        QVERIFY(started(*screen));
        screen->seekTo(6);
        QVERIFY(at(*screen, 6));
        test::finish(screen->skip(-1));
        QVERIFY(at(*screen, 0));
        screen->seekTo(20);
        QVERIFY(at(*screen, 20));
        test::finish(screen->skip(1));
        QVERIFY(at(*screen, 30));
    }

    // A press of mute remembers the level it silences and a press at 0 brings it back.
    void muteAndRestore() {
        Fixture f;
        auto screen = f.open(f.movie());
        QVERIFY(started(*screen));
        const auto volumeIs = [&](double level) {
            return QTest::qWaitFor([&] { return screen->volume() == level; }, 5000);
        };
        QVERIFY(volumeIs(100));
        screen->setVolume(60);
        QVERIFY(volumeIs(60));
        test::finish(screen->mute());
        QVERIFY(volumeIs(0));
        test::finish(screen->mute());
        QVERIFY(volumeIs(60));
        // Down to 0 by other means: the first mute press restores the last muted level.
        screen->changeVolume(5);
        QVERIFY(volumeIs(65));
        screen->setVolume(0);
        QVERIFY(volumeIs(0));
        test::finish(screen->mute());
        QVERIFY(volumeIs(60));
        screen->changeVolume(50);
        QVERIFY(volumeIs(100));
    }

    // Dismissing works in two stages: in full screen it only leaves full screen, and the next one
    // emits closeRequested.
    void fullScreenAndDismiss() {
        Fixture f;
        auto screen = f.open(f.movie());
        QSignalSpy closing(screen.get(), &PlaybackController::closeRequested);
        test::finish(screen->toggleFullscreen());
        QVERIFY(screen->fullscreen());
        QVERIFY(f.windowFullScreen);
        test::finish(screen->dismiss()); // leaves full screen, stays open
        QVERIFY(!f.windowFullScreen);
        QVERIFY(!screen->fullscreen());
        QCOMPARE(closing.count(), 0);
        test::finish(screen->dismiss());
        QCOMPARE(closing.count(), 1);
    }

    // The screen must undo only the full screen it asked for itself, and leave alone a window that
    // was already in that state.
    void closingLeavesFullScreenOnlyWhenItEnteredIt() {
        Fixture f;
        {
            auto screen = f.open(f.movie());
            test::finish(screen->toggleFullscreen());
            screen->close();
            QVERIFY(screen->closed());
            // The engine is gone as soon as close() returns, while the screen object still exists.
            QVERIFY(!screen->player()->engine());
        }
        // Checked after the screen is destroyed as well, so leaving full screen a second time on
        // destruction would show as a third entry.
        QCOMPARE(f.fullScreenChanges, (QList<bool>{true, false}));
        f.fullScreenChanges.clear();
        f.windowFullScreen = true; // full screen, but not by the screen's doing
        {
            auto screen = f.open(f.movie());
            screen->close();
        }
        QVERIFY(f.fullScreenChanges.isEmpty());
        QVERIFY(f.windowFullScreen);
    }

    void closingSavesTheProgress() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openStill(movie);
        QVERIFY(started(*screen));
        screen->seekTo(12);
        QVERIFY(at(*screen, 12));
        // Destroying the screen, without calling close() first, is enough to save. The write may
        // end after the screen is gone, hence the wait on the fixture's store.
        screen.reset();
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 12; }, 5000));
    }

    // Hidden alone lets playback run on, Suspended pauses it, and coming back to Active does not
    // start it again: that is left to the user.
    void goingToTheBackgroundPauses() {
        Fixture f;
        auto screen = f.open(f.movie());
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        // After each change, the engine has carried out whatever the screen asked of it.
        screen->applicationStateChanged(Qt::ApplicationHidden);
        // Without this, "no" could be read before a wrongly sent pause had reached the engine.
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("no"));
        QVERIFY(screen->playing());
        screen->applicationStateChanged(Qt::ApplicationSuspended);
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("yes"));
        // Waits because the screen's own state may follow the engine's with a delay.
        QVERIFY(QTest::qWaitFor([&] { return !screen->playing(); }, 5000));
        screen->applicationStateChanged(Qt::ApplicationActive);
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("yes"));
        QVERIFY(!screen->playing());
    }

    // The sanitizer build's leak check covers what these leave behind.
    void openAndCloseFiftyTimes() {
        Fixture f;
        // One Fixture serves all rounds, and each screen is destroyed at the end of its round.
        // Even rounds close a started player, odd ones a player that may still be opening.
        for (int round = 0; round < 50; ++round) {
            auto screen = f.open(f.movie());
            if (round % 2 == 0) QVERIFY(started(*screen)); // and the others close mid-open
        }
    }
};

// Runs on a QCoreApplication, which needs no display but still supplies the event handling that
// the waits and queued signals depend on.
QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
