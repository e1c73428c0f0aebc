/*
 * Asks a provider for a catalogue, a list of episodes or a movie's details, and prints the answer
 * as text or JSON. inspectProvider reads the source from the arguments or from a file, awaits
 * ProviderService and hands the result to a printer together with the playlist's password, which
 * the printers need to mask addresses. For load, the guides come after the catalogue and gather in
 * one GuideMerge, from which both kinds of output take their totals. A guide that fails is
 * reported beside the others, while a failure elsewhere ends the command with exit code 1.
 */
#include "inspectprovider.h"

#include "inspectjson.h"
#include "inspectoutput.h"
#include "models/credentialmask.h"
#include "models/errors.h"
#include "models/jsontext.h"
#include "services/guidemerge.h"
#include "services/providerservice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <cstdio>

namespace jel {

namespace {

// Throws instead of returning empty bytes, so a file that cannot be opened ends in
// inspectProvider's handlers and not in the JSON reader.
QByteArray fileText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("The file could not be read."));
    return file.readAll();
}

// `load`'s source: a stored source file, or one given inline. Empty when not understood.
std::optional<PlaylistSource> sourceOf(QStringList args) {
    QString epg;
    // The option and its value are taken out first, so that the sizes checked below count only the
    // remaining words: "load m3u URL --epg GUIDE" shrinks from five to three.
    if (const qsizetype at = args.indexOf(QStringLiteral("--epg")); at >= 0) {
        if (at + 1 >= args.size()) return std::nullopt;
        epg = args[at + 1];
        args.remove(at, 2);
    }
    // args[0] is the command itself, so two words mean "load FILE". A stored source is not
    // combined with --epg: with a guide address given, two words match nothing below and the
    // result is empty.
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
        // Read only once the arguments have matched, so no other form of the command waits for a
        // line on standard input.
        source.password = passwordFromInput();
        return source;
    }
    return std::nullopt;
}

void printCatalogue(const Catalogue &catalogue, const QString &password, qint64 ms,
                    double heldMiB) {
    printCatalogueCounts(catalogue, password);
    // At least 1, so that an empty catalogue does not divide by zero below.
    const double items = double(std::max<qsizetype>(catalogue.items->size(), 1));
    // 50 000 items in 2500 ms print as 20000 items/s. A load under one millisecond counts as one.
    std::printf("Load: %lld ms (%.0f items/s)\n", qlonglong(ms),
                items * 1000.0 / double(std::max<qint64>(ms, 1)));
    // 30 MiB held for 200 000 items print as 15.0 MiB per 100 000.
    std::printf("Catalogue memory: %.1f MiB (%.1f MiB per 100 000 items)\nPeak memory: %.1f MiB\n",
                heldMiB, heldMiB * 100'000 / items, peakMiB());
}

// One guide of a catalogue: its counts, or the sentence of its failure.
struct GuideOutcome {
    // Kept as fetched, password included: whoever prints it must mask it first.
    QString url;
    // Empty means success; both printers choose between counts and sentence by this.
    QString error;
    qsizetype programmes = 0;
    qsizetype channels = 0;
};

// Counts the distinct channels that have programmes in this guide, so a channel listed without any
// does not count.
qsizetype channelCount(const QList<Programme> &programmes) {
    QSet<QString> channels;
    for (const Programme &programme : programmes)
        channels.insert(programme.channel);
    return channels.size();
}

// Every guide the catalogue lists, fetched and merged as the player does.
QCoro::Task<QList<GuideOutcome>> loadGuides(const ProviderService &service,
                                            const Catalogue &catalogue, GuideMerge &merged) {
    QList<GuideOutcome> outcomes;
    // Without a main guide address the further ones are not tried.
    if (catalogue.guideUrl.isEmpty()) co_return outcomes;
    const QStringList addresses = QStringList{catalogue.guideUrl} + catalogue.moreGuideUrls;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        GuideOutcome outcome;
        outcome.url = addresses.at(i);
        try {
            QCoro::Task<XmltvGuide> loading = service.guideWithNames(addresses.at(i));
            const XmltvGuide guide = co_await std::move(loading);
            GuideMerge next = merged; // a guide past the limit leaves the rest as it was
            // The guide goes in under its place in the address list. One that failed still uses up
            // its number, so the later ones keep theirs.
            next.add(guide, i);
            merged = std::move(next);
            // Reached only once the merge has taken the guide, so a failed one keeps its zero
            // counts.
            outcome.programmes = guide.programmes.size();
            outcome.channels = channelCount(guide.programmes);
        } catch (const UserFacingError &error) {
            // The failure stays with this guide and the loop goes on to the next address.
            outcome.error = error.message();
        } catch (...) {
            outcome.error = QStringLiteral("The guide could not be read.");
        }
        outcomes.append(outcome);
    }
    co_return outcomes;
}

// The catalogue's JSON with the guides beside its keys.
QByteArray withGuides(QByteArray catalogue, const QList<GuideOutcome> &guides,
                      const GuideMerge &merged, const QString &password) {
    // Expects a JSON object with at least one key, perhaps followed by newlines. {"a":1} loses its
    // brace, gains ,"guides":[…] and the totals, and is closed again at the end.
    while (catalogue.endsWith('\n'))
        catalogue.chop(1);
    catalogue.chop(1); // its closing brace
    catalogue += ",\"guides\":[";
    for (const GuideOutcome &guide : guides) {
        // The text ends in '[' only before the first guide, since each entry closes with '}'. This
        // puts commas between entries and none before the first.
        if (!catalogue.endsWith('[')) catalogue += ',';
        catalogue += "{\"url\":";
        appendJsonString(catalogue, maskCredentials(guide.url, password));
        if (guide.error.isEmpty()) {
            catalogue += ",\"programmes\":" + QByteArray::number(guide.programmes) +
                         ",\"channels\":" + QByteArray::number(guide.channels) + '}';
        } else {
            catalogue += ",\"error\":";
            appendJsonString(catalogue, guide.error);
            catalogue += '}';
        }
    }
    catalogue += "],\"programmes\":" + QByteArray::number(merged.programmeCount()) +
                 ",\"channels\":" + QByteArray::number(merged.programmes().size()) + "}\n";
    return catalogue;
}

void printGuides(const QList<GuideOutcome> &guides, const GuideMerge &merged,
                 const QString &password) {
    for (const GuideOutcome &guide : guides) {
        const QString url = maskCredentials(guide.url, password);
        if (guide.error.isEmpty())
            std::printf("Guide %s: %lld programmes, %lld channels\n", qPrintable(url),
                        qlonglong(guide.programmes), qlonglong(guide.channels));
        else
            std::printf("Guide %s: %s\n", qPrintable(url), qPrintable(guide.error));
    }
    std::printf("Guides merged: %lld programmes, %lld channels\n",
                qlonglong(merged.programmeCount()), qlonglong(merged.programmes().size()));
}

void printDetails(const MovieDetails &details, const QString &password) {
    // Finding nothing is no failure: the command still exits with 0.
    if (details.isEmpty()) {
        std::printf("No details.\n");
        return;
    }
    std::printf("Plot: %s\nGenre: %s\nDirector: %s\nCast: %s\nRuntime: %s\nImage: %s\n",
                qPrintable(details.plot), qPrintable(details.genre), qPrintable(details.director),
                qPrintable(details.cast), qPrintable(details.runtime),
                qPrintable(maskCredentials(details.image, password)));
    // A missing value prints as "-", which keeps it apart from a rating of 0. The temporary
    // strings live until printf returns.
    std::printf("Year: %s\nRating: %s\n",
                details.year ? qPrintable(QString::number(*details.year)) : "-",
                details.rating ? qPrintable(QString::number(*details.rating)) : "-");
}

} // namespace

bool isProviderCommand(const QStringList &args) {
    return !args.isEmpty() &&
           (args[0] == u"load" || args[0] == u"episodes" || args[0] == u"details");
}

// Needs arguments that isProviderCommand has accepted: args[0] is read unchecked, and whatever is
// neither load nor episodes is treated as details. The list is taken by value, so it lives in the
// coroutine across its suspensions.
QCoro::Task<int> inspectProvider(QStringList args, bool json) {
    try {
        ProviderService service;
        QElapsedTimer timer;
        timer.start();
        if (args[0] == u"load") {
            // Taken out before sourceOf counts the words; left in, "load m3u URL --guide" would
            // have four and not be understood.
            const bool guides = args.removeAll(QStringLiteral("--guide")) > 0;
            const auto source = sourceOf(args);
            if (!source) co_return 2;
            const double heapBefore = heapMiB();
            const Catalogue catalogue = co_await service.load(*source);
            // Time and memory are both taken before the guides are fetched, so that the figures
            // describe the catalogue alone.
            const qint64 loadMs = timer.elapsed();
            const double heldMiB = heapMiB() - heapBefore;
            GuideMerge merged;
            QList<GuideOutcome> outcomes;
            if (guides) {
                // The task holds references to service, catalogue and merged; they stay valid
                // because this coroutine keeps all three until the await is over.
                QCoro::Task<QList<GuideOutcome>> loading = loadGuides(service, catalogue, merged);
                outcomes = co_await std::move(loading);
            }
            // Every address printed is masked with the playlist's password.
            const QString password = passwordOf(*source);
            if (json) {
                const QByteArray text = catalogueJson(catalogue, password);
                write(guides ? withGuides(text, outcomes, merged, password) : text);
            } else {
                printCatalogue(catalogue, password, loadMs, heldMiB);
                if (guides) printGuides(outcomes, merged, password);
            }
            co_return 0;
        }
        // The words are the command, the source file and the item file.
        if (args.size() != 3) co_return 2;
        const PlaylistSource source = sourceFromJson(fileText(args[1]));
        // The source is read before the item, because reading the item takes the playlist's
        // password.
        const QString password = passwordOf(source);
        const MediaItem item = itemFromJson(fileText(args[2]), password);
        if (args[0] == u"episodes") {
            const QList<MediaItem> episodes = co_await service.episodes(source, item);
            if (json) {
                write(episodesJson(episodes, password));
            } else {
                for (const MediaItem &episode : episodes)
                    std::printf("%s\t%s\n", qPrintable(episode.name()),
                                qPrintable(maskCredentials(episode.url(), password)));
                std::printf("Episodes: %lld (%lld ms)\n", qlonglong(episodes.size()),
                            qlonglong(timer.elapsed()));
            }
            co_return 0;
        }
        const MovieDetails details = co_await service.movieDetails(source, item);
        if (json)
            write(detailsJson(details, password));
        else
            printDetails(details, password);
        co_return 0;
    } catch (const UserFacingError &error) {
        co_return failed(error.message(), json);
    } catch (...) { // a task that throws would never let waitFor return
        co_return failed(QStringLiteral("The provider could not be read."), json);
    }
}

} // namespace jel
