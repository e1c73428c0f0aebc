// The peak memory of the interface while a poster's logo answers without end, served on
// loopback from a thread of its own. By default the engine is prepared as the player's; with
// --engine-default it keeps the QML engine's own network client, for comparison, and is
// stopped once it has grown by 1 GiB. Prints the peak resident size (VmHWM) before and after:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_artwork [--engine-default] [seconds]

#include "fakeprovider.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// A field of /proc/self/status in MiB, such as "VmHWM" (the peak) or "VmRSS" (now).
double mebibytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').constFirst().toDouble() / 1024;
    }
    return -1;
}

const char *statusName(int status) {
    switch (status) {
    case 0:
        return "none";
    case 1:
        return "loaded";
    case 2:
        return "still loading";
    default:
        return "failed";
    }
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    const bool engineDefault = application.arguments().contains(QStringLiteral("--engine-default"));
    bool given = false;
    const int asked = application.arguments().constLast().toInt(&given);
    const int seconds = given && asked > 0 ? asked : 30;

    auto endless = std::make_shared<jel::test::EndlessBody>();
    QThread serving;
    auto *server = new jel::test::FakeProvider;
    jel::test::Response logo;
    logo.contentType = "image/png";
    logo.body = QByteArray(64 << 10, 'x');
    logo.endless = endless;
    server->route(QStringLiteral("/endless.png"), logo);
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
    const double before = mebibytes("VmHWM");
    const double resident = mebibytes("VmRSS");
    std::unique_ptr<QObject> poster(component.createWithInitialProperties(
        {{QStringLiteral("kind"), QStringLiteral("movie")}, {QStringLiteral("logo"), address}}));
    if (!poster) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *image = poster->findChild<QObject *>(QStringLiteral("artwork"));

    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const bool loading = image->property("status").toInt() == 2;
        const bool tooBig = engineDefault && mebibytes("VmRSS") - resident > 1024;
        if (!loading || tooBig || clock.elapsed() > seconds * 1000) loop.quit();
    });
    poll.start(100);
    loop.exec();
    const double after = mebibytes("VmHWM");
    const int status = image->property("status").toInt();
    const double elapsed = double(clock.elapsed()) / 1000;
    poster.reset();

    QMetaObject::invokeMethod(server, &QObject::deleteLater);
    serving.quit();
    serving.wait();
    std::printf("%s: the endless logo is %s after %.1f s; peak memory %.0f MiB before, %.0f MiB "
                "after; the server sent %.0f MiB\n",
                engineDefault ? "engine's own client" : "player's network rules",
                statusName(status), elapsed, before, after,
                double(endless->sent) / (1 << 20));
    return 0;
}
