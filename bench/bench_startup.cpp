// The player's start in a process of its own, with one saved playlist of 100 000 entries on a
// loopback server: from starting the process to its first frame, and to its first frame with
// the playlist loaded. Five starts; min, median and max. Needs a desktop and a keyring:
//   scripts/with-keyring scripts/with-desktop build/bench/bench_startup [starts]

#include "benchdata.h"
#include "fakeprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Start {
    double firstFrame = 0;
    double withPlaylist = 0;
};

// Starts the player once and reads its console until the playlist is on screen; the event
// loop runs meanwhile, so the loopback server answers.
std::optional<Start> startOnce(const QString &player, const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    Start start;
    bool shown = false;
    QByteArray output;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            output += line;
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (line.startsWith("JEL Player: first frame with the playlist")) {
                start.withPlaylist = now;
                shown = true;
                loop.quit();
            } else if (line.startsWith("JEL Player: first frame")) {
                start.firstFrame = now;
            }
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(player, {});
    loop.exec();
    process.terminate();
    if (!process.waitForFinished(10'000)) process.kill();
    if (shown) return start;
    std::fprintf(stderr, "The player did not show the playlist:\n%s\n", output.constData());
    return std::nullopt;
}

void report(const char *what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s: min %.0f ms, median %.0f ms, max %.0f ms\n", what, times.front(),
                times[times.size() / 2], times.back());
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString player = build + QStringLiteral("/jel-player");

    jel::test::FakeProvider server;
    jel::test::Response playlist;
    playlist.body = jel::bench::onLoopback(jel::bench::generatePlaylist(100'000), server.base());
    server.route(QStringLiteral("/big.m3u"), playlist);

    // The server answers from this thread while the playlist is added and loaded.
    const auto saved = jel::bench::profileWithPlaylist(
        build, QStringLiteral("startup-bench"), QStringLiteral("Big"), server.base() + "/big.m3u");
    if (!saved) return 1;
    const QProcessEnvironment &environment = *saved;

    std::vector<double> firstFrames, withPlaylists;
    for (int i = 0; i < starts; ++i) {
        const std::optional<Start> start = startOnce(player, environment);
        if (!start) return 1;
        firstFrames.push_back(start->firstFrame);
        withPlaylists.push_back(start->withPlaylist);
    }
    std::printf("%d starts, 100 000 entries on loopback\n", starts);
    report("first frame", firstFrames);
    report("first frame with the playlist", withPlaylists);
    return 0;
}
