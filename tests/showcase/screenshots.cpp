// jel-screenshots: the player over the loopback showcase account, photographed scene by scene.
//   jel-screenshots [--user-stores] OUTDIR SCENE...
// With --user-stores the player keeps its state where it does for the user (the keyring and
// the preferences; run it under scripts/with-keyring) and starts with nothing saved. The
// showcase's first four movies, first series, archive and radio station (City Beat Music) play
// a generated clip, and scripts can drive the interface through `ui`: ui.find(objectName),
// ui.type(text), ui.key(Qt.Key_…).
// A scene is "name|theme|width|height|script": theme is light or dark, and the script is
// JavaScript run with the home screen as its scope (`shell`, `app`) before the picture is
// taken, such as "shell.navigate(6)". The name "!image" takes no picture: it makes a
// landscape picture the background image instead. Run it on an X server
// (scripts/with-desktop): the offscreen platform draws no shader effects.

#include "finish.h"
#include "memoryapp.h"
#include "player/mediaengine.h"
#include "showcase.h"
#include "testmedia.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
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
        if (item.kind() == ContentKind::live &&
            (name.contains(QLatin1String("News")) || name.contains(QLatin1String("Sports"))))
            favourites += test::finish(app.toggleFavorite(item)).error.isEmpty();
        if (item.kind() == ContentKind::movie &&
            (watched < 3 || name.startsWith(QLatin1String("Echoes")))) {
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

// What scripts use to act as the user: find a control, type, press keys.
class UiDriver : public QObject {
    Q_OBJECT

public:
    explicit UiDriver(QQuickWindow *window)
        : m_window(window) {}

    Q_INVOKABLE QObject *find(const QString &name) const {
        return find(m_window->contentItem(), name);
    }
    Q_INVOKABLE void type(const QString &text) const {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(m_window, &press);
            QGuiApplication::sendEvent(m_window, &release);
        }
    }
    Q_INVOKABLE void key(int key) const {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &press);
        QGuiApplication::sendEvent(m_window, &release);
    }

private:
    static QObject *find(QQuickItem *item, const QString &name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem *child : item->childItems())
            if (QObject *found = find(child, name)) return found;
        return nullptr;
    }

    QQuickWindow *m_window;
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    // The player's own names, which its stores are kept under.
    QGuiApplication::setOrganizationName(QStringLiteral("JEL"));
    QGuiApplication::setApplicationName(QStringLiteral("JEL Player"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QStringList args = QGuiApplication::arguments().mid(1);
    const bool userStores = args.removeAll(QStringLiteral("--user-stores")) > 0;
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: jel-screenshots OUTDIR 'name|theme|width|height|script'...\n");
        return 2;
    }
    QDir().mkpath(args.first());

    // A fixed port with the user's stores, so a second run finds the playlists saved by the
    // first one.
    test::FakeProvider server(userStores ? 18765 : 0);
    test::serveShowcase(server);
    test::MemoryApp stores;
    if (const QString failure = initializeMediaEngine(); !failure.isEmpty()) return 1;
    {
        const QByteArray clip = test::TestMedia::movie(120);
        for (int id = 5000; id < 5004; ++id)
            server.serveMedia(QStringLiteral("/tv/movie/user/pass/%1.mp4").arg(id), clip,
                              "video/mp4");
        // The first series' episodes.
        for (int season = 1; season <= 2; ++season)
            for (int episode = 1; episode <= 5 - season; ++episode)
                server.serveMedia(QStringLiteral("/tv/series/user/pass/%1.mp4")
                                      .arg(90000 + season * 10 + episode),
                                  clip, "video/mp4");
        // City Beat Music is a radio station: sound alone.
        server.serveMedia(QStringLiteral("/tv/live/user/pass/6.ts"), test::TestMedia::radio(120),
                          "audio/aac");
        // Every programme of the account's archive.
        server.routeUnder(QStringLiteral("/tv/timeshift"), [clip](const test::Request &request) {
            return test::FakeProvider::media(request, clip, "video/mp4");
        });
    }
    if (!userStores) {
        stores.save({{QStringLiteral("Home cinema"),
                      SourceKind::xtream,
                      server.base() + "/tv",
                      QStringLiteral("user"),
                      QStringLiteral("pass"),
                      {}},
                     {QStringLiteral("Weekend sports"),
                      SourceKind::xtream,
                      server.base() + "/tv",
                      QStringLiteral("user"),
                      QStringLiteral("pass"),
                      {}}});
    }
    std::fprintf(stderr, "Showcase account at %s/tv (user, pass)\n", qPrintable(server.base()));
    JelRoot root(userStores ? AppState::userStores() : stores.stores(), hostDeviceChannel());
    QQmlApplicationEngine engine;
    QQuickWindow *window = showInterface(engine, root);
    if (!window) return 1;
    test::finish(root.start());
    AppState &app = *root.appState();
    waitFor([&] { return !app.loading() && !app.guidePending(); });
    if (!userStores) seedHistory(app);
    UiDriver ui(window);
    engine.rootContext()->setContextProperty(QStringLiteral("ui"), &ui);
    engine.rootContext()->setContextProperty(QStringLiteral("server"), server.base());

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
        const auto theme =
            parts[1] == QLatin1String("dark") ? ThemePreference::dark : ThemePreference::light;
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
        pause(parts.size() > 5 ? parts[5].toInt() : 1200);
        if (parts[0].startsWith(QLatin1Char('-'))) continue;
        const QString file = args.first() + QLatin1Char('/') + parts[0] + QStringLiteral(".png");
        if (!window->grabWindow().save(file)) return 1;
        std::fprintf(stderr, "Saved %s\n", qPrintable(file));
    }
    root.remove();
    return 0;
}

#include "screenshots.moc"
