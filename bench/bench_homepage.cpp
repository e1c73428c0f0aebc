// The home page over a 250 000-entry catalogue with 500 favourites and 2 000 saved positions:
// how long its rows take to work out for a new catalogue and after a notification that
// changed nothing they come from (the minute ticker), and how long the page takes to reach
// the screen, drawn offscreen at 1280 × 800.
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_homepage

#include "benchscreen.h"
#include "finish.h"
#include "homeshell.h"
#include "models/jsontext.h"
#include "state/appstate.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Reads nanoseconds and divides, because whole milliseconds would turn the sub-millisecond runs
// below into 0.
double msSince(const QElapsedTimer &clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The median of `turns` runs of `work`, in milliseconds.
double median(int turns, const std::function<void()> &work) {
    // `turns` must be at least 1, as the middle element is read without a check. With an even
    // count it is the upper of the two middle ones: 12 turns give index 6, the seventh smallest.
    std::vector<double> times;
    for (int i = 0; i < turns; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(msSince(clock));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    jel::bench::prepareInterface();
    jel::bench::BigPlaylist playlist(250'000);
    // Both application states below are made from these same stores, which is how what is written
    // between them reaches the second.
    const jel::AppState::Stores stores = playlist.stores();

    // Favourites and positions spread over the whole catalogue, as a start restores them.
    {
        // This state exists only to learn the catalogue's item ids, which the favourites and
        // positions must match. It is gone before the measured one is made.
        jel::AppState first(stores);
        jel::test::finish(first.initialize());
        const QList<jel::MediaItem> &items = *first.items();
        QStringList favorites;
        // Starts half a step in, so the picks are centred: with 250 000 items the step is 500 and
        // the indices run 250, 750, ... 249 750, which makes exactly 500.
        for (qsizetype i = items.size() / 500 / 2; favorites.size() < 500; i += items.size() / 500)
            favorites.append(items[i].id());
        QByteArray progress = "{";
        const QDateTime watched(QDate(2026, 12, 1), QTime(20, 0));
        int saved = 0;
        // A step of 29 gives some 8 600 candidates in 250 000 items. Live ones are passed over
        // without counting, and the loop also ends with the catalogue, so the number saved is
        // printed later rather than assumed.
        for (qsizetype i = 7; saved < 2000 && i < items.size(); i += 29) {
            if (items[i].kind() == jel::ContentKind::live) continue;
            // The test sees the count before the increment, so the first entry gets no comma,
            // while the lines below see it from 1. The first entry is thus 601 of 5400 at 20:00:01
            // and the 2000th 2600 of 5400, each one second later than the one before, so no two
            // times tie.
            if (saved++) progress += ',';
            jel::appendJsonString(progress, items[i].id());
            progress +=
                ':' + jel::WatchProgress{600 + saved, 5400, watched.addSecs(saved)}.toJson();
        }
        progress += '}';
        // Put straight into the store's values, and before the second state is initialized, since
        // that is when they are restored.
        playlist.preferences->values.insert(QStringLiteral("favorites"), favorites);
        playlist.preferences->values.insert(QStringLiteral("progress"),
                                            QString::fromUtf8(progress));
        first.dispose();
    }
    jel::AppState app(stores);
    jel::test::finish(app.initialize());
    std::printf("catalogue: %lld items, %lld favourites, %lld saved positions\n",
                qlonglong(app.items()->size()), qlonglong(app.favorites().size()),
                qlonglong(app.progress().size()));

    // The rows alone, without a window.
    const double continuing = median(5, [&] { (void)app.continuing(); });
    // A new shell each turn, so no rows are carried over from the turn before. Its construction
    // and destruction fall inside the timed call too.
    const double cold = median(5, [&] {
        jel::HomeShell shell;
        shell.setApp(&app);
    });
    // One shell for all 50 turns, given its application outside the timing, so its rows already
    // exist when the first notification comes.
    jel::HomeShell shell;
    shell.setApp(&app);
    // Slots connected directly run before the emit returns, so their work is within the measured
    // time.
    const double notified = median(50, [&] { Q_EMIT app.changed(); });
    std::printf("rows for a new catalogue: %.2f ms (median of 5), of which continue watching "
                "%.2f ms\n",
                cold, continuing);
    std::printf("rows after a notification that changed none of their inputs: %.1f µs "
                "(median of 50)\n",
                notified * 1000);

    // The page on screen.
    QQmlEngine engine;
    jel::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport JelPlayer.Home\n"
                      "Window { id: window; width: 1280; height: 800; visible: true\n"
                      "  required property var app\n"
                      "  HomeScreen { anchors.fill: parent; app: window.app } }",
                      QUrl());
    QElapsedTimer clock;
    clock.start();
    // The window declares `app` as a required property, so it has to be supplied at creation;
    // setting it afterwards would be too late. A null result is reported with the component's
    // errors.
    auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    // Runs the event loop until a frame is swapped. If none comes, the figure is about the 5000 ms
    // limit and not a frame time.
    frames.wait(5000);
    const double firstFrame = msSince(clock);
    // Counted before the event loop runs again, so that cards made after the first frame show up
    // as the difference from the later count.
    const int cardsAtFirstFrame = jel::bench::countOf(window->contentItem(), "ContentCard");
    // Back on Home from another section: the page made again, its rows and the frame.
    auto *screen = window->contentItem()->childItems().value(0);
    // The shell that the page itself uses, found through the window's first child, not the one
    // timed above without a window.
    auto *screenShell = screen->property("shell").value<jel::HomeShell *>();
    std::vector<double> backTimes;
    for (int turn = 0; turn < 7; ++turn) {
        // Leaving Home and the frame that follows are outside the clock, which starts just before
        // the way back.
        screenShell->navigate(6);
        frames.clear();
        frames.wait(1000);
        frames.clear();
        QElapsedTimer since;
        since.start();
        screenShell->navigate(0);
        frames.wait(1000);
        backTimes.push_back(msSince(since));
    }
    std::sort(backTimes.begin(), backTimes.end());
    frames.wait(500);
    std::printf("home page: %d cards made\n",
                jel::bench::countOf(window->contentItem(), "ContentCard"));
    // Index 3 of the seven sorted times, the fourth smallest.
    const double back = backTimes[backTimes.size() / 2];
    // The explicit update asks for a frame even when the notification changes nothing visible;
    // otherwise the wait could run to its 1000 ms limit and be taken for a result.
    const double tick = median(12, [&] {
        frames.clear();
        Q_EMIT app.changed();
        window->update();
        frames.wait(1000);
    });
    // The same without the notification, as a baseline: what the figure above has beyond this one
    // is the cost of the notification.
    const double redraw = median(12, [&] {
        frames.clear();
        window->update();
        frames.wait(1000);
    });
    std::printf("home page, first frame of the window (engine, style and page): %.1f ms, "
                "%d cards in it\n",
                firstFrame, cardsAtFirstFrame);
    std::printf("home page, from another section to its first frame: %.1f ms (median of 7)\n",
                back);
    std::printf("home page, notification to screen: %.1f ms (median of 12); a frame with "
                "nothing new: %.1f ms\n",
                tick, redraw);
    // The page holds a pointer to the application state and its objects belong to the engine's
    // world, so the window goes first, while both still exist.
    delete window;
    app.dispose();
    return 0;
}
