/*
 * Sets up the home screen for the benchmarks and measures how long a change takes to reach the
 * screen. prepareInterface belongs before any QML is loaded; a state over the stores of a
 * BigPlaylist then goes to homeWindow, and toFrame times changes in the window it returns. Waiting
 * is done by running the event loop on the calling thread, so the loopback server, the timers and
 * the drawing go on meanwhile.
 */
#include "benchscreen.h"

#include "benchdata.h"
#include "homeshell.h"
#include "models/playlistsource.h"
#include "ui/theme/jeltheme.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace jel::bench {

void prepareInterface() {
    // The generated artwork addresses answer 404: the posters show their placeholders.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        // Drops just this one message; everything else still reaches standard error.
        if (!text.contains(u"server replied: Not Found"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    installThemeFont();
    // Qt Quick Controls takes its style when it is first imported, so a later call would have no
    // effect.
    QQuickStyle::setStyle(QStringLiteral("JelStyle"));
}

// Counts `item` itself too and follows the visual children. The prefix is needed because types
// defined in QML get a generated suffix on their class name; it also means that "Poster" would
// count a "PosterRow".
int countOf(QQuickItem *item, const char *type) {
    int found = QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        found += countOf(child, type);
    return found;
}

// When this returns, `done` has held, as the time limit ends the process instead. If it holds at
// once, no events are processed.
void waitFor(const std::function<bool()> &done, const char *what, int seconds) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll; // a millisecond's grain, well below what is measured
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [what, seconds] {
        std::fprintf(stderr, "Gave up after %d s waiting for %s.\n", seconds, what);
        std::exit(1);
    });
    poll.start();
    limit.start(seconds * 1000);
    loop.exec();
}

double toFrame(QQuickWindow &window, const std::function<void()> &change,
               const std::function<bool()> &ready) {
    // Below zero means not counting yet: frames drawn before the change is ready must not end the
    // measurement.
    int frames = -1;
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&frames] {
            if (frames >= 0) ++frames;
        });
    QElapsedTimer clock;
    clock.start();
    change();
    waitFor(ready, "the change to take effect");
    frames = 0;
    // Asks for a frame, since a scene that has already settled would not draw another by itself.
    window.update();
    waitFor([&] { return frames > 0; }, "a frame after the change");
    // The connection refers to the local `frames`, so it has to go before this function returns.
    QObject::disconnect(counting);
    // Nanoseconds to milliseconds: 16700000 becomes 16.7. The time includes the wait for `ready`.
    return double(clock.nsecsElapsed()) / 1e6;
}

HomeWindow homeWindow(QQmlEngine &engine, AppState &app) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport JelPlayer.Home\n"
                      "Window { id: window; width: 1280; height: 800; visible: true\n"
                      "  required property var app\n"
                      "  property alias screen: screen\n"
                      "  HomeScreen { id: screen; anchors.fill: parent; app: window.app } }",
                      QUrl());
    // `app` is a required property, so it must be given at creation; setting it afterwards would
    // be too late.
    auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue(&app)}}));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    auto *screen = window->property("screen").value<QQuickItem *>();
    auto *shell = screen->property("shell").value<HomeShell *>();
    // Runs the event loop until the first frame, for five seconds at most, so that the cost of
    // first drawing stays out of later measurements.
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(5000);
    return {window, screen, shell};
}

BigPlaylist::BigPlaylist(int entries) {
    test::Response playlist;
    // The artwork addresses are moved to this same provider, which is why its base is needed
    // before the playlist is served.
    playlist.body = onLoopback(generatePlaylist(entries), provider.base());
    provider.route(QStringLiteral("/big.m3u"), playlist);
    secrets->values.insert(
        QStringLiteral("sources"),
        QString::fromUtf8(playlistSourcesToJson(
            {{QStringLiteral("Big"), SourceKind::m3u, provider.base() + "/big.m3u", {}, {}, {}}})));
}

// The last store is a function that refers to this object, and the temporary folder is deleted
// along with it. Keep the BigPlaylist in place for as long as a state uses these stores.
AppState::Stores BigPlaylist::stores() {
    return {secrets, preferences, [this] { return support.path(); }};
}

} // namespace jel::bench
