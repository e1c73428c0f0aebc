// The library page over a 250 000-entry catalogue, drawn offscreen at 1280 × 800: how many
// cards and rows the views make, and how long a new search, category or sort takes to reach
// the screen on Live TV and on Movies, and what the minute's tick costs: a search from the
// keystroke (through the 180 ms wait for the next one) and from the list update that wait ends in;
// a category or sort from the choice. Each time ends with the first frame drawn after the new list
// is in place.
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_librarypage

#include "benchscreen.h"
#include "finish.h"
#include "homeshell.h"
#include "state/appstate.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The median time from `change` to the next frame drawn once `ready` holds, over `turns`
// changes.
double toScreen(
    QQuickWindow &window, int turns, const std::function<void(int)> &change,
    const std::function<bool(int)> &ready = [](int) { return true; }) {
    std::vector<double> times;
    for (int turn = 0; turn < turns; ++turn)
        times.push_back(jel::bench::toFrame(
            window, [&] { change(turn); }, [&] { return ready(turn); }));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    jel::bench::prepareInterface();
    jel::bench::BigPlaylist playlist(250'000);
    jel::AppState app(playlist.stores());
    jel::test::finish(app.initialize());

    QQmlEngine engine;
    jel::prepareEngine(engine);
    const auto [window, screen, shell] = jel::bench::homeWindow(engine, app);
    if (!window) return 1;
    jel::LibraryBrowser &library = *shell->library();

    std::printf("catalogue: %lld items\n", qlonglong(app.items()->size()));
    const double movies = toScreen(*window, 1, [&](int) { shell->navigate(2); });
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    std::printf("Movies shown: %d titles, %d cards made, first frame %.1f ms\n",
                library.items()->count(), jel::bench::countOf(window->contentItem(), "ContentCard"),
                movies);
    const double live = toScreen(*window, 1, [&](int) { shell->navigate(1); });
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    std::printf("Live TV shown: %d channels, %d rows made, first frame %.1f ms\n",
                library.items()->count(), jel::bench::countOf(window->contentItem(), "ChannelRow"),
                live);

    const QStringList queries{QStringLiteral("news"), QStringLiteral("sport"), QStringLiteral("hd"),
                              QStringLiteral("tv 1")};
    const auto showsQuery = [&](int turn) {
        return library.viewKey().section(u'\n', 2, 2) == queries.at(turn % queries.size());
    };
    // Each section as the user meets it: typed, chosen from the categories, sorted.
    for (const auto &[section, name] : {std::pair{1, "live"}, std::pair{2, "movies"}}) {
        shell->navigate(section);
        QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
        // Typed: the keystroke, the shell's wait for the next one, the list, the frame.
        const double typed = toScreen(
            *window, 8, [&](int turn) { shell->searchChanged(queries.at(turn % queries.size())); },
            showsQuery);
        // From where that wait ends: the list update, then the frame.
        double computing = 0;
        const double search = toScreen(
            *window, 12,
            [&](int turn) {
                shell->filter().query = queries.at((turn + 1) % queries.size());
                QElapsedTimer clock;
                clock.start();
                library.update();
                computing += double(clock.nsecsElapsed()) / 1e6 / 12;
            },
            [&](int turn) { return showsQuery(turn + 1); });
        shell->clearSearch();
        const double category =
            toScreen(*window, 12, [&](int turn) { library.chooseCategory(1 + turn % 8); });
        library.clearCategory();
        const double sort =
            toScreen(*window, 12, [&](int turn) { library.chooseSort(1 + turn % 2); });
        library.chooseSort(0);
        // A frame with nothing new to compute, for comparison: the drawing alone.
        const double redraw = toScreen(*window, 12, [](int) {});
        std::printf("%s, a frame with nothing new: %.1f ms\n", name, redraw);
        std::printf("%s, keystroke to screen: %.1f ms (median of 8), of which %lld ms is the "
                    "wait for the next keystroke\n",
                    name, typed, qlonglong(jel::HomeShell::searchDelay.count()));
        std::printf("%s, list update after that wait to screen: %.1f ms (median of 12), of which "
                    "the list and the views' bindings %.1f ms\n",
                    name, search, computing);
        std::printf("%s, new category to screen: %.1f ms (median of 12)\n", name, category);
        std::printf("%s, new sort to screen: %.1f ms (median of 12)\n", name, sort);
    }
    // The minute's tick while Live TV is shown, against a notification of every concern at
    // once, which is what every tick was before the state told its changes apart: the time
    // the interface thread spends on the notice itself, then to the frame that shows it.
    shell->navigate(1);
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    const auto reaction = [&](const std::function<void()> &notify) {
        std::vector<double> spent;
        const double screen = toScreen(*window, 12, [&](int) {
            QElapsedTimer clock;
            clock.start();
            notify();
            spent.push_back(double(clock.nsecsElapsed()) / 1e6);
        });
        std::sort(spent.begin(), spent.end());
        return std::pair{spent[spent.size() / 2], screen};
    };
    const auto [tick, tickScreen] = reaction([&] { Q_EMIT app.clockTicked(); });
    const auto [everything, everythingScreen] = reaction([&] {
        Q_EMIT app.statusChanged();
        Q_EMIT app.catalogueChanged();
        Q_EMIT app.guideChanged();
        Q_EMIT app.favoritesChanged(QString());
    });
    std::printf("live, the minute's tick: %.2f ms of work, %.1f ms to screen; every concern at "
                "once: %.2f ms of work, %.1f ms to screen (medians of 12)\n",
                tick, tickScreen, everything, everythingScreen);
    delete window;
    return 0;
}
