// The resident memory of the player while a live channel plays: a 5 Mbit/s 720p MPEG-TS
// channel, looped by ffmpeg in real time on a loopback server, played by the engine (drawing
// and sounding nothing) with the live stream's options and with the engine's defaults, the
// resident size printed every 30 s.
//   ./build/bench/bench_livememory [minutes]   (default 10)

#include "benchdata.h"
#include "fakeprovider.h"
#include "finish.h"
#include "player/mediaengine.h"
#include "player/mpvplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

// A minute of 720p at 5 Mbit/s with sound, made once.
QString makeClip(const QTemporaryDir &folder) {
    const QString clip = folder.filePath(QStringLiteral("channel.ts"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error",    "-y",
                  "-f",           "lavfi",     "-i",       "testsrc2=size=1280x720:rate=25",
                  "-f",           "lavfi",     "-i",       "sine=frequency=440",
                  "-t",           "60",        "-c:v",     "libx264",
                  "-preset",      "ultrafast", "-b:v",     "5M",
                  "-maxrate",     "5M",        "-bufsize", "2M",
                  "-g",           "50",        "-c:a",     "aac",
                  "-f",           "mpegts",    clip});
    ffmpeg.waitForFinished(300'000);
    return ffmpeg.exitCode() == 0 ? clip : QString();
}

// Plays the channel for `minutes`; the resident size every 30 s, in MiB.
QList<double> play(const jel::test::FakeProvider &server, bool live, int minutes) {
    jel::MpvPlayer player({QStringLiteral("null"), QStringLiteral("null"), {}});
    jel::test::finish(player.open(server.base() + "/live.ts", {}, live));
    QList<double> sizes;
    for (int half = 0; half <= minutes * 2; ++half) {
        if (half > 0) QTest::qWait(30'000);
        sizes.append(jel::bench::processMemoryKb("VmRSS") / 1024.0);
        std::printf("  %s %5.1f min: %6.1f MiB\n", live ? "live    " : "defaults", half / 2.0,
                    sizes.last());
        std::fflush(stdout);
    }
    player.dispose();
    return sizes;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (const QString failure = jel::initializeMediaEngine(); !failure.isEmpty()) return 1;
    QTemporaryDir folder;
    const QString clip = makeClip(folder);
    if (clip.isEmpty()) return 1;
    jel::test::FakeProvider server;
    jel::test::Response channel;
    channel.contentType = "video/mp2t";
    channel.stream = [clip] {
        auto *ffmpeg = new QProcess;
        ffmpeg->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        ffmpeg->start(QStringLiteral("ffmpeg"),
                      {"-hide_banner", "-nostdin", "-loglevel", "error", "-re", "-stream_loop",
                       "-1", "-i", clip, "-c", "copy", "-f", "mpegts", "pipe:1"});
        return ffmpeg;
    };
    server.route(QStringLiteral("/live.ts"), channel);
    for (const bool live : {true, false}) {
        const QList<double> sizes = play(server, live, minutes);
        // Growth after the first minute: what the cache adds as it fills.
        const double growth = sizes.last() - sizes.value(2, sizes.last());
        std::printf("%s: %.1f MiB after %d min, %+.1f MiB since the first minute\n",
                    live ? "live options" : "engine defaults", sizes.last(), minutes, growth);
    }
    return 0;
}
