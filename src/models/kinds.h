/*
 * Defines the kinds of source, content and sort order, with conversions to and from names; reading
 * a name can fail, so those functions return an optional.
 */
#pragma once

#include <QString>
#include <optional>

namespace jel {

enum class SourceKind { m3u, xtream };
enum class ContentKind { live, movie, series };
enum class LibrarySort { provider, az, za, recent, rating, year };

[[nodiscard]] QString sourceKindName(SourceKind kind);
[[nodiscard]] std::optional<SourceKind> sourceKindFromName(QStringView name);
[[nodiscard]] QString contentKindName(ContentKind kind);
[[nodiscard]] std::optional<ContentKind> contentKindFromName(QStringView name);
// The text shown in the library's sort selector.
[[nodiscard]] QString label(LibrarySort sort);

} // namespace jel
