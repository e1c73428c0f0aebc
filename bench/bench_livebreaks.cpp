// How long a live channel takes to come back from each kind of break, or to show the failure:
// a loopback channel (LiveFeed) that stalls for 2, 8 or 17 s, drops its connection, or drops
// it and refuses to answer again, 5 s after the playback screen opened it.
//   ./build/bench/bench_livebreaks

#include "fakefullscreen.h"
#include "fakeprovider.h"
#include "livefeed.h"
#include "memoryapp.h"
#include "player/mediaengine.h"
#include "testmedia.h"
#include "ui/player/playbackcontroller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

struct Break {
    const char *name;
    jel::test::LiveFeed::Faults faults;
    bool refuseAfter = false; // the server answers 404 once the connection dropped
};

// Plays the channel through the break: the longest the picture stood still and when it moved
// on again, or how long until the failure showed.
void measure(const Break &cut) {
    jel::test::FakeProvider server;
    const jel::test::LiveFeed feed(jel::test::TestMedia::channel(90), 90);
    int asked = 0;
    server.route(QStringLiteral("/live.ts"), [&](const jel::test::Request &) {
        jel::test::Response answer;
        if (cut.refuseAfter && asked++ > 0) {
            answer.status = 404;
            return answer;
        }
        answer.contentType = "video/mp2t";
        answer.stream = feed.stream(cut.faults);
        return answer;
    });
    bool fullScreen = false;
    QList<bool> changes;
    jel::PlaybackController screen(
        {nullptr,
         jel::test::mediaItem(QStringLiteral("Live"), server.base() + "/live.ts",
                              jel::ContentKind::live),
         {},
         false},
        {QStringLiteral("null"), QStringLiteral("null"), {}},
        std::make_unique<jel::test::FakeFullScreen>(&fullScreen, &changes));
    QElapsedTimer clock;
    clock.start();
    if (!QTest::qWaitFor([&] { return screen.playing() && !screen.busy(); }, 15000)) {
        std::printf("%-28s did not start\n", cut.name);
        return;
    }
    const qint64 breakAt = 5000; // the faults count from the connection's start
    QTest::qWaitFor([&] { return clock.elapsed() >= breakAt; }, 10000);
    qint64 last = screen.position();
    qint64 lastMove = clock.elapsed();
    qint64 longestStill = 0;
    qint64 backAt = -1;
    while (clock.elapsed() < breakAt + 60'000 && screen.failure().isEmpty()) {
        QTest::qWait(100);
        const qint64 now = clock.elapsed();
        if (screen.position() != last) {
            if (now - lastMove > longestStill) {
                longestStill = now - lastMove;
                backAt = now;
            }
            last = screen.position();
            lastMove = now;
        }
        if (now > breakAt + 30'000) break;
    }
    if (!screen.failure().isEmpty())
        std::printf("%-24s the failure %.1f s after the break\n", cut.name,
                    (clock.elapsed() - breakAt) / 1000.0);
    else
        std::printf("%-24s plays on: the longest pause %.1f s, over %.1f s after the break\n",
                    cut.name, longestStill / 1000.0, (backAt - breakAt) / 1000.0);
    screen.close();
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    if (!jel::initializeMediaEngine().isEmpty()) return 1;
    const std::initializer_list<Break> breaks{
        {"silent for 2 s", {.stallAt = 5s, .stallFor = 2s}},
        {"silent for 8 s", {.stallAt = 5s, .stallFor = 8s}},
        {"silent for 17 s", {.stallAt = 5s, .stallFor = 17s}},
        {"dropped every 5 s", {.dropAfter = 5s}},
        {"dropped, then refused", {.dropAfter = 5s}, true},
    };
    for (const Break &cut : breaks)
        measure(cut);
    return 0;
}
