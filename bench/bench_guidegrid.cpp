// The TV guide grid over a week of 10 000 channels (about 1.7 million programmes, in seven
// guides of a share of the channels each) and a 250 000-entry catalogue, drawn offscreen at 1280 ×
// 800 with the software renderer: the first frame of the grid after the section is chosen, each
// kind of key step to its frame (min/median/max), and the memory the grid adds to the guide's: the
// heap in use and the resident size, with Live TV shown and after the grid's steps.
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ./build/bench/bench_guidegrid

#include "benchdata.h"
#include "benchscreen.h"
#include "finish.h"
#include "homeshell.h"
#include "services/guidemerge.h"
#include "state/appstate.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>

namespace {

constexpr int channels = 10'000;
constexpr int days = 7;

struct Figures {
    double min, median, max;
};

Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

// What the process holds: resident, and allocated on the heap (steadier, as freed memory
// that stays resident does not count).
std::pair<double, double> memoryMib() {
    malloc_trim(0);
    return {double(jel::bench::processMemoryKb("VmRSS")) / 1024,
            double(mallinfo2().uordblks) / (1 << 20)};
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    jel::bench::prepareInterface();
    jel::bench::BigPlaylist playlist(250'000);

    // The week from yesterday's midnight (UTC), in as many guides, each with its share of the
    // channels (a guide holds at most 64 MiB), listed by the playlist.
    QByteArray text = jel::bench::generatePlaylist(250'000);
    const QList<QByteArray> ids = jel::bench::liveGuideIds(text, channels);
    const qint64 firstDay = (QDateTime::currentSecsSinceEpoch() / 86400 - 1) * 86400;
    QByteArray addresses;
    constexpr int guides = 7;
    for (int part = 0; part < guides; ++part) {
        const QString path = QStringLiteral("/guide/part%1.xml").arg(part);
        jel::test::Response guide;
        const qsizetype from = ids.size() * part / guides, to = ids.size() * (part + 1) / guides;
        guide.body = jel::bench::generateGuideDays(ids.mid(from, to - from), firstDay, days);
        playlist.provider.route(path, guide);
        addresses += (part ? "," : "") + (playlist.provider.base() + path).toUtf8();
    }
    text = jel::bench::onLoopback(text, playlist.provider.base());
    text.replace(0, text.indexOf('\n'), "#EXTM3U x-tvg-url=\"" + addresses + '"');
    jel::test::Response list;
    list.body = text;
    playlist.provider.route(QStringLiteral("/big.m3u"), list);

    jel::AppState app(playlist.stores());
    jel::test::finish(app.initialize());
    jel::bench::waitFor([&] { return !app.loading() && !app.guidePending(); }, "the guides", 300);

    QQmlEngine engine;
    jel::prepareEngine(engine);
    const auto [window, screen, shell] = jel::bench::homeWindow(engine, app);
    if (!window) return 1;
    shell->navigate(1);
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    std::printf("catalogue: %lld items; guide: %lld programmes\n", qlonglong(app.items()->size()),
                qlonglong(app.guideMerge()->programmeCount()));

    const auto [residentBefore, heapBefore] = memoryMib();
    QQuickItem *grid = nullptr;
    const double first = jel::bench::toFrame(
        *window, [&] { shell->navigate(5); },
        [&] {
            grid = screen->findChild<QQuickItem *>(QStringLiteral("guideBrowser"));
            return grid && grid->isVisible();
        });
    std::printf("TV guide shown: %lld channels, first frame %.1f ms\n",
                qlonglong(shell->library()->items()->count()), first);
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(500);
    grid->forceActiveFocus();

    // Each kind of step, there and back, so the focus stays where the grid has data.
    const std::pair<const char *, std::pair<int, int>> steps[] = {
        {"a channel (Down/Up)", {Qt::Key_Down, Qt::Key_Up}},
        {"a programme (Right/Left)", {Qt::Key_Right, Qt::Key_Left}},
        {"a page of channels (Page Down/Up)", {Qt::Key_PageDown, Qt::Key_PageUp}},
        {"a day (]/[)", {Qt::Key_BracketRight, Qt::Key_BracketLeft}},
    };
    for (const auto &[name, keys] : steps) {
        std::vector<double> times;
        for (int turn = 0; turn < 40; ++turn) {
            const int key = turn % 4 < 2 ? keys.first : keys.second;
            times.push_back(
                jel::bench::toFrame(*window, [&] { QTest::keyClick(window, Qt::Key(key)); }));
        }
        const Figures f = figures(times);
        std::printf("key step, %s: min %.1f, median %.1f, max %.1f ms (40 steps)\n", name, f.min,
                    f.median, f.max);
    }
    const auto [residentAfter, heapAfter] = memoryMib();
    std::printf("memory with Live TV shown, then after the grid and its steps: resident %.1f "
                "then %.1f MiB, heap in use %.1f then %.1f MiB: the grid adds %.1f MiB of heap\n",
                residentBefore, residentAfter, heapBefore, heapAfter, heapAfter - heapBefore);
    delete window;
    return 0;
}
