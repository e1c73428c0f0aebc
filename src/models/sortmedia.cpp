#include "sortmedia.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace jel {

namespace {

// Larger values first, entries without the value last.
template <typename T>
int compareDescending(const std::optional<T> &a, const std::optional<T> &b) {
    if (!a && !b) return 0;
    if (!a) return 1;
    if (!b) return -1;
    return *b < *a ? -1 : (*a < *b ? 1 : 0);
}

int compareField(const MediaItem &a, const MediaItem &b, LibrarySort sort) {
    switch (sort) {
    case LibrarySort::recent:
        return compareDescending(a.added(), b.added());
    case LibrarySort::rating:
        return compareDescending(a.rating(), b.rating());
    case LibrarySort::year:
        return compareDescending(a.year(), b.year());
    default:
        return 0;
    }
}

} // namespace

QList<MediaItem> sortMedia(std::span<const MediaItem> entries, LibrarySort sort) {
    QList<MediaItem> sorted(entries.begin(), entries.end());
    if (sort == LibrarySort::provider) return sorted;

    // Each name is lower-cased once; texts then compare by UTF-16 code units.
    std::vector<QString> names(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        names[i] = entries[i].name().toLower();
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);

    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const MediaItem &a = entries[size_t(x)];
        const MediaItem &b = entries[size_t(y)];
        int c = 0;
        if (sort == LibrarySort::az)
            c = QString::compare(names[size_t(x)], names[size_t(y)]);
        else if (sort == LibrarySort::za)
            c = QString::compare(names[size_t(y)], names[size_t(x)]);
        else
            c = compareField(a, b, sort);
        if (c == 0) c = QString::compare(names[size_t(x)], names[size_t(y)]);
        if (c == 0)
            return a.digest() < b.digest(); // byte order of the digest is the order of its hex text
        return c < 0;
    });

    for (size_t i = 0; i < order.size(); ++i)
        sorted[qsizetype(i)] = entries[size_t(order[i])];
    return sorted;
}

} // namespace jel
