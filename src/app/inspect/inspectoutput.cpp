/*
 * Gives the inspect commands their console output and memory figures. Results go to standard
 * output, while a failure's plain sentence goes to standard error and its JSON form to standard
 * output. No state is kept between calls.
 */
#include "inspectoutput.h"

#include "inspectjson.h"
#include "models/credentialmask.h"

#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace jel {

// Shares stdout's buffer with the printf calls, so the order of output holds.
void write(const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

QString passwordFromInput() {
    QTextStream input(stdin);
    return input.readLine();
}

int failed(const QString &sentence, bool json) {
    if (json)
        write(errorJson(sentence));
    else
        std::fprintf(stderr, "%s\n", qPrintable(sentence));
    return 1;
}

void printCatalogueCounts(const Catalogue &catalogue, const QString &password) {
    // Indexed by the numeric kind: 0 live, 1 movie, 2 series. A further kind would need a larger
    // array.
    qsizetype byKind[3] = {0, 0, 0};
    QSet<QString> groups;
    for (const MediaItem &item : *catalogue.items) {
        ++byKind[int(item.kind())];
        groups.insert(item.group());
    }
    std::printf("Items: %lld (live %lld, movie %lld, series %lld)\n",
                qlonglong(catalogue.items->size()), qlonglong(byKind[0]), qlonglong(byKind[1]),
                qlonglong(byKind[2]));
    std::printf("Groups: %lld\n", qlonglong(groups.size()));
    std::printf("Guide: %s\n", catalogue.guideUrl.isEmpty()
                                   ? "(none)"
                                   : qPrintable(maskCredentials(catalogue.guideUrl, password)));
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB: 204800 becomes 200.0.
    return double(usage.ru_maxrss) / 1024.0;
}

double heapMiB() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that are mapped on their own count only in hblkhd, so both are added.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

} // namespace jel
