#pragma once

#include "kinds.h"
#include "mediaitem.h"

#include <QList>
#include <span>
#include <vector>

namespace jel {

// The entries as a new list in the order `sort` names; the input is left as it is.
[[nodiscard]] QList<MediaItem> sortMedia(std::span<const MediaItem> entries, LibrarySort sort);
// The same order as positions in `entries`.
[[nodiscard]] std::vector<qsizetype> sortOrder(std::span<const MediaItem> entries,
                                               LibrarySort sort);

// Every order other than the catalogue's own at once, for a whole catalogue: the name order is
// worked out once and the others follow from it.
struct SortOrders {
    std::vector<qsizetype> az, za, recent, rating, year;

    // `provider` has no list: its order is the entries' own.
    [[nodiscard]] const std::vector<qsizetype> &of(LibrarySort sort) const;
};
[[nodiscard]] SortOrders sortOrders(std::span<const MediaItem> entries);

} // namespace jel
