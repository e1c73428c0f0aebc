// Zapping: the time from asking the player for a channel to its first picture, over loopback
// HTTP with the player's own engine settings (no picture or sound drawn), and the memory the
// player holds after many channel changes.
//   ./build/bench/bench_zapping
// BM_FirstPicture/ts and /hls open a channel on an idle player; BM_NextChannel opens the next
// one while a channel plays, as the next-channel key does; BM_MemoryOverSteps reports the
// resident memory after 10 and after 200 steps.

#include "benchdata.h"
#include "fakeprovider.h"
#include "player/mediaengine.h"
#include "player/mpvplayer.h"
#include "testmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <mpv/client.h>

namespace {

constexpr int channels = 10;

// The channels as MPEG-TS and as HLS (two-second segments), served from a thread of their own.
class Server {
public:
    Server() {
        const QByteArray ts = jel::test::TestMedia::channel(30);
        for (int i = 0; i < channels; ++i)
            m_provider.serveMedia(QStringLiteral("/live/%1.ts").arg(i), ts);
        // HLS made once with ffmpeg, each file served at its own path.
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(m_hls.path());
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel",
                                                "error",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "testsrc=size=160x90:rate=25",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=frequency=440",
                                                "-t",
                                                "30",
                                                "-c:v",
                                                "libx264",
                                                "-preset",
                                                "ultrafast",
                                                "-g",
                                                "25",
                                                "-c:a",
                                                "aac",
                                                "-f",
                                                "hls",
                                                "-hls_time",
                                                "2",
                                                "-hls_list_size",
                                                "0",
                                                "-hls_playlist_type",
                                                "vod",
                                                "index.m3u8"});
        ffmpeg.waitForFinished(120'000);
        for (const QString &name : QDir(m_hls.path()).entryList(QDir::Files)) {
            QFile file(m_hls.filePath(name));
            file.open(QIODevice::ReadOnly);
            jel::test::Response response;
            response.body = file.readAll();
            response.contentType = name.endsWith(QLatin1String(".m3u8"))
                                       ? QByteArrayLiteral("application/vnd.apple.mpegurl")
                                       : QByteArrayLiteral("video/mp2t");
            m_provider.route(QStringLiteral("/hls/") + name, response);
        }
        m_provider.moveToThread(&m_thread);
        m_thread.start();
    }
    [[nodiscard]] QString channel(int i) const {
        return m_provider.base() + QStringLiteral("/live/%1.ts").arg(i % channels);
    }
    [[nodiscard]] QString hls() const { return m_provider.base() + "/hls/index.m3u8"; }

private:
    QTemporaryDir m_hls;
    jel::test::FakeProvider m_provider;
    QThread m_thread;
};

Server &server() {
    static Server *server = new Server;
    return *server;
}

// Opens `url` and returns the seconds until the engine has the first picture of it: its
// playback restart after the file's start, read on a client of the engine's own. Fails the
// process when the channel does not play.
double firstPicture(jel::MpvPlayer &player, const QString &url) {
    const std::unique_ptr<mpv_handle, void (*)(mpv_handle *)> watcher(
        mpv_create_client(player.engine().get(), "bench"), mpv_destroy);
    QString failure;
    const auto errors = QObject::connect(&player, &jel::MpvPlayer::errorReported, &player,
                                         [&failure](const QString &error) { failure = error; });
    QElapsedTimer clock;
    clock.start();
    player.open(url, {});
    bool started = false;
    bool shown = false;
    while (!shown && failure.isEmpty() && clock.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        while (const mpv_event *event = mpv_wait_event(watcher.get(), 0.001)) {
            if (event->event_id == MPV_EVENT_NONE) break;
            if (event->event_id == MPV_EVENT_START_FILE) started = true;
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && started) shown = true;
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(errors);
    if (!shown) {
        std::fprintf(stderr, "%s did not play: %s\n", qPrintable(url), qPrintable(failure));
        std::exit(1);
    }
    return seconds;
}

jel::MpvPlayer::Options quiet() {
    return {QStringLiteral("null"), QStringLiteral("null")};
}

void BM_FirstPicture(benchmark::State &state, bool hls) {
    const QString url = hls ? server().hls() : server().channel(0);
    for (auto _ : state) {
        jel::MpvPlayer player(quiet());
        state.SetIterationTime(firstPicture(player, url));
    }
}
BENCHMARK_CAPTURE(BM_FirstPicture, ts, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_FirstPicture, hls, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_NextChannel(benchmark::State &state) {
    jel::MpvPlayer player(quiet());
    int next = 0;
    firstPicture(player, server().channel(next++));
    for (auto _ : state)
        state.SetIterationTime(firstPicture(player, server().channel(next++)));
}
BENCHMARK(BM_NextChannel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_MemoryOverSteps(benchmark::State &state) {
    for (auto _ : state) {
        jel::MpvPlayer player(quiet());
        long after10 = 0;
        for (int step = 1; step <= 200; ++step) {
            firstPicture(player, server().channel(step));
            if (step == 10) after10 = jel::bench::processMemoryKb("VmRSS");
        }
        const long after200 = jel::bench::processMemoryKb("VmRSS");
        state.counters["rss_after_10_MB"] = after10 / 1024.0;
        state.counters["rss_after_200_MB"] = after200 / 1024.0;
        state.counters["growth_MB"] = (after200 - after10) / 1024.0;
    }
}
BENCHMARK(BM_MemoryOverSteps)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (const QString failure = jel::initializeMediaEngine(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    server();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
