/*
 * Works out the order in which media entries are shown, as lists of positions into the caller's
 * span, so sorting never moves the entries themselves. sortOrder() sorts for one order and
 * sortMedia() copies the entries out along its result. sortOrders() sorts by name once, turns that
 * list round for Z to A and uses places in it to break ties in the other three. Both routes settle
 * equal names by digest, so they agree on the order of distinct entries.
 */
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
    // Negative puts `a` first: year 2020 against 2010 gives -1, so the newer one leads.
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
    // The name orders have no field to compare; a tie here sends the caller on to the names.
    default:
        return 0;
    }
}

} // namespace

std::vector<qsizetype> sortOrder(std::span<const MediaItem> entries, LibrarySort sort) {
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    if (sort == LibrarySort::provider) return order;

    // Each name is lower-cased once; texts then compare by UTF-16 code units.
    std::vector<QString> names(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        names[i] = entries[i].name().toLower();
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
        // For the field orders this is the fallback, A to Z. After a tie in a name order it
        // compares equal names again and changes nothing.
        if (c == 0) c = QString::compare(names[size_t(x)], names[size_t(y)]);
        if (c == 0)
            return a.digest() < b.digest(); // byte order of the digest is the order of its hex text
        return c < 0;
    });
    return order;
}

// `provider` lands in the default branch and gets the A to Z list, so a caller has to deal with
// that order before asking here.
const std::vector<qsizetype> &SortOrders::of(LibrarySort sort) const {
    switch (sort) {
    case LibrarySort::za:
        return za;
    case LibrarySort::recent:
        return recent;
    case LibrarySort::rating:
        return rating;
    case LibrarySort::year:
        return year;
    default:
        return az;
    }
}

SortOrders sortOrders(std::span<const MediaItem> entries) {
    SortOrders orders;
    orders.az = sortOrder(entries, LibrarySort::az);
    // The inverse of `az`: entry number to place in the name order. With az = {2, 0, 1}, position
    // becomes {1, 2, 0}.
    std::vector<qsizetype> position(entries.size());
    for (size_t i = 0; i < orders.az.size(); ++i)
        position[size_t(orders.az[i])] = qsizetype(i);

    // Z to A reverses the runs of equal names but keeps each run in digest order.
    orders.za.reserve(entries.size());
    const auto nameAt = [&](qsizetype i) {
        return entries[size_t(orders.az[size_t(i)])].name().toLower();
    };
    qsizetype runEnd = qsizetype(orders.az.size());
    QString name = runEnd > 0 ? nameAt(runEnd - 1) : QString();
    // Walks back to the start of each run of equal names, then appends the run front to back. For
    // names a, b, b, c it appends [3,4), [1,3) and [0,1), which gives c, b, b, a.
    for (qsizetype i = runEnd - 1; i >= 0; --i) {
        QString before = i > 0 ? nameAt(i - 1) : QString();
        // Without the `i > 0` test a first run of empty names would equal the empty `before` and
        // never be appended.
        if (i > 0 && before == name) continue;
        orders.za.insert(orders.za.end(), orders.az.begin() + i, orders.az.begin() + runEnd);
        runEnd = i;
        name = std::move(before);
    }

    // The other orders fall back on the name order, so it stands in for names and digests.
    const auto byField = [&](LibrarySort sort) {
        std::vector<qsizetype> order = orders.az;
        std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
            const int c = compareField(entries[size_t(x)], entries[size_t(y)], sort);
            // Positions are unique, so no two different entries tie and no name is compared again.
            return c != 0 ? c < 0 : position[size_t(x)] < position[size_t(y)];
        });
        return order;
    };
    orders.recent = byField(LibrarySort::recent);
    orders.rating = byField(LibrarySort::rating);
    orders.year = byField(LibrarySort::year);
    return orders;
}

QList<MediaItem> sortMedia(std::span<const MediaItem> entries, LibrarySort sort) {
    QList<MediaItem> sorted;
    sorted.reserve(qsizetype(entries.size()));
    for (const qsizetype i : sortOrder(entries, sort))
        sorted.append(entries[size_t(i)]);
    return sorted;
}

} // namespace jel
