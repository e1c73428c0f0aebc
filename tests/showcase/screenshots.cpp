// jel-screenshots: the player over the loopback showcase account, photographed scene by scene.
//   jel-screenshots OUTDIR SCENE...
// A scene is "name|theme|width|height|script": theme is light or dark, and the script is
// JavaScript run with the home screen as its scope (`shell`, `app`) before the picture is
// taken, such as "shell.navigate(6)". The name "!image" takes no picture: it makes a
// landscape picture the background image instead. Run it on an X server (scripts/with-desktop): the
// offscreen platform draws no shader effects.

#include "finish.h"
#include "memoryapp.h"
#include "showcase.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

using namespace jel;

namespace {

void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        pause(10);
    return done();
}

// Favourites and a few titles watched part of the way, as after some evenings of use.
void seedHistory(AppState &app) {
    // Watched an evening apart, the last one the most recent.
    const auto clock = app.clock;
    QDateTime evening = QDateTime::currentDateTime().addDays(-7);
    app.clock = [&evening] { return evening = evening.addDays(1); };
    const QList<MediaItem> &items = *app.items();
    int favourites = 0;
    int watched = 0;
    for (const MediaItem &item : items) {
        const QString name = item.name();
        if (item.kind() == ContentKind::live && (name.contains(QLatin1String("News")) ||
                                                 name.contains(QLatin1String("Sports"))))
            favourites += test::finish(app.toggleFavorite(item)).error.isEmpty();
        if (item.kind() == ContentKind::movie && (watched < 3 || name.startsWith(QLatin1String("Echoes")))) {
            using namespace std::chrono;
            test::finish(app.record(item, minutes(20 + 17 * watched), minutes(110)));
            ++watched;
        }
    }
    app.clock = clock;
    // A movie marked last; the mark tells the pages the positions changed too.
    for (const MediaItem &item : items)
        if (item.name().startsWith(QLatin1String("Paper"))) test::finish(app.toggleFavorite(item));
    std::fprintf(stderr, "Seeded %d favourites and %d positions.\n", favourites, watched);
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: jel-screenshots OUTDIR 'name|theme|width|height|script'...\n");
        return 2;
    }
    QDir().mkpath(args.first());

    test::FakeProvider server;
    test::serveShowcase(server);
    test::MemoryApp stores;
    stores.save({{QStringLiteral("Home cinema"), SourceKind::xtream, server.base() + "/tv",
                  QStringLiteral("user"), QStringLiteral("pass"), {}},
                 {QStringLiteral("Weekend sports"), SourceKind::xtream, server.base() + "/tv",
                  QStringLiteral("user"), QStringLiteral("pass"), {}}});
    JelRoot root(stores.stores(), hostDeviceChannel());
    QQmlApplicationEngine engine;
    QQuickWindow *window = showInterface(engine, root);
    if (!window) return 1;
    test::finish(root.start());
    AppState &app = *root.appState();
    waitFor([&] { return !app.loading() && !app.guidePending(); });
    seedHistory(app);

    auto *pages = window->findChild<QQuickItem *>(QStringLiteral("pages"));
    auto *home = pages->property("currentItem").value<QQuickItem *>();
    for (const QString &scene : args.mid(1)) {
        if (scene == QLatin1String("!image")) {
            const QString file = stores.support.filePath(QStringLiteral("dunes.png"));
            test::landscape().save(file);
            test::finish(app.appearance()->useImage(file));
            continue;
        }
        const QStringList parts = scene.split(QLatin1Char('|'));
        if (parts.size() < 4) {
            std::fprintf(stderr, "Not a scene: %s\n", qPrintable(scene));
            return 2;
        }
        const auto theme = parts[1] == QLatin1String("dark") ? ThemePreference::dark
                                                            : ThemePreference::light;
        if (app.appearance()->settings().theme != theme) {
            test::finish(app.appearance()->setTheme(theme));
            pause(400);
        }
        window->resize(parts[2].toInt(), parts[3].toInt());
        pause(100);
        if (parts.size() > 4 && !parts[4].isEmpty()) {
            QQmlExpression script(engine.rootContext(), home, parts[4]);
            script.evaluate();
            if (script.hasError()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(parts[0]),
                             qPrintable(script.error().toString()));
                return 1;
            }
        }
        pause(1200);
        const QString file = args.first() + QLatin1Char('/') + parts[0] + QStringLiteral(".png");
        if (!window->grabWindow().save(file)) return 1;
        std::fprintf(stderr, "Saved %s\n", qPrintable(file));
    }
    root.remove();
    return 0;
}
