// jel-play: opens the playback screen straight away on the media given, over the player's own
// window and saved state, for trying playback before the library can open it.
//   jel-play URL [--label TITLE] [--live] [--header "Name: value"]... [--lineup URL]...
//            [--cycles N]
// With --cycles it opens the screen N times, a second each, then quits: a leak check for
// heaptrack or valgrind.
#include "models/stableid.h"
#include "platform/identity.h"
#include "player/mediaengine.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

// Builds an item from the command line alone, with no catalogue behind it. The id is derived from
// the address, so the same URL gets the same id whatever its label.
jel::MediaItem mediaItem(const QString &url, const QString &name, bool live,
                         const QStringList &headers) {
    jel::MediaItem::Fields fields;
    fields.id = *jel::digestFromHex(jel::stableId(url));
    // Both byte arrays have names so that they last until the item is built from the fields.
    const QByteArray nameText = name.toUtf8();
    const QByteArray urlText = url.toUtf8();
    fields.name = nameText;
    fields.url = urlText;
    fields.kind = live ? jel::ContentKind::live : jel::ContentKind::movie;
    fields.group = live ? QStringLiteral("Channels") : QStringLiteral("Movies");
    for (const QString &header : headers) {
        const qsizetype colon = header.indexOf(u':');
        // Only the first colon splits: "X-Time: 10:30" gives the name "X-Time" and the value
        // "10:30". A line with no colon, or with nothing before it, is left out.
        if (colon > 0)
            fields.headers.append({header.left(colon).trimmed(), header.mid(colon + 1).trimmed()});
    }
    return jel::MediaItem(fields);
}

// Item and lineup are taken by value because main does not wait for this coroutine; root is only
// pointed to and must outlive it.
QCoro::Task<> run(jel::JelRoot *root, jel::MediaItem item, QList<jel::MediaItem> lineup,
                  int cycles) {
    QCoro::Task<> starting = root->start();
    co_await std::move(starting);
    // Without --cycles, or with a value that is not a number, cycles is 0: the media opens once
    // and the program stays open afterwards.
    if (cycles <= 0) {
        QCoro::Task<jel::MediaItem> playing = root->play(std::move(item), std::move(lineup), true);
        co_await std::move(playing);
        co_return;
    }
    // Each screen is dismissed after a second, as Escape would.
    QObject::connect(root, &jel::JelRoot::playbackOpened, root,
                     [](jel::PlaybackController *controller) {
                         // The controller is also the timer's context, so if it is destroyed
                         // before the second is up, the call is dropped.
                         QTimer::singleShot(1000, controller, &jel::PlaybackController::leave);
                     });
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // Copies go in here, unlike the single play above, since the next cycle needs both again.
        QCoro::Task<jel::MediaItem> playing = root->play(item, lineup, true);
        co_await std::move(playing);
    }
    // Ends exec() in main, which then cleans up and returns.
    QGuiApplication::quit();
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (const QString failure = jel::actAsThePlayer(); !failure.isEmpty()) {
        std::fprintf(stderr, "jel-play: %s\n", qPrintable(failure));
        return 1;
    }

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The media to play."));
    parser.addOption(
        {QStringLiteral("label"), QStringLiteral("Its title."), QStringLiteral("label")});
    parser.addOption({QStringLiteral("live"), QStringLiteral("Play it as a live channel.")});
    parser.addOption(
        {QStringLiteral("header"), QStringLiteral("A request header."), QStringLiteral("line")});
    parser.addOption({QStringLiteral("lineup"), QStringLiteral("Another channel to step to."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("cycles"),
                      QStringLiteral("Open and close it N times, then quit."),
                      QStringLiteral("N")});
    parser.addHelpOption();
    parser.process(app);
    // showHelp prints the usage and exits with code 2, so below this line there is exactly one
    // address.
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    if (const QString failure = jel::initializeMediaEngine(); !failure.isEmpty()) {
        std::fprintf(stderr, "JEL Player cannot start: %s\n", qPrintable(failure));
        return 1;
    }
    // Qt needs the graphics API chosen before the first QQuickWindow is created, which
    // showInterface brings about further down.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    const bool live = parser.isSet(QStringLiteral("live"));
    const QStringList headers = parser.values(QStringLiteral("header"));
    const QString url = parser.positionalArguments().constFirst();
    const QString name = parser.value(QStringLiteral("label"));
    const jel::MediaItem first = mediaItem(url, name.isEmpty() ? url : name, live, headers);
    // The lineup starts with the item itself: one URL and two --lineup options make three entries.
    QList<jel::MediaItem> lineup{first};
    // The others are named after the last part of their address, so one ending in news/7.ts is
    // called 7.ts. They share the live flag and the headers of the first.
    for (const QString &other : parser.values(QStringLiteral("lineup")))
        lineup.append(mediaItem(other, other.section(u'/', -1), live, headers));

    // Declared before the engine, so it is destroyed after it and the interface never outlives the
    // root it shows.
    jel::JelRoot root(jel::AppState::userStores(), jel::hostDeviceChannel());
    QQmlApplicationEngine engine;
    if (!jel::showInterface(engine, root)) return 1;
    // The task starts at once, runs to its first suspension and goes on inside exec(); nothing
    // here waits for it.
    run(&root, first, lineup, parser.value(QStringLiteral("cycles")).toInt());
    const int code = QGuiApplication::exec();
    root.remove();
    return code;
}
