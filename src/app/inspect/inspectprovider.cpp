#include "inspectprovider.h"

#include "inspectjson.h"
#include "inspectoutput.h"
#include "models/errors.h"
#include "services/providerservice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace jel {

namespace {

QByteArray fileText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("The file could not be read."));
    return file.readAll();
}

// The password comes from standard input, so it never shows in the process list.
QString passwordFromInput() {
    QTextStream input(stdin);
    return input.readLine();
}

// `load`'s source: a stored source file, or one given inline. Empty when not understood.
std::optional<PlaylistSource> sourceOf(QStringList args) {
    QString epg;
    if (const qsizetype at = args.indexOf(QStringLiteral("--epg")); at >= 0) {
        if (at + 1 >= args.size()) return std::nullopt;
        epg = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() == 2 && epg.isEmpty()) return sourceFromJson(fileText(args[1]));
    PlaylistSource source;
    source.name = QStringLiteral("jel-inspect");
    source.epgUrl = epg;
    if (args.size() == 3 && args[1] == u"m3u") {
        source.url = args[2];
        return source;
    }
    if (args.size() == 4 && args[1] == u"xtream") {
        source.kind = SourceKind::xtream;
        source.url = args[2];
        source.username = args[3];
        source.password = passwordFromInput();
        return source;
    }
    return std::nullopt;
}

void printCatalogue(const Catalogue &catalogue, qint64 ms, double heldMiB) {
    printCatalogueCounts(catalogue);
    const double items = double(std::max<qsizetype>(catalogue.items->size(), 1));
    std::printf("Load: %lld ms (%.0f items/s)\n", qlonglong(ms),
                items * 1000.0 / double(std::max<qint64>(ms, 1)));
    std::printf("Catalogue memory: %.1f MiB (%.1f MiB per 100 000 items)\nPeak memory: %.1f MiB\n",
                heldMiB, heldMiB * 100'000 / items, peakMiB());
}

void printDetails(const MovieDetails &details) {
    if (details.isEmpty()) {
        std::printf("No details.\n");
        return;
    }
    std::printf("Plot: %s\nGenre: %s\nDirector: %s\nCast: %s\nRuntime: %s\nImage: %s\n",
                qPrintable(details.plot), qPrintable(details.genre), qPrintable(details.director),
                qPrintable(details.cast), qPrintable(details.runtime), qPrintable(details.image));
    std::printf("Year: %s\nRating: %s\n",
                details.year ? qPrintable(QString::number(*details.year)) : "-",
                details.rating ? qPrintable(QString::number(*details.rating)) : "-");
}

} // namespace

bool isProviderCommand(const QStringList &args) {
    return !args.isEmpty() &&
           (args[0] == u"load" || args[0] == u"episodes" || args[0] == u"details");
}

QCoro::Task<int> inspectProvider(QStringList args, bool json) {
    try {
        ProviderService service;
        QElapsedTimer timer;
        timer.start();
        if (args[0] == u"load") {
            const auto source = sourceOf(args);
            if (!source) co_return 2;
            const double heapBefore = heapMiB();
            const Catalogue catalogue = co_await service.load(*source);
            if (json)
                write(catalogueJson(catalogue));
            else
                printCatalogue(catalogue, timer.elapsed(), heapMiB() - heapBefore);
            co_return 0;
        }
        if (args.size() != 3) co_return 2;
        const PlaylistSource source = sourceFromJson(fileText(args[1]));
        const MediaItem item = itemFromJson(fileText(args[2]));
        if (args[0] == u"episodes") {
            const QList<MediaItem> episodes = co_await service.episodes(source, item);
            if (json) {
                write(episodesJson(episodes));
            } else {
                for (const MediaItem &episode : episodes)
                    std::printf("%s\t%s\n", qPrintable(episode.name()), qPrintable(episode.url()));
                std::printf("Episodes: %lld (%lld ms)\n", qlonglong(episodes.size()),
                            qlonglong(timer.elapsed()));
            }
            co_return 0;
        }
        const MovieDetails details = co_await service.movieDetails(source, item);
        if (json)
            write(detailsJson(details));
        else
            printDetails(details);
        co_return 0;
    } catch (const UserFacingError &error) {
        co_return failed(error.message(), json);
    } catch (...) { // a task that throws would never let waitFor return
        co_return failed(QStringLiteral("The provider could not be read."), json);
    }
}

} // namespace jel
