#pragma once

#include "models/kinds.h"

#include <QString>
#include <optional>

namespace jel {

// How one section of the library is narrowed and shown. Kept by the shell for its whole life,
// so a section looks the same when the user comes back to it.
struct BrowseOptions {
    QString query;
    // A category of the catalogue; none means all categories.
    std::optional<QString> category;
    LibrarySort sort = LibrarySort::provider;
    bool listView = false;
};

} // namespace jel
