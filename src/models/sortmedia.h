#pragma once

#include "kinds.h"
#include "mediaitem.h"

#include <QList>
#include <span>

namespace jel {

// The entries as a new list in the order `sort` names; the input is left as it is.
[[nodiscard]] QList<MediaItem> sortMedia(std::span<const MediaItem> entries, LibrarySort sort);

} // namespace jel
