#include "fakefullscreen.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "playbackcontroller.h"
#include "state/appstate.h"
#include "testmedia.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <mpv/client.h>

using namespace jel;
using namespace std::chrono_literals;

namespace {

constexpr qint64 second = 1'000'000;

// An engine property, read straight from the engine.
QByteArray engineProperty(const PlaybackController &screen, const char *name) {
    char *value = mpv_get_property_string(screen.player()->engine().get(), name);
    const QByteArray text(value);
    mpv_free(value);
    return text;
}
void setEngine(const PlaybackController &screen, const char *name, const char *value) {
    mpv_set_property_string(screen.player()->engine().get(), name, value);
}

// Media on a loopback server, an application state over memory stores, and screens opened on
// them with a player that draws and sounds nothing.
struct Fixture {
    test::FakeProvider server;
    test::MemoryApp stores;
    AppState app{stores.stores()};
    bool windowFullScreen = false;
    QList<bool> fullScreenChanges;

    // `start`: initialise the state at once; otherwise the test seeds its stores and calls
    // start() itself.
    explicit Fixture(bool start = true) {
        // Matroska, where the tracks keep their titles.
        server.serveMedia(QStringLiteral("/movie.mkv"),
                          test::TestMedia::movie(60, test::TestMedia::Container::Matroska),
                          "video/x-matroska");
        for (const QString &channel :
             {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            server.serveMedia(QStringLiteral("/live/%1.ts").arg(channel),
                              test::TestMedia::channel(10));
        if (start) this->start();
    }
    void start() { test::finish(app.initialize()); }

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
                                             bool resume = true,
                                             const QString &audio = QStringLiteral("null")) {
        if (lineup.isEmpty()) lineup = {first};
        return std::make_unique<PlaybackController>(
            PlaybackController::Opening{&app, first, lineup, resume},
            MpvPlayer::Options{QStringLiteral("null"), audio},
            std::make_unique<test::FakeFullScreen>(&windowFullScreen, &fullScreenChanges));
    }
    // Opens `first` with the engine paused, so the position moves only when the test seeks.
    std::unique_ptr<PlaybackController> openPaused(const MediaItem &first, bool resume = true) {
        auto screen = open(first, {}, resume);
        // The screen's first load waits for the engine's reply to a stop, so this comes first.
        setEngine(*screen, "pause", "yes");
        return screen;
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
    // The seconds of `saved` in each progress write, in the order written.
    [[nodiscard]] QList<qint64> savedHistory(const MediaItem &saved) const {
        QList<qint64> history;
        for (const auto &[key, value] : stores.preferences->writes)
            if (key == u"progress")
                history.append(QJsonDocument::fromJson(value.toString().toUtf8())
                                   .object()
                                   .value(saved.id())
                                   .toObject()
                                   .value(QStringLiteral("seconds"))
                                   .toInteger());
        return history;
    }
    [[nodiscard]] int requestsFor(const QString &path) const {
        return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
                                 [&path](const test::Request &r) { return r.path == path; }));
    }
};

// Waits until the engine has carried out every request the screen sent it so far: its
// requests run in the order sent, so the reply to a later one comes after them.
void settle(PlaybackController &screen) {
    test::finish(screen.player()->setVolume(screen.player()->volume()));
}

// Waits until the screen has opened its item and the engine knows its length.
bool started(const PlaybackController &screen) {
    return QTest::qWaitFor([&] { return !screen.opening() && screen.length() > 0; }, 10000);
}

bool at(const PlaybackController &screen, qint64 seconds) {
    return QTest::qWaitFor([&] { return screen.position() / second == seconds; }, 10000);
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
        QString failure;
        [](MpvPlayer *player, QString url, bool *loaded, QString *failure) -> QCoro::Task<> {
            try {
                co_await player->open(url, {});
            } catch (const PlayerError &error) {
                *failure = QString::fromUtf8(error.what());
            }
            *loaded = true;
        }(&player, f.server.base() + "/movie.mkv", &loaded, &failure);
        // Held: an engine round trip later, nothing has been asked for.
        test::finish(player.setVolume(50));
        QVERIFY(!loaded);
        QCOMPARE(f.requestsFor(QStringLiteral("/movie.mkv")), 0);
        player.rendererReady();
        QVERIFY(QTest::qWaitFor([&] { return loaded; }, 10000));
        QCOMPARE(failure, QString());
        QVERIFY(QTest::qWaitFor([&] { return f.requestsFor(QStringLiteral("/movie.mkv")) > 0; },
                                10000));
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
        auto screen = f.openPaused(movie, resume);
        QVERIFY(started(*screen));
        // The resume seek, if any, is asked for with the length; once the engine has carried
        // it out, its position is final.
        settle(*screen);
        QCOMPARE(qint64(engineProperty(*screen, "time-pos").toDouble()), position);
        QVERIFY(at(*screen, position));
        QCOMPARE(screen->resumeAt().value_or(-second) / second, resumeAt);
    }

    void liveIsNeverResumed() {
        // `record` stores nothing for live items, so the position is in the store before start.
        Fixture f(false);
        const MediaItem channel = f.channel(QStringLiteral("one"));
        const WatchProgress stored{20, 0, QDateTime::currentDateTime()};
        f.stores.preferences->values.insert(
            QStringLiteral("progress"),
            QString::fromUtf8("{\"" + channel.id().toUtf8() + "\":" + stored.toJson() + '}'));
        f.start();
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
        auto screen = f.openPaused(movie);
        QVERIFY(started(*screen));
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
        // One write per save, no more: 14, 29, 44 and 20, then the one of closing, which the
        // store writes after every save started before it.
        screen.reset();
        QVERIFY(QTest::qWaitFor([&] { return f.savedHistory(movie).size() >= 5; }, 5000));
        QCOMPARE(f.savedHistory(movie), (QList<qint64>{14, 29, 44, 20, 20}));
    }

    void retrySavesFirstAndResumes() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openPaused(movie);
        QVERIFY(started(*screen));
        // 14 is saved on the way; 25 is too close to it for a periodic save.
        for (const int target : {14, 25}) {
            screen->seekTo(target);
            QVERIFY(at(*screen, target));
        }
        QVERIFY(QTest::qWaitFor([&] { return f.stores.preferences->pending == 0; }, 5000));
        QCOMPARE(f.savedSeconds(movie), 14);

        // A slow store: the media is asked for again only once the save has ended.
        f.stores.preferences->behaviour.writeDelay = [](const QString &, const QVariant &) {
            return 150ms;
        };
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
        QCOMPARE(requestsWhenSaved, requestsBefore);
        QVERIFY(f.requestsFor(QStringLiteral("/movie.mkv")) > requestsBefore);
        QCOMPARE(screen->resumeAt(), std::nullopt); // sought, once the length was known
        QVERIFY(at(*screen, 25));
        // The save of closing ends after this test's locals have gone.
        f.stores.preferences->behaviour = {};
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
        // It stays once the engine has given up on the media, and through later reports.
        QVERIFY(QTest::qWaitFor([&] { return engineProperty(*screen, "idle-active") == "yes"; },
                                10000));
        screen->setVolume(50);
        QVERIFY(QTest::qWaitFor([&] { return screen->volume() == 50; }, 5000));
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

    void choosingTracks() {
        Fixture f;
        auto screen = f.openPaused(f.movie());
        QVERIFY(started(*screen));
        QVERIFY(QTest::qWaitFor([&] { return screen->trackOptions(true).size() == 4; }, 10000));
        const auto idOf = [&](bool subtitles, const QString &label) {
            for (const QVariant &option : screen->trackOptions(subtitles))
                if (option.toMap().value(QStringLiteral("label")) == label)
                    return option.toMap().value(QStringLiteral("id")).toString();
            return QString();
        };
        const auto chosen = [&](bool subtitles, const QString &label) {
            const QString id = idOf(subtitles, label);
            screen->chooseTrack(subtitles, id);
            return QTest::qWaitFor(
                [&] { return engineProperty(*screen, subtitles ? "sid" : "aid") == id; }, 5000);
        };
        QVERIFY(chosen(false, QStringLiteral("fra")));
        QVERIFY(chosen(false, QStringLiteral("English")));
        QVERIFY(chosen(true, QStringLiteral("Off")));
        QCOMPARE(idOf(true, QStringLiteral("Off")), QStringLiteral("no"));
        QVERIFY(chosen(true, QStringLiteral("English CC")));
        QVERIFY(chosen(true, QStringLiteral("Off")));
    }

    void aStallShowsTheSpinnerUntilDataFlows() {
        Fixture f;
        const QByteArray media = test::TestMedia::movie(20, test::TestMedia::Container::Matroska);
        auto flowing = std::make_shared<test::Gate>();
        test::Response stalling;
        stalling.body = media;
        stalling.contentType = "video/x-matroska";
        stalling.stallAfterBytes = media.size() / 4; // some 2 seconds of pictures
        stalling.resume = flowing;
        f.server.route(QStringLiteral("/stalling.mkv"), stalling);
        auto screen = f.open(test::mediaItem(
            QStringLiteral("Stalling"), f.server.base() + "/stalling.mkv", ContentKind::movie));
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= second; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return screen->busy(); }, 10000));
        QVERIFY(screen->buffering());
        QCOMPARE(screen->failure(), QString());
        const qint64 stalledAt = screen->position();
        flowing->open();
        QVERIFY(QTest::qWaitFor([&] { return !screen->busy(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return screen->position() > stalledAt; }, 10000));
        QCOMPARE(screen->failure(), QString());
    }

    void anEngineErrorThatIsNoFailureRaisesNothing() {
        // A sound output that cannot open: the engine logs an error, then plays without sound.
        Fixture f;
        QTemporaryDir folder;
        auto screen = f.open(f.movie(), {}, true, QStringLiteral("pcm"));
        setEngine(*screen, "ao-pcm-file", qPrintable(folder.filePath(QStringLiteral("no/x.wav"))));
        // The engine's log, read on a client of the test's own.
        const std::unique_ptr<mpv_handle, void (*)(mpv_handle *)> watcher(
            mpv_create_client(screen->player()->engine().get(), "watcher"), mpv_destroy);
        mpv_request_log_messages(watcher.get(), "error");
        QByteArray line;
        QVERIFY(QTest::qWaitFor(
            [&] {
                while (const mpv_event *event = mpv_wait_event(watcher.get(), 0)) {
                    if (event->event_id == MPV_EVENT_NONE) break;
                    if (event->event_id != MPV_EVENT_LOG_MESSAGE) continue;
                    const auto *message = static_cast<mpv_event_log_message *>(event->data);
                    if (qstrcmp(message->prefix, "ao/pcm") == 0) line = message->text;
                }
                return !line.isEmpty();
            },
            10000));
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= 2 * second; }, 10000));
        QVERIFY(screen->playing());
        QCOMPARE(screen->failure(), QString());
    }

    void theHeartSavesTheFavorite() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.openPaused(movie);
        QVERIFY(started(*screen));
        settle(*screen);
        QList<bool> shown; // what the heart shows each time the screen asks for a redraw
        connect(screen.get(), &PlaybackController::changed, screen.get(),
                [&] { shown.append(screen->favorite()); });
        const auto saved = [&] {
            return f.stores.preferences->values.value(QStringLiteral("favorites"))
                .toStringList()
                .contains(movie.id());
        };
        QVERIFY(!screen->favorite());
        screen->toggleFavorite();
        QVERIFY(QTest::qWaitFor([&] { return saved() && shown.endsWith(true); }, 5000));
        QVERIFY(f.app.isFavorite(movie.id()));
        screen->toggleFavorite();
        QVERIFY(QTest::qWaitFor([&] { return !saved() && shown.endsWith(false); }, 5000));
        QVERIFY(!screen->favorite());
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
        auto screen = f.openPaused(f.movie());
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
        auto screen = f.openPaused(movie);
        QVERIFY(started(*screen));
        screen->seekTo(12);
        QVERIFY(at(*screen, 12));
        screen.reset();
        QVERIFY(QTest::qWaitFor([&] { return f.savedSeconds(movie) == 12; }, 5000));
    }

    void goingToTheBackgroundPauses() {
        Fixture f;
        auto screen = f.open(f.movie());
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        // After each change, the engine has carried out whatever the screen asked of it.
        screen->applicationStateChanged(Qt::ApplicationHidden);
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("no"));
        QVERIFY(screen->playing());
        screen->applicationStateChanged(Qt::ApplicationSuspended);
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("yes"));
        QVERIFY(QTest::qWaitFor([&] { return !screen->playing(); }, 5000));
        screen->applicationStateChanged(Qt::ApplicationActive);
        settle(*screen);
        QCOMPARE(engineProperty(*screen, "pause"), QByteArray("yes"));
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
