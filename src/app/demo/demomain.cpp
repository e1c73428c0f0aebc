// jel-demo: a complete provider account on 127.0.0.1 to try the player with, with no account
// and no internet: live channels, a guide, movies and a series, made with ffmpeg at first use.

#include "demomedia.h"
#include "demoserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

// The steps run in a fixed order: options, media, server, live streams, then the ready line and
// the event loop. A bad port ends with status 2, a later failure with 1.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Set before the options are built, since Qt forms the cache folder used as the default for
    // --media from these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("JEL"));
    QCoreApplication::setApplicationName(QStringLiteral("JEL Player demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the demo account on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The port to listen on (default 8765; 0 picks a "
                                                 "free one)."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("The account's user name."),
                                  QStringLiteral("name"), QStringLiteral("demo"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("The account's password."),
                                      QStringLiteral("password"), QStringLiteral("demo"));
    const QCommandLineOption media(QStringLiteral("media"),
                                   QStringLiteral("Where the demo's media is kept."),
                                   QStringLiteral("folder"),
                                   QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                       QStringLiteral("/media-1"));
    parser.addOptions({port, user, password, media});
    // Ends the program itself after --help or an unknown option.
    parser.process(app);

    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // The range is checked before the cast to quint16 below, which would turn 65536 into 0, the
    // value for any free port. Text that is not a number, or a negative one, clears portOk.
    if (!portOk || portNumber > 65535) {
        std::fprintf(stderr, "jel-demo: --port takes a number from 0 to 65535\n");
        return 2;
    }
    const QString folder = QDir::cleanPath(parser.value(media));
    // An empty string means success, here and for startLive. Making the media can take minutes the
    // first time, and nothing listens until it is done.
    if (const QString failure = jel::demo::prepareMedia(folder); !failure.isEmpty()) {
        std::fprintf(stderr, "jel-demo: %s\n", qPrintable(failure));
        return 1;
    }
    jel::demo::DemoServer server(
        {quint16(portNumber), parser.value(user), parser.value(password), folder});
    if (!server.listening()) {
        std::fprintf(stderr, "jel-demo: cannot listen on 127.0.0.1:%u\n", portNumber);
        return 1;
    }
    // Reached only once the port is held, so a port in use is reported before any live stream is
    // started.
    if (const QString failure = server.startLive(); !failure.isEmpty()) {
        std::fprintf(stderr, "jel-demo: %s\n", qPrintable(failure));
        return 1;
    }
    // Scripts wait for this line.
    std::printf("Demo provider ready at %s (user %s)\n", qPrintable(server.base()),
                qPrintable(parser.value(user)));
    // Output to a pipe is held in a buffer, and exec() does not return while the demo runs, so
    // without this a waiting script would not see the line.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
