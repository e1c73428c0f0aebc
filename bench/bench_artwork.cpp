// The peak memory while a logo answers without end, served on loopback.
//
// By default a poster shows the logo in an engine prepared as the player's; with
// --engine-default the engine keeps its own network client, for comparison, and is stopped
// once it has grown by 1 GiB:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_artwork [--engine-default] [seconds]
// With --player, the player itself starts, in a profile of its own, with a playlist of one
// live channel whose logo never ends; the home page shows it. Needs a desktop and a keyring:
//   scripts/with-keyring scripts/with-desktop build/bench/bench_artwork --player [seconds]
// Each prints the peak resident size (VmHWM) before the logo is asked for and after.

#include "benchdata.h"
#include "fakeprovider.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr double growthLimit = 1024; // MiB

// A field of /proc/PROCESS/status in MiB, such as "VmHWM" (the peak) or "VmRSS" (now).
double mebibytes(const QString &process, const char *field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').constFirst().toDouble() / 1024;
    }
    return -1;
}

// Runs the event loop until `done` says so, looking every 100 ms, or for `seconds` at most.
void runUntil(int seconds, const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > seconds * 1000) loop.quit();
    });
    poll.start(100);
    loop.exec();
}

jel::test::Response endlessLogo(std::shared_ptr<jel::test::EndlessBody> endless) {
    jel::test::Response logo;
    logo.contentType = "image/png";
    logo.body = QByteArray(64 << 10, 'x');
    logo.endless = std::move(endless);
    return logo;
}

void report(const char *what, const char *outcome, double before, double after,
            const jel::test::EndlessBody &endless) {
    std::printf("%s: %s; peak memory %.0f MiB before the logo, %.0f MiB after; the logo's server "
                "sent %.0f MiB\n",
                what, outcome, before, after, double(endless.sent) / (1 << 20));
}

// A poster in this process, the logo served from a thread of its own.
int inProcess(bool engineDefault, int seconds) {
    auto endless = std::make_shared<jel::test::EndlessBody>();
    QThread serving;
    auto *server = new jel::test::FakeProvider;
    server->route(QStringLiteral("/endless.png"), endlessLogo(endless));
    const QString address = server->base() + QStringLiteral("/endless.png");
    server->moveToThread(&serving);
    serving.start();

    QQmlEngine engine;
    if (engineDefault)
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    else
        jel::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import JelPlayer.Components\nPoster { width: 300; height: 450 }", QUrl());
    const QString self = QStringLiteral("self");
    const double before = mebibytes(self, "VmHWM");
    const double resident = mebibytes(self, "VmRSS");
    std::unique_ptr<QObject> poster(component.createWithInitialProperties(
        {{QStringLiteral("kind"), QStringLiteral("movie")}, {QStringLiteral("logo"), address}}));
    if (!poster) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *image = poster->findChild<QObject *>(QStringLiteral("artwork"));
    const auto loading = [image] { return image->property("status").toInt() == 2; };
    runUntil(seconds,
             [&] { return !loading() || mebibytes(self, "VmRSS") - resident > growthLimit; });
    const double after = mebibytes(self, "VmHWM");
    const bool stillLoading = loading();
    poster.reset();

    QMetaObject::invokeMethod(server, &QObject::deleteLater);
    serving.quit();
    serving.wait();
    report(engineDefault ? "engine's own client" : "player's network rules",
           stillLoading ? "the logo is still loading" : "the logo failed", before, after, *endless);
    return 0;
}

// The player, started with a playlist of one live channel with the endless logo.
int inPlayer(int seconds) {
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    auto endless = std::make_shared<jel::test::EndlessBody>();
    jel::test::FakeProvider server;
    server.route(QStringLiteral("/endless.png"), endlessLogo(endless));
    jel::test::Response playlist;
    playlist.body = QStringLiteral("#EXTM3U\n#EXTINF:-1 tvg-logo=\"%1/endless.png\" "
                                   "group-title=\"News\",Endless News\n%1/live.ts\n")
                        .arg(server.base())
                        .toUtf8();
    server.route(QStringLiteral("/one.m3u"), playlist);

    // The server answers from this thread while the playlist is added and loaded.
    const auto saved =
        jel::bench::profileWithPlaylist(build, QStringLiteral("artwork-bench"),
                                        QStringLiteral("Endless"), server.base() + "/one.m3u");
    if (!saved) return 1;
    const QProcessEnvironment &environment = *saved;

    QProcess player;
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::MergedChannels);
    // The first frame is drawn before the playlist is restored, so before the logo is asked for.
    QByteArray console;
    const auto drawn = [&] {
        console += player.readAll();
        return console.contains("JEL Player: first frame");
    };
    player.start(build + QStringLiteral("/jel-player"), {});
    if (!player.waitForStarted()) return 1;
    const QString process = QString::number(player.processId());
    runUntil(60, [&] { return drawn() || player.state() != QProcess::Running; });
    const double before = mebibytes(process, "VmHWM");
    const double resident = mebibytes(process, "VmRSS");
    runUntil(seconds, [&] {
        return player.state() != QProcess::Running ||
               mebibytes(process, "VmRSS") - resident > growthLimit;
    });
    const double after = mebibytes(process, "VmHWM");
    player.terminate();
    if (!player.waitForFinished(10'000)) player.kill();
    if (!drawn()) {
        std::fprintf(stderr, "The player did not start:\n%s\n", console.constData());
        return 1;
    }
    report("the player", endless->hungUp ? "the logo was abandoned" : "the logo was not abandoned",
           before, after, *endless);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool given = false;
    const int asked = arguments.constLast().toInt(&given);
    const int seconds = given && asked > 0 ? asked : 30;
    if (arguments.contains(QStringLiteral("--player"))) return inPlayer(seconds);
    return inProcess(arguments.contains(QStringLiteral("--engine-default")), seconds);
}
