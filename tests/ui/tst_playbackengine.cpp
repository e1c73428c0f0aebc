#include "hlschannel.h"
#include "livefeed.h"
#include "playbackfixture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeZone>
#include <tuple>

using namespace jel;
using namespace jel::test;
using namespace std::chrono_literals;

// What libmpv reports reaching the playback screen: loads, headers and tracks, stalls and
// errors, fatal or not.
class TestPlaybackEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg makes the test media");
    }

    void opensTheMovieWithItsHeaders() {
        Fixture f;
        auto screen = f.open(f.movie({{QStringLiteral("X-Token"), QStringLiteral("a, b")},
                                      {QStringLiteral("X-Path"), QStringLiteral("C:\\tv\\a,b")},
                                      {QStringLiteral("X-Folder"), QStringLiteral("C:\\tv\\")},
                                      {QStringLiteral("Referer"), QStringLiteral("http://x/")}}));
        QVERIFY(screen->opening());
        QVERIFY(started(*screen));
        QCOMPARE(screen->lengthSeconds(), 60);
        QVERIFY(screen->seekable());
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        QCOMPARE(screen->failure(), QString());
        // Every request for the media carries the item's headers, commas, backslashes and all.
        const auto requests = f.server.requests();
        QVERIFY(f.requestsFor(QStringLiteral("/movie.mkv")) > 0);
        for (const test::Request &request : requests) {
            QCOMPARE(request.headers.value("x-token"), QByteArray("a, b"));
            QCOMPARE(request.headers.value("x-path"), QByteArray("C:\\tv\\a,b"));
            // A value that ends in a backslash keeps the next header apart.
            QCOMPARE(request.headers.value("x-folder"), QByteArray("C:\\tv\\"));
            QCOMPARE(request.headers.value("referer"), QByteArray("http://x/"));
        }
    }

    // The dialog lists the file's own tracks, subtitles after one "Off", and checks the one
    // the engine plays or shows.
    void theTrackListsMarkWhatPlays_data() {
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<QByteArray>("engineTrack");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("checked");

        QTest::newRow("audio: the first")
            << false << QByteArray("1") << QStringList{"English *", "French"} << "English *";
        QTest::newRow("audio: the second")
            << false << QByteArray("2") << QStringList{"English", "French *"} << "French *";
        QTest::newRow("subtitles: shown")
            << true << QByteArray("1") << QStringList{"Off", "English CC *"} << "English CC *";
        QTest::newRow("subtitles: off")
            << true << QByteArray("no") << QStringList{"Off *", "English CC"} << "Off *";
    }
    void theTrackListsMarkWhatPlays() {
        QFETCH(bool, subtitles);
        QFETCH(QByteArray, engineTrack);
        QFETCH(QStringList, entries);
        QFETCH(QString, checked);
        Fixture f;
        auto screen = f.openStill(f.movie());
        QVERIFY(started(*screen));
        setEngine(*screen, subtitles ? "sid" : "aid", engineTrack.constData());
        QVERIFY(
            QTest::qWaitFor([&] { return trackEntries(*screen, subtitles) == entries; }, 10000));
        // The keyboard starts on the checked entry.
        QCOMPARE(screen->currentTrackOption(subtitles), int(entries.indexOf(checked)));
    }

    void firstLoadWaitsForTheRenderer() {
        Fixture f;
        MpvPlayer player({QStringLiteral("libmpv"), QStringLiteral("null"), {}});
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

    // A video output that cannot draw fails the loads held for it and the ones after, until
    // it is ready after all.
    void aVideoOutputThatCannotDrawFailsTheLoads() {
        Fixture f;
        MpvPlayer player({QStringLiteral("libmpv"), QStringLiteral("null"), {}});
        const QString url = f.server.base() + "/movie.mkv";
        QCoro::Task<> held = player.open(url, {});
        player.rendererFailed();
        const QString cannotDraw = QStringLiteral("The video output cannot draw.");
        QCOMPARE(test::finish(std::move(held)).error, cannotDraw);
        QCOMPARE(test::finish(player.open(url, {})).error, cannotDraw);
        QCOMPARE(f.requestsFor(QStringLiteral("/movie.mkv")), 0);
        player.rendererReady();
        player.rendererFailed(); // news that came too late
        QCOMPARE(test::finish(player.open(url, {})).error, QString());
        QVERIFY(QTest::qWaitFor([&] { return f.requestsFor(QStringLiteral("/movie.mkv")) > 0; },
                                10000));
    }

    // A screen whose video output never gets ready to draw ends in the failure panel, from
    // which Retry tries again.
    void aVideoOutputThatNeverDrawsEndsInThePanel() {
        Fixture f;
        PlaybackController screen(
            {&f.app, f.movie(), {f.movie()}, true, 300ms},
            {QStringLiteral("libmpv"), QStringLiteral("null"), {}},
            std::make_unique<test::FakeFullScreen>(&f.windowFullScreen, &f.fullScreenChanges));
        const QString notice =
            QStringLiteral("This stream could not play. Try again or choose another channel.");
        QVERIFY(QTest::qWaitFor([&] { return screen.failure() == notice; }, 10000));
        QVERIFY(!screen.opening());
        QVERIFY(!screen.busy());
        QStringList failures;
        connect(&screen, &PlaybackController::changed, this,
                [&] { failures.append(screen.failure()); });
        screen.retry();
        QVERIFY(QTest::qWaitFor([&] { return !screen.opening(); }, 10000));
        QCOMPARE(screen.failure(), notice);
        QVERIFY(failures.contains(QString()));
        QCOMPARE(f.requestsFor(QStringLiteral("/movie.mkv")), 0);
    }

    // Closing the screen ends sound and downloads at once, though the video output may hold
    // on to the engine a while longer.
    void closingStopsTheEngineAtOnce() {
        Fixture f;
        auto screen = f.open(f.channel(QStringLiteral("one")));
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        const EngineHandle heldByTheOutput = screen->player()->engine();
        screen->close();
        const auto idle = [&] {
            char *value = mpv_get_property_string(heldByTheOutput.get(), "idle-active");
            const bool yes = qstrcmp(value, "yes") == 0;
            mpv_free(value);
            return yes;
        };
        QVERIFY(QTest::qWaitFor(idle, 5000));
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

    // Every open plays, even after a pause: the next channel, and Retry.
    void openingAlwaysPlays() {
        Fixture f;
        auto screen = f.open(f.channel(QStringLiteral("one")), f.channels());
        const auto pause = [&] {
            screen->playOrPause();
            return QTest::qWaitFor([&] { return !screen->playing(); }, 5000);
        };
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        QVERIFY(pause());
        screen->step(1);
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->title() == u"two" && !screen->opening() && screen->playing(); },
            10000));
        QVERIFY(pause());
        screen->retry();
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening() && screen->playing(); }, 10000));
    }

    // What providers serve when things go wrong: each ends in the failure panel, never in a
    // frozen picture or an endless spinner, and Retry plays once the server is right again.
    // A redirect to the media is no fault.
    void streamFaultsAreReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("fails");
        QTest::newRow("live stream cut, then not found") << "cut" << true << true;
        QTest::newRow("movie cut") << "cut" << false << true;
        QTest::newRow("stall that never recovers") << "stall" << false << true;
        QTest::newRow("not found") << "404" << true << true;
        QTest::newRow("forbidden") << "403" << true << true;
        QTest::newRow("connection refused") << "refused" << true << true;
        QTest::newRow("a web page") << "html" << true << true;
        QTest::newRow("redirect") << "redirect" << true << false;
    }
    void streamFaultsAreReported() {
        QFETCH(QString, fault);
        QFETCH(bool, live);
        QFETCH(bool, fails);
        Fixture f;
        f.stallLimit = 1500ms;
        const QByteArray media =
            live ? test::TestMedia::channel(10)
                 : test::TestMedia::movie(20, test::TestMedia::Container::Matroska);
        test::Response good;
        good.body = media;
        test::Response served = good;
        if (fault == u"cut") {
            served.stallAfterBytes = media.size() / 3;
            served.closeAfterStall = true;
        } else if (fault == u"stall") {
            served.stallAfterBytes = media.size() / 4;
        } else if (fault == u"404" || fault == u"403") {
            served = {};
            served.status = fault.toInt();
        } else if (fault == u"html") {
            served = {};
            served.body = "<!DOCTYPE html><html><body>Account expired</body></html>";
            served.contentType = "text/html";
        } else if (fault == u"redirect") {
            served = {};
            served.status = 302;
            served.headers = {{"Location", "/live/one.ts"}};
        }
        const QString path = QStringLiteral("/fault");
        // A live stream is opened again when it drops: the server refuses it from then on.
        f.server.route(
            path, [served, live, cut = fault == u"cut", asked = 0](const test::Request &) mutable {
                if (live && cut && asked++ > 0) {
                    test::Response gone;
                    gone.status = 404;
                    return gone;
                }
                return served;
            });
        // Port 1 of the loopback address, where nothing listens.
        const QString address = fault == u"refused" ? QStringLiteral("http://127.0.0.1:1/live.ts")
                                                    : f.server.base() + path;
        const MediaItem item = test::mediaItem(QStringLiteral("Faulty"), address,
                                               live ? ContentKind::live : ContentKind::movie);
        auto screen = f.open(item);
        // Quicker than real time, so a cut stream runs out of pictures soon.
        setEngine(*screen, "speed", "8");
        const QString notice =
            QStringLiteral("This stream could not play. Try again or choose another channel.");
        if (!fails) {
            QVERIFY(QTest::qWaitFor([&] { return screen->position() >= 2 * second; }, 10000));
            QCOMPARE(screen->failure(), QString());
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return screen->failure() == notice; }, 15000));
        QVERIFY(!screen->busy());

        if (fault == u"refused") return;
        f.server.route(path, good);
        screen->retry();
        QVERIFY(QTest::qWaitFor([&] { return !screen->opening() && screen->playing(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= 2 * second; }, 10000));
        QCOMPARE(screen->failure(), QString());
    }

    // A broadcast's damaged packets are passed over: the engine says so, and the stream plays
    // on with no failure.
    void damagedPacketsPlayOn() {
        Fixture f;
        QByteArray media = test::TestMedia::channel(12);
        // Garbles the audio of three packets after 8 s (the audio's packet identifier is 0x101).
        int garbled = 0;
        for (qsizetype at = media.size() * 2 / 3 / 188 * 188;
             at + 188 <= media.size() && garbled < 3; at += 188) {
            const int pid = ((uchar(media[at + 1]) & 0x1f) << 8) | uchar(media[at + 2]);
            if (pid != 0x101 || (uchar(media[at + 1]) & 0x40)) continue;
            for (int b = 4; b < 188; ++b)
                media[at + b] = char((b * 37 + garbled * 11) & 0xff);
            ++garbled;
        }
        QCOMPARE(garbled, 3);
        f.server.serveMedia(QStringLiteral("/damaged.ts"), media);
        auto screen = f.open(test::mediaItem(QStringLiteral("Damaged"),
                                             f.server.base() + "/damaged.ts", ContentKind::movie));
        setEngine(*screen, "speed", "4");
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= 11 * second; }, 20000));
        QCOMPARE(screen->failure(), QString());
        QVERIFY2(!screen->player()->recentErrors().isEmpty(), "the damage went unnoticed");
    }

    // Frames flagged interlaced become a picture per field, progressive ones pass as they are;
    // D turns it off and says so.
    void interlacedBroadcastIsDeinterlaced_data() {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<double>("pictures"); // a second, after the filter
        QTest::newRow("576i") << true << 50.0;
        QTest::newRow("progressive") << false << 25.0;
    }
    void interlacedBroadcastIsDeinterlaced() {
        QFETCH(bool, interlaced);
        QFETCH(double, pictures);
        Fixture f;
        f.server.serveMedia(QStringLiteral("/broadcast.ts"),
                            test::TestMedia::broadcast(interlaced, 10));
        auto screen = f.open(test::mediaItem(
            QStringLiteral("Broadcast"), f.server.base() + "/broadcast.ts", ContentKind::movie));
        const auto rate = [&] {
            double fps = 0;
            mpv_get_property(screen->player()->engine().get(), "estimated-vf-fps",
                             MPV_FORMAT_DOUBLE, &fps);
            return fps;
        };
        const auto near = [&](double expected) {
            return QTest::qWaitFor([&] { return std::abs(rate() - expected) < 2; }, 8000);
        };
        QVERIFY2(near(pictures), qPrintable(QString::number(rate())));
        if (!interlaced) return;
        screen->toggleDeinterlacing();
        QCOMPARE(screen->notice(), QStringLiteral("Deinterlacing off"));
        QVERIFY2(near(25), qPrintable(QString::number(rate())));
        QCOMPARE(screen->failure(), QString());
    }

    // A radio station has sound and no picture; a channel has both.
    void radioIsAudioOnly() {
        Fixture f;
        f.server.serveMedia(QStringLiteral("/radio.aac"), test::TestMedia::radio(), "audio/aac");
        auto radio = f.open(test::mediaItem(QStringLiteral("Jazz FM Live"),
                                            f.server.base() + "/radio.aac", ContentKind::live));
        QVERIFY(QTest::qWaitFor([&] { return radio->audioOnly(); }, 10000));
        QCOMPARE(radio->initials(), QStringLiteral("JFL"));
        auto channel = f.open(f.channel(QStringLiteral("one")));
        QVERIFY(QTest::qWaitFor([&] { return channel->playing(); }, 10000));
        QVERIFY(!channel->audioOnly());
    }

    // A live stream whose connection drops every 3 s, or that goes silent for 17 s after
    // playing for a while, plays on with no failure.
    void liveBreaksAreMended_data() {
        QTest::addColumn<int>("dropAfter");
        QTest::addColumn<int>("stallFor");
        QTest::newRow("dropped every 3 s") << 3000 << 0;
        QTest::newRow("silent for 17 s") << 0 << 17000;
    }
    void liveBreaksAreMended() {
        QFETCH(int, dropAfter);
        QFETCH(int, stallFor);
        Fixture f;
        const test::LiveFeed feed(test::TestMedia::channel(60), 60);
        test::Response live;
        live.contentType = "video/mp2t";
        live.stream = feed.stream({.dropAfter = std::chrono::milliseconds(dropAfter),
                                   .stallAt = 8s,
                                   .stallFor = std::chrono::milliseconds(stallFor)});
        f.server.route(QStringLiteral("/live.ts"), live);
        auto screen = f.open(test::mediaItem(QStringLiteral("Breaking"),
                                             f.server.base() + "/live.ts", ContentKind::live));
        QVERIFY(QTest::qWaitFor([&] { return screen->playing(); }, 10000));
        // Nothing fails for 30 s, and at the end the picture still moves.
        QVERIFY(!QTest::qWaitFor([&] { return !screen->failure().isEmpty(); }, 30000));
        const qint64 reached = screen->position();
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= reached + second; }, 10000));
        QCOMPARE(screen->failure(), QString());
        if (dropAfter > 0) QVERIFY(f.requestsFor(QStringLiteral("/live.ts")) >= 5);
    }

    // An https stream plays only from a server whose certificate holds, and never follows a
    // redirect to plain http, where the name and password in its address would go in the clear.
    void httpsStreamsAreChecked_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<bool>("plays");
        QTest::newRow("trusted") << "loopback"
                                 << "" << true;
        QTest::newRow("another host's certificate") << "otherhost"
                                                    << "" << false;
        QTest::newRow("self-signed") << "selfsigned"
                                     << "" << false;
        QTest::newRow("redirect to https") << "loopback"
                                           << "https" << true;
        QTest::newRow("redirect to http") << "loopback"
                                          << "http" << false;
    }
    void httpsStreamsAreChecked() {
        QFETCH(QString, certificate);
        QFETCH(QString, redirect);
        QFETCH(bool, plays);
        Fixture f;
        test::FakeProvider secure(certificate);
        test::Response good;
        good.body = test::TestMedia::channel(10);
        const QString stream = QStringLiteral("/live/alice/S3cretPass/1.ts");
        secure.route(stream, good);
        f.server.route(stream, good);
        QString address = secure.base() + stream;
        if (!redirect.isEmpty()) {
            test::Response moved;
            moved.status = 302;
            const QString target = (redirect == u"http" ? f.server.base() : secure.base()) + stream;
            moved.headers = {{"Location", target.toUtf8()}};
            secure.route(QStringLiteral("/moved"), moved);
            address = secure.base() + QStringLiteral("/moved");
        }
        auto screen = f.open(test::mediaItem(QStringLiteral("Secure"), address, ContentKind::live));
        if (plays) {
            QVERIFY(QTest::qWaitFor([&] { return screen->position() >= second; }, 15000));
            QCOMPARE(screen->failure(), QString());
        } else {
            const QString notice =
                QStringLiteral("This stream could not play. Try again or choose another channel.");
            QVERIFY(QTest::qWaitFor([&] { return screen->failure() == notice; }, 15000));
            QCOMPARE(secure.requests().isEmpty(), redirect.isEmpty());
        }
        // The address with the password never went over plain http.
        QCOMPARE(f.requestsFor(stream), 0);
    }

    // An HLS programme plays with its length and seeks.
    void anHlsProgrammePlaysWithItsLength() {
        Fixture f;
        const test::HlsChannel hls(f.server, QStringLiteral("/hls"), test::TestMedia::segments(12));
        auto screen = f.open(
            test::mediaItem(QStringLiteral("Programme"), hls.programme(), ContentKind::movie));
        QVERIFY(started(*screen));
        QCOMPARE(screen->lengthSeconds(), 12);
        QVERIFY(screen->seekable());
        screen->seekTo(8);
        QVERIFY(QTest::qWaitFor([&] { return screen->position() >= 8 * second; }, 10000));
        QVERIFY(screen->playing());
        QCOMPARE(screen->failure(), QString());
    }

    // A live HLS channel plays on as its playlist moves on; once the playlist stops updating,
    // the picture runs out and the failure panel shows, and Retry plays once it moves again.
    void aLiveHlsPlaylistThatStopsUpdatingIsReported() {
        Fixture f;
        // Longer than the start of a live channel, which waits for segments that are not out yet.
        f.stallLimit = 4s;
        test::HlsChannel hls(f.server, QStringLiteral("/hls"), test::TestMedia::segments(40));
        auto screen =
            f.open(test::mediaItem(QStringLiteral("Live"), hls.live(), ContentKind::live));
        // Segment 5 is in no playlist of the first three seconds.
        QVERIFY(
            QTest::qWaitFor([&] { return f.requestsFor(QStringLiteral("/hls/5.ts")) > 0; }, 15000));
        QVERIFY(screen->playing());
        QCOMPARE(screen->failure(), QString());

        hls.freeze(true);
        const QString notice =
            QStringLiteral("This stream could not play. Try again or choose another channel.");
        // Opened again three times, each playing what the playlist still lists, to no avail.
        QVERIFY(QTest::qWaitFor([&] { return screen->failure() == notice; }, 60000));
        QVERIFY(!screen->busy());

        hls.freeze(false);
        const QString later = QStringLiteral("/hls/%1.ts").arg(hls.liveStart() + 3);
        screen->retry();
        QVERIFY(
            QTest::qWaitFor([&] { return f.requestsFor(later) > 0 && screen->playing(); }, 15000));
        QCOMPARE(screen->failure(), QString());
    }

    // What the engine says of media being replaced is no news of the media replacing it.
    void errorsOfReplacedMediaAreNotReported() {
        Fixture f;
        const auto held = std::make_shared<test::Gate>();
        test::Response missing;
        missing.status = 404;
        missing.gate = held;
        f.server.route(QStringLiteral("/held.ts"), missing);
        MpvPlayer player({QStringLiteral("null"), QStringLiteral("null"), {}});
        QStringList errors;
        connect(&player, &MpvPlayer::errorReported, this,
                [&errors](const QString &error) { errors.append(error); });
        QCoro::Task<> replaced = player.open(f.server.base() + "/held.ts", {});
        QVERIFY(
            QTest::qWaitFor([&] { return f.requestsFor(QStringLiteral("/held.ts")) > 0; }, 10000));
        QCoro::Task<> replacing = player.open(f.server.base() + "/live/one.ts", {});
        held->open(); // the 404 comes now, to a load already replaced
        test::finish(std::move(replacing));
        QVERIFY(QTest::qWaitFor([&] { return player.position() >= second; }, 10000));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'|')));
    }

    // A movie played to its end keeps its length and stands at its end; the last save records
    // it as finished, so it leaves "Continue watching".
    void aMovieThatEndsIsFinished() {
        Fixture f;
        const MediaItem movie = f.movie();
        auto screen = f.open(movie);
        QVERIFY(started(*screen));
        setEngine(*screen, "speed", "4");
        screen->seekTo(55);
        QVERIFY(QTest::qWaitFor([&] { return screen->player()->ended(); }, 15000));
        settle(*screen);
        QCOMPARE(screen->lengthSeconds(), 60);
        QCOMPARE(screen->positionSeconds(), 60);
        QVERIFY(screen->seekable());
        QCOMPARE(screen->failure(), QString());
        QVERIFY(!screen->busy());
        screen.reset();
        QVERIFY(QTest::qWaitFor([&] { return f.stores.preferences->pending == 0; }, 5000));
        const WatchProgress saved = f.app.progress().value(movie.id());
        QCOMPARE(saved.duration, 60);
        QVERIFY(saved.seconds >= 59);
        QVERIFY(!saved.resumable());
    }

    // A channel whose archive keeps three programmes of 8 s, then one on now; the archive
    // answers 404 for the third, "Lost". Ends with the guide loaded.
    static MediaItem archiveChannel(Fixture &f, qint64 now) {
        const auto time = [](qint64 seconds) {
            return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                       .toString(QStringLiteral("yyyyMMddHHmmss"))
                       .toUtf8() +
                   " +0000";
        };
        const qint64 first = now - 1000;
        QByteArray guide = "<tv>";
        for (const auto &[title, from, to] : {std::tuple{"First part", first, first + 8},
                                              {"Second part", first + 8, first + 16},
                                              {"Lost", first + 16, first + 24},
                                              {"On now", first + 24, now + 3600}})
            guide += "<programme channel=\"arc\" start=\"" + time(from) + "\" stop=\"" + time(to) +
                     "\"><title>" + title + "</title></programme>";
        f.server.route(QStringLiteral("/guide.xml"), FakeAccount::json(guide + "</tv>"));
        f.server.route(QStringLiteral("/archive/arc.ts"), [first](const Request &request) {
            const qint64 from = request.form(QStringLiteral("from")).toLongLong();
            const qint64 to = request.form(QStringLiteral("to")).toLongLong();
            if (from == first + 16 || to <= from) {
                Response missing;
                missing.status = 404;
                return missing;
            }
            // A programme longer than the clips of the tests sends its first 10 s.
            return FakeProvider::media(request,
                                       TestMedia::channel(int(std::min<qint64>(to - from, 10))));
        });
        Response playlist;
        playlist.body = "#EXTM3U url-tvg=\"" + f.server.base().toUtf8() +
                        "/guide.xml\"\n#EXTINF:-1 tvg-id=\"arc\" catchup=\"default\" "
                        "catchup-source=\"" +
                        f.server.base().toUtf8() +
                        "/archive/arc.ts?from={utc}&to={utcend}\",Archive one\n" +
                        f.server.base().toUtf8() + "/live/one.ts\n";
        f.server.route(QStringLiteral("/arc.m3u"), playlist);
        f.stores.save(
            {{QStringLiteral("Arc"), SourceKind::m3u, f.server.base() + "/arc.m3u", {}, {}, {}}});
        f.app.clock = [now] { return QDateTime::fromSecsSinceEpoch(now); };
        f.start();
        if (!QTest::qWaitFor([&] { return !f.app.guidePending(); }, 10000) ||
            f.app.items()->size() != 1)
            return {};
        return f.app.items()->at(0);
    }

    // Waits for the server to be asked for `path` (from `from`, when given).
    [[nodiscard]] static bool asked(const Fixture &f, const QString &path, qint64 from = -1) {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(f.server.requests().cbegin(), f.server.requests().cend(),
                                   [&](const Request &r) {
                                       return r.path == path &&
                                              (from < 0 ||
                                               r.form(QStringLiteral("from")).toLongLong() == from);
                                   });
            },
            10000);
    }

    // A programme of the archive plays like a film of its length: it seeks, gives way to the
    // next programme at its end, and that to the live stream when what follows is on now. The
    // programme on now starts over, and "Back to live" returns; none of it is kept to continue.
    void archiveProgrammesPlayOnToLive() {
        Fixture f(false);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const MediaItem channel = archiveChannel(f, now);
        QCOMPARE(channel.catchupKind(), CatchupKind::fullAddress);
        const std::optional<Programme> first = f.app.programmeAfter(channel, 0);
        QVERIFY(first);

        auto screen = f.replay(channel, *first);
        QVERIFY(started(*screen));
        QVERIFY(asked(f, "/archive/arc.ts", now - 1000));
        QVERIFY(screen->archive());
        QVERIFY(!screen->live());
        QVERIFY(screen->seekable());
        QVERIFY(!screen->restartable());
        QCOMPARE(screen->title(), QStringLiteral("First part"));
        QVERIFY(screen->subtitle().startsWith(QStringLiteral("Archive one · ")));
        QCOMPARE(screen->lengthSeconds(), 8);

        screen->seekTo(5);
        QVERIFY(QTest::qWaitFor([&] { return screen->positionSeconds() >= 5; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return screen->title() == u"Second part"; }, 15000));
        QVERIFY(screen->archive());
        QVERIFY(asked(f, "/archive/arc.ts", now - 992));

        // "Lost" follows, and the archive refuses it.
        QVERIFY(started(*screen));
        screen->seekTo(7);
        QVERIFY(QTest::qWaitFor([&] { return !screen->failure().isEmpty(); }, 15000));
        QCOMPARE(screen->title(), QStringLiteral("Lost"));
        QCOMPARE(screen->failure(),
                 QStringLiteral("This programme could not be played from the archive."));
        screen->backToLive();
        QVERIFY(QTest::qWaitFor([&] { return screen->live() && !screen->opening(); }, 10000));
        QCOMPARE(screen->failure(), QString());
        QCOMPARE(screen->title(), QStringLiteral("Archive one"));
        QVERIFY(asked(f, "/live/one.ts"));

        QVERIFY(screen->restartable());
        screen->startOver();
        QVERIFY(QTest::qWaitFor([&] { return screen->archive() && !screen->opening(); }, 10000));
        QCOMPARE(screen->title(), QStringLiteral("On now"));
        QVERIFY(asked(f, "/archive/arc.ts", now - 976));
        // The archive sends 10 s of it; the seek bar still spans the programme.
        QVERIFY(QTest::qWaitFor([&] { return screen->position() > 0; }, 10000));
        QCOMPARE(screen->lengthSeconds(), 3600 + 976);
        screen.reset();
        QVERIFY(f.app.progress().isEmpty());
    }

    void choosingTracks() {
        Fixture f;
        auto screen = f.openStill(f.movie());
        QVERIFY(started(*screen));
        QVERIFY(QTest::qWaitFor([&] { return screen->trackOptions(true).size() == 2; }, 10000));
        const auto idOf = [&](bool subtitles, const QString &label) {
            for (const QVariant &option : screen->trackOptions(subtitles))
                if (option.toMap().value(QStringLiteral("label")) == label)
                    return option.toMap().value(QStringLiteral("id")).toString();
            return QString();
        };
        const auto chosen = [&](bool subtitles, const QString &label) {
            const QString id = idOf(subtitles, label);
            screen->chooseTrack(subtitles, id);
            // The engine takes it, and the dialog checks it.
            return QTest::qWaitFor(
                [&] {
                    return engineProperty(*screen, subtitles ? "sid" : "aid") == id &&
                           trackEntries(*screen, subtitles).contains(label + " *");
                },
                5000);
        };
        QVERIFY(chosen(false, QStringLiteral("French")));
        QVERIFY(chosen(false, QStringLiteral("English")));
        QVERIFY(chosen(true, QStringLiteral("Off")));
        QCOMPARE(idOf(true, QStringLiteral("Off")), QStringLiteral("no"));
        QVERIFY(chosen(true, QStringLiteral("English CC")));
        QVERIFY(chosen(true, QStringLiteral("Off")));
    }

    // The sound is in the language picked last, else the system's, else English, else the
    // file's first; a pick in the dialog is kept for what plays next.
    void tracksFollowTheViewersLanguage_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("audio");
        QTest::newRow("English system") << "en_GB"
                                        << "" << QStringList{"English *", "French"};
        QTest::newRow("French system") << "fr_FR"
                                       << "" << QStringList{"English", "French *"};
        QTest::newRow("no track in the system's language")
            << "de_DE"
            << "" << QStringList{"English *", "French"};
        QTest::newRow("French picked") << "en_GB"
                                       << "fra" << QStringList{"English", "French *"};
        QTest::newRow("no track in the language picked")
            << "fr_FR"
            << "deu" << QStringList{"English", "French *"};
    }
    void tracksFollowTheViewersLanguage() {
        QFETCH(QString, system);
        QFETCH(QString, picked);
        QFETCH(QStringList, audio);
        QLocale::setDefault(QLocale(system));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        Fixture f;
        if (!picked.isEmpty()) test::finish(f.app.pickLanguage(false, picked));
        auto screen = f.openStill(f.movie());
        QVERIFY(started(*screen));
        QVERIFY(QTest::qWaitFor([&] { return trackEntries(*screen, false) == audio; }, 5000));
    }

    void aPickedLanguageIsKept() {
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        Fixture f;
        {
            auto screen = f.openStill(f.movie());
            QVERIFY(started(*screen));
            QVERIFY(
                QTest::qWaitFor([&] { return screen->trackOptions(false).size() == 2; }, 10000));
            screen->chooseTrack(false,
                                screen->trackOptions(false).at(1).toMap().value("id").toString());
            QVERIFY(QTest::qWaitFor([&] { return f.app.pickedLanguage(false) == u"fra"; }, 5000));
            screen->chooseTrack(true, QStringLiteral("no"));
            QVERIFY(QTest::qWaitFor([&] { return f.app.pickedLanguage(true) == u"off"; }, 5000));
        }
        QVERIFY(QTest::qWaitFor([&] { return f.stores.preferences->pending == 0; }, 5000));
        QCOMPARE(f.stores.preferences->values.value(QStringLiteral("audioLanguage")).toString(),
                 QStringLiteral("fra"));
        auto next = f.openStill(f.movie());
        QVERIFY(started(*next));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return trackEntries(*next, false) == QStringList{"English", "French *"} &&
                       trackEntries(*next, true) == QStringList{"Off *", "English CC"};
            },
            5000));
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

    // A seek the server is slow to answer shows the spinner until the data comes.
    void aSeekWaitingForDataShowsTheSpinner() {
        Fixture f;
        const QByteArray media = test::TestMedia::movie(60, test::TestMedia::Container::Matroska);
        const auto held = std::make_shared<test::Gate>();
        f.server.serveMedia(QStringLiteral("/far.mkv"), media, "video/x-matroska", media.size() / 2,
                            held);
        auto screen = f.open(test::mediaItem(QStringLiteral("Far"), f.server.base() + "/far.mkv",
                                             ContentKind::movie));
        QVERIFY(started(*screen));
        QVERIFY(QTest::qWaitFor([&] { return screen->playing() && !screen->busy(); }, 10000));
        screen->seekTo(50);
        QVERIFY(QTest::qWaitFor([&] { return screen->busy(); }, 5000));
        held->open();
        QVERIFY(QTest::qWaitFor([&] { return !screen->busy(); }, 10000));
        QVERIFY(at(*screen, 50) || screen->position() >= 50 * second);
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
};

QTEST_GUILESS_MAIN(TestPlaybackEngine)
#include "tst_playbackengine.moc"
