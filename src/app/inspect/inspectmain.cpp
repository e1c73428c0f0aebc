// jel-inspect: shows what a playlist or guide contains, using the player's own parsers.

#include "inspectcatchup.h"
#include "inspectjson.h"
#include "inspectoutput.h"
#include "inspectprovider.h"
#include "inspectsaved.h"
#include "models/errors.h"
#include "services/m3uparser.h"
#include "services/providerservice.h"
#include "services/textdecoding.h"
#include "services/xmltvparser.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <functional>

using namespace jel;

namespace {

const char usage[] =
    "usage: jel-inspect m3u FILE [--json]\n"
    "       jel-inspect xmltv FILE [--json]\n"
    "       jel-inspect guide URL [--json]\n"
    "       jel-inspect load SOURCE.json [--guide] [--json]\n"
    "       jel-inspect load m3u URL [--epg URL] [--guide] [--json]\n"
    "       jel-inspect load xtream URL USER [--epg URL] [--guide] [--json]\n"
    "                                               (password on standard input)\n"
    "       jel-inspect episodes SOURCE.json SERIES.json [--json]\n"
    "       jel-inspect details SOURCE.json ITEM.json [--json]\n"
    "       jel-inspect catchup SOURCE.json ITEM.json START STOP [--now NOW] [--json]\n"
    "                    (times as Unix seconds or ISO 8601 with a zone; an account's password\n"
    "                     on standard input)\n"
    "       jel-inspect add-source SOURCE.json   (loads it, then saves it as the player does)\n"
    "       jel-inspect saved\n";

struct Timed {
    double ms = 0;
    double heapGrowthMiB = 0;
};

// `work` should store its result in a variable of the caller's, as the callers here do: a result
// freed before the second heap reading would not count as growth.
Timed timed(const std::function<void()> &work) {
    const double heapBefore = heapMiB();
    QElapsedTimer timer;
    timer.start();
    work();
    // Elements of a braced list are evaluated left to right, so the time is taken before the heap
    // is read again and does not include that reading.
    return {double(timer.nsecsElapsed()) / 1e6, heapMiB() - heapBefore};
}

// Speeds count in millions of bytes, memory in units of 1024 x 1024: 50,000,000 bytes in 250 ms
// print as 200.0 MB/s.
void printSpeed(const Timed &t, qsizetype bytes, qsizetype items, const char *what) {
    const double seconds = t.ms / 1000.0;
    std::printf("Parse: %.1f ms (%.1f MB/s, %.2f M %s/s)\n", t.ms, double(bytes) / 1e6 / seconds,
                double(items) / 1e6 / seconds, what);
    // The size is raised to at least 1 so that an empty file does not divide by zero.
    std::printf("Result memory: %.1f MiB (%.2f x the file)\n", t.heapGrowthMiB,
                t.heapGrowthMiB * 1024 * 1024 / double(std::max<qsizetype>(bytes, 1)));
    std::printf("Peak memory: %.1f MiB\n", peakMiB());
}

int inspectM3u(const QByteArray &text, bool json) {
    Catalogue catalogue;
    const Timed t = timed([&] { catalogue = parseM3u(text); });
    // The counts and speeds are left out here, so that standard output holds nothing but the JSON.
    if (json) {
        write(catalogueJson(catalogue));
        return 0;
    }
    printCatalogueCounts(catalogue);
    printSpeed(t, text.size(), catalogue.items->size(), "items");
    return 0;
}

// Channels are counted from the programmes, so one without any does not appear: programmes on a, a
// and b print as 3 programmes and 2 channels.
void printGuideCounts(const QList<Programme> &programmes) {
    QSet<QString> channels;
    for (const Programme &p : programmes)
        channels.insert(p.channel);
    std::printf("Programmes: %lld\nChannels: %lld\n", qlonglong(programmes.size()),
                qlonglong(channels.size()));
}

int inspectXmltv(const QByteArray &text, bool json) {
    QList<Programme> programmes;
    const Timed t = timed([&] { programmes = parseXmltv(text); });
    if (json) {
        write(programmesJson(programmes));
        return 0;
    }
    printGuideCounts(programmes);
    printSpeed(t, text.size(), programmes.size(), "programmes");
    return 0;
}

// Downloads and parses a guide the way the player does.
QCoro::Task<int> inspectGuide(QString address, bool json) {
    try {
        const ProviderService service;
        QElapsedTimer timer;
        timer.start();
        // `address` is a parameter by value, so the coroutine's frame keeps it alive while the
        // download is awaited; a reference could outlive its string.
        const QList<Programme> programmes = co_await service.guide(address);
        if (json) {
            write(programmesJson(programmes));
            co_return 0;
        }
        printGuideCounts(programmes);
        std::printf("Download and parse: %lld ms\nPeak memory: %.1f MiB\n",
                    qlonglong(timer.elapsed()), peakMiB());
        co_return 0;
    } catch (const UserFacingError &error) {
        co_return failed(error.message(), json);
    } catch (...) { // a task that throws would never let waitFor return
        co_return failed(QStringLiteral("The guide could not be read."), json);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    // Has to exist before waitFor, which runs an event loop until the task is done.
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Removed wherever it stands and however often, so the commands below see only their own
    // arguments and can count them.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (isSavedCommand(args)) {
        // Exit code 2 means the arguments were not understood, for this command and the next two,
        // and is the one code that brings up the usage text; 0 and the failures go straight back.
        if (const int code = QCoro::waitFor(inspectSaved(args)); code != 2) return code;
        std::fputs(usage, stderr);
        return 2;
    }
    if (isCatchupCommand(args)) {
        // Called directly, without waitFor, as it returns a plain int and not a task.
        if (const int code = inspectCatchup(args, json); code != 2) return code;
        std::fputs(usage, stderr);
        return 2;
    }
    if (isProviderCommand(args)) {
        if (const int code = QCoro::waitFor(inspectProvider(args, json)); code != 2) return code;
        std::fputs(usage, stderr);
        return 2;
    }
    // What remains are the commands that take exactly one argument, a file or an address.
    if (args.size() != 2 || (args[0] != u"m3u" && args[0] != u"xmltv" && args[0] != u"guide")) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Leaves before the file is opened, because its argument is a URL.
    if (args[0] == u"guide") return QCoro::waitFor(inspectGuide(args[1], json));
    try {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly))
            throw FormatError(QStringLiteral("The file could not be read."));
        QByteArray text;
        // The time covers reading the file as well as decoding it; parsing is timed on its own in
        // the function called below.
        const Timed decode = timed([&] { text = decodeText(file.readAll()); });
        if (!json)
            std::printf("File: %s (%.1f MB, read and decoded in %.1f ms)\n", qPrintable(args[1]),
                        double(text.size()) / 1e6, decode.ms);
        return args[0] == u"m3u" ? inspectM3u(text, json) : inspectXmltv(text, json);
    } catch (const UserFacingError &error) {
        // Also reports what the parsers throw, since both are called inside this try.
        return failed(error.message(), json);
    }
}
