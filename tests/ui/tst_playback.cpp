#include "fakefullscreen.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "playbackcontroller.h"
#include "state/appstate.h"
#include "testmedia.h"

#include <QSignalSpy>
#include <QTest>

using namespace jel;
using namespace std::chrono_literals;

namespace {

constexpr qint64 second = 1'000'000;

// Media on a loopback server, an application state over memory stores, and screens opened on
// them with a player that draws and sounds nothing.
struct Fixture {
    test::FakeProvider server;
    test::MemoryApp stores;
    AppState app{stores.stores()};
    bool windowFullScreen = false;
    QList<bool> fullScreenChanges;

    Fixture() {
        // Matroska, where the tracks keep their titles.
        server.serveMedia(QStringLiteral("/movie.mkv"),
                          test::TestMedia::movie(60, test::TestMedia::Container::Matroska),
                          "video/x-matroska");
        for (const QString channel :
             {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            server.serveMedia(QStringLiteral("/live/%1.ts").arg(channel),
                              test::TestMedia::channel(10));
        test::finish(app.initialize());
    }

    [[nodiscard]] MediaItem movie(HttpHeaders headers = {}) const {
        return test::mediaItem(QStringLiteral("Test movie"), server.base() + "/movie.mkv",
                               ContentKind::movie, QStringLiteral("Tests"), std::move(headers));
    }
    [[nodiscard]] MediaItem channel(const QString &name) const {
        return test::mediaItem(name, server.base() + "/live/" + name + ".ts", ContentKind::live);
    }
    [[nodiscard]] QList<MediaItem> channels() const {
        return {channel(QStringLiteral("one")), channel(QStringLiteral("two")),
                channel(QStringLiteral("three"))};
    }

    std::unique_ptr<PlaybackController> open(const MediaItem &first, QList<MediaItem> lineup = {},
                                             bool resume = true) {
        if (lineup.isEmpty()) lineup = {first};
        return std::make_unique<PlaybackController>(
            PlaybackController::Opening{&app, first, lineup, resume},
            MpvPlayer::Options{QStringLiteral("null"), QStringLiteral("null")},
            std::make_unique<test::FakeFullScreen>(&windowFullScreen, &fullScreenChanges));
    }

    // The progress entries written to the store so far.
    [[nodiscard]] int progressWrites() const {
        return int(std::count_if(stores.preferences->writes.cbegin(),
                                 stores.preferences->writes.cend(),
                                 [](const auto &write) { return write.first == u"progress"; }));
    }
    [[nodiscard]] qint64 savedSeconds(const MediaItem &saved) const {
        return app.progress().value(saved.id()).seconds;
    }
    [[nodiscard]] int requestsFor(const QString &path) const {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&path](const test::Request &r) { return r.path == path; }));
    }
};

// Waits until the screen has opened its item and the engine knows its length.
bool started(const PlaybackController &screen) {
    return QTest::qWaitFor([&] { return !screen.opening() && screen.length() > 0; }, 10000);
}

bool at(const PlaybackController &screen, qint64 seconds) {
    return QTest::qWaitFor([&] { return screen.position() / second == seconds; }, 10000);
}

// Stops the clock: paused, the position only moves when the test seeks.
bool paused(PlaybackController &screen) {
    if (!QTest::qWaitFor([&] { return screen.playing(); }, 10000)) return false;
    screen.playOrPause();
    return QTest::qWaitFor([&] { return !screen.playing(); }, 10000);
}

} // namespace

class TestPlayback : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg makes the test media");
    }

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
        QTEST(PlaybackController::seekTarget(position, 60 * second + 400'000, direction), "target");
    }

    void opensTheMovieWithItsHeadersAndTracks() {
        Fixture f;
        auto screen = f.open(f.movie({{QStringLiteral("X-Token"), QStringLiteral("a, b")},
                                      {QStringLiteral("Referer"), QStringLiteral("http://x/")}}));
        QVERIFY(screen->opening());
        QVERIFY(started(*screen));
        QCOMPARE(screen->lengthSeconds(), 60);
        QVERIFY(screen->seekable());
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        QCOMPARE(screen->failure(), QString());
        // Every request for the media carries the item's headers, commas and all.
        const auto requests = f.server.requests();
        QVERIFY(f.requestsFor(QStringLiteral("/movie.mkv")) > 0);
        for (const test::Request &request : requests) {
            QCOMPARE(request.headers.value("x-token"), QByteArray("a, b"));
            QCOMPARE(request.headers.value("referer"), QByteArray("http://x/"));
        }

        const auto labels = [&](bool subtitles) {
            QStringList out;
            for (const QVariant &option : screen->trackOptions(subtitles))
                out.append(option.toMap().value(QStringLiteral("label")).toString());
            return out;
        };
        QCOMPARE(labels(false), (QStringList{"Automatic", "Track no", "English", "fra"}));
        QCOMPARE(labels(true), (QStringList{"Off", "Automatic", "Track no", "English CC"}));
    }

    void firstLoadWaitsForTheRenderer() {
        Fixture f;
        MpvPlayer player({QStringLiteral("libmpv"), QStringLiteral("null")});
        bool loaded = false;
        [](MpvPlayer *player, QString url, bool *loaded) -> QCoro::Task<> {
            try {
                co_await player->open(url, {});
            } catch (...) {
            }
            *loaded = true;
        }(&player, f.server.base() + "/movie.mkv", &loaded);
        QTest::qWait(300);
        QVERIFY(!loaded);
        QCOMPARE(f.requestsFor(QStringLiteral("/movie.mkv")), 0);
        player.rendererReady();
        QVERIFY(QTest::qWaitFor([&] { return loaded; }, 10000));
    }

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
        if (stored > 0)
            test::finish(
                f.app.record(movie, std::chrono::seconds(stored), std::chrono::seconds(duration)));
        auto screen = f.open(movie, {}, resume);
        QVERIFY(started(*screen));
        QVERIFY(paused(*screen));
        QVERIFY(at(*screen, position));
        QCOMPARE(screen->resumeAt().value_or(-second) / second, resumeAt);
    }

    void liveIsNeverResumed() {
        Fixture f;
        const MediaItem channel = f.channel(QStringLiteral("one"));
        f.app.record(channel, 20s, 0s); // ignored for live items
        auto screen = f.open(channel, f.channels());
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        QVERIFY(!screen->resumeAt());
        QVERIFY(!screen->seekable());
        QCOMPARE(screen->subtitle(), QStringLiteral("LIVE · Tests"));
    }

    void savesEveryFifteenSeconds() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.open(movie);
        QVERIFY(started(*screen));
        QVERIFY(paused(*screen));
        const int before = f.progressWrites();
        const auto seekTo = [&](int target) {
            screen->seekTo(target);
            return at(*screen, target);
        };
        QVERIFY(seekTo(14));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 14; }, 5000));
        QCOMPARE(screen->savedSecond(), 14);
        QVERIFY(seekTo(28));
        QVERIFY(seekTo(29));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 29; }, 5000));
        QVERIFY(seekTo(44));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 44; }, 5000));
        // A seek back by 15 seconds or more saves at once.
        QVERIFY(seekTo(20));
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 20; }, 5000));
        // One write per save, no more: 14, 29, 44 and 20.
        QVERIFY(QTest::qWaitFor([&] { return f.progressWrites() - before == 4; }, 5000));
        QTest::qWait(100);
        QCOMPARE(f.progressWrites() - before, 4);
    }

    void retrySavesFirstAndResumes() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.open(movie);
        QVERIFY(started(*screen));
        QVERIFY(paused(*screen));
        screen->seekTo(25);
        QVERIFY(at(*screen, 25));
        screen->retry();
        QVERIFY(screen->opening());
        QCOMPARE(f.savedSeconds(movie), 25); // saved before anything else
        QVERIFY(started(*screen));
        QVERIFY(QTest::qWaitFor([&] { return screen->position() / second >= 25; }, 10000));
    }

    void anEngineErrorStaysUntilTheNextOpen() {
        Fixture f;
        const MediaItem missing = test::mediaItem(
            QStringLiteral("Gone"), f.server.base() + "/missing.ts", ContentKind::live);
        auto screen = f.open(missing);
        const QString notice =
            QStringLiteral("This stream could not play. Try again or choose another channel.");
        QVERIFY(QTest::qWaitFor([&] { return screen->failure() == notice; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        QVERIFY(!screen->busy());
        QTest::qWait(200);
        QCOMPARE(screen->failure(), notice);
        // The next open clears it, and the engine sets it again.
        QStringList failures;
        connect(screen.get(), &PlaybackController::changed, screen.get(),
                [&] { failures.append(screen->failure()); });
        screen->retry();
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening() && screen->failure() == notice; },
                                10000));
        QVERIFY(failures.contains(QString()));
    }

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
        screen->step(1);
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        QCOMPARE(screen->title(), QStringLiteral("three"));
    }

    void aLineupOfOneDoesNotStep() {
        Fixture f;
        const MediaItem only = f.channel(QStringLiteral("one"));
        auto screen = f.open(only, {only});
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening(); }, 10000));
        const int requests = f.requestsFor(QStringLiteral("/live/one.ts"));
        test::finish(screen->skip(1));
        test::finish(screen->skip(-1));
        QCOMPARE(screen->title(), QStringLiteral("one"));
        QCOMPARE(f.requestsFor(QStringLiteral("/live/one.ts")), requests);
    }

    void skipSeeksTenSeconds() {
        Fixture f;
        auto screen = f.open(f.movie());
        QVERIFY(started(*screen));
        QVERIFY(paused(*screen));
        screen->seekTo(6);
        QVERIFY(at(*screen, 6));
        test::finish(screen->skip(-1));
        QVERIFY(at(*screen, 0));
        screen->seekTo(20);
        QVERIFY(at(*screen, 20));
        test::finish(screen->skip(1));
        QVERIFY(at(*screen, 30));
    }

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

    void closingLeavesFullScreenOnlyWhenItEnteredIt() {
        Fixture f;
        {
            auto screen = f.open(f.movie());
            test::finish(screen->toggleFullscreen());
            screen->close();
            QVERIFY(screen->closed());
            QVERIFY(!screen->player()->engine());
        }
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
        auto screen = f.open(movie);
        QVERIFY(started(*screen));
        QVERIFY(paused(*screen));
        screen->seekTo(12);
        QVERIFY(at(*screen, 12));
        screen.reset();
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 12; }, 5000));
    }

    void goingToTheBackgroundPauses() {
        Fixture f;
        auto screen = f.open(f.movie());
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        screen->applicationStateChanged(Qt::ApplicationHidden);
        QTest::qWait(200);
        QVERIFY(screen->playing());
        screen->applicationStateChanged(Qt::ApplicationSuspended);
        QVERIFY(QTest::qWaitFor([&] { return !screen->playing(); }, 5000));
        screen->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(200);
        QVERIFY(!screen->playing());
    }

    // The sanitizer build's leak check covers what these leave behind.
    void openAndCloseFiftyTimes() {
        Fixture f;
        for (int round = 0; round < 50; ++round) {
            auto screen = f.open(f.movie());
            if (round % 2 == 0) QVERIFY(started(*screen)); // and the others close mid-open
        }
    }
};

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
