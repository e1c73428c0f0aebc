// The library page over a 250 000-entry catalogue, drawn offscreen at 1280 × 800: how many
// cards and rows the views make, and how long a new search, category or sort takes to reach
// the screen (from the stored option to the next frame drawn).
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_librarypage

#include "benchdata.h"
#include "fakeprovider.h"
#include "finish.h"
#include "homeshell.h"
#include "memorystores.h"
#include "state/appstate.h"
#include "ui/root/qmlmodules.h"
#include "ui/theme/jeltheme.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Items under `item` whose QML type name starts with `type`.
int countOf(QQuickItem *item, const char *type) {
    int found = QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        found += countOf(child, type);
    return found;
}

// The median time from `change` to the next frame drawn, over `turns` changes.
double toScreen(QQuickWindow &window, int turns, const std::function<void(int)> &change) {
    std::vector<double> times;
    for (int turn = 0; turn < turns; ++turn) {
        QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
        QElapsedTimer clock;
        clock.start();
        change(turn);
        drawn.wait(5000);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    // The generated artwork addresses answer 404: the posters show their placeholders.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(u"server replied: Not Found"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    jel::installThemeFont();
    QQuickStyle::setStyle(QStringLiteral("JelStyle"));

    jel::test::FakeProvider provider;
    jel::test::Response playlist;
    playlist.body = jel::bench::onLoopback(jel::bench::generatePlaylist(250'000), provider.base());
    provider.route(QStringLiteral("/big.m3u"), playlist);
    auto secrets = std::make_shared<jel::test::MemorySecretStore>();
    secrets->values.insert(QStringLiteral("sources"), QString::fromUtf8(jel::playlistSourcesToJson(
                                                          {{QStringLiteral("Big"),
                                                            jel::SourceKind::m3u,
                                                            provider.base() + "/big.m3u",
                                                            {},
                                                            {},
                                                            {}}})));
    QTemporaryDir support;
    jel::AppState app({secrets, std::make_shared<jel::test::MemoryPreferenceStore>(),
                       [&] { return support.path(); }});
    jel::test::finish(app.initialize());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport JelPlayer.Home\n"
                      "Window { id: window; width: 1280; height: 800; visible: true\n"
                      "  required property var app\n"
                      "  property alias screen: screen\n"
                      "  HomeScreen { id: screen; anchors.fill: parent; app: window.app } }",
                      QUrl());
    auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *screen = window->property("screen").value<QQuickItem *>();
    auto *shell = screen->property("shell").value<jel::HomeShell *>();
    jel::LibraryBrowser &library = *shell->library();
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(5000);

    std::printf("catalogue: %lld items\n", qlonglong(app.items()->size()));
    const double movies = toScreen(*window, 1, [&](int) { shell->navigate(2); });
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    std::printf("Movies shown: %d titles, %d cards made, first frame %.1f ms\n",
                library.items()->count(), countOf(window->contentItem(), "ContentCard"), movies);
    const double live = toScreen(*window, 1, [&](int) { shell->navigate(1); });
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(1000);
    std::printf("Live TV shown: %d channels, %d rows made, first frame %.1f ms\n",
                library.items()->count(), countOf(window->contentItem(), "ChannelRow"), live);

    const QStringList queries{QStringLiteral("news"), QStringLiteral("sport"), QStringLiteral("hd"),
                              QStringLiteral("tv 1")};
    double computing = 0;
    const double search = toScreen(*window, 12, [&](int turn) {
        shell->filter().query = queries.at(turn % queries.size());
        QElapsedTimer clock;
        clock.start();
        library.update();
        computing += double(clock.nsecsElapsed()) / 1e6 / 12;
    });
    shell->filter().query.clear();
    const double category =
        toScreen(*window, 12, [&](int turn) { library.chooseCategory(1 + turn % 8); });
    library.clearCategory();
    const double sort = toScreen(*window, 12, [&](int turn) { library.chooseSort(1 + turn % 2); });
    // A frame with nothing new to compute, for comparison: the drawing alone.
    const double redraw = toScreen(*window, 12, [&](int) { window->update(); });
    std::printf("live, a frame with nothing new: %.1f ms\n", redraw);
    std::printf("live, new search to screen: %.1f ms (median of 12), of which the list and the "
                "views' bindings %.1f ms\n",
                search, computing);
    std::printf("live, new category to screen: %.1f ms\n", category);
    std::printf("live, new sort to screen: %.1f ms\n", sort);
    delete window;
    return 0;
}
