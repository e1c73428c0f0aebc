/*
 * Translates the enums to fixed names and back, and sort orders to display text. Names are matched
 * exactly, including letter case, and an unknown one gives nullopt.
 */
#include "kinds.h"

namespace jel {

// Whatever is not m3u is named xtream, so a further kind would need its own case here.
QString sourceKindName(SourceKind kind) {
    return kind == SourceKind::m3u ? QStringLiteral("m3u") : QStringLiteral("xtream");
}

std::optional<SourceKind> sourceKindFromName(QStringView name) {
    if (name == u"m3u") return SourceKind::m3u;
    if (name == u"xtream") return SourceKind::xtream;
    return std::nullopt;
}

std::optional<ContentKind> contentKindFromName(QStringView name) {
    // Compares against contentKindName, so each spelling exists once; a kind left out of this list
    // could not be read back.
    for (const ContentKind kind : {ContentKind::live, ContentKind::movie, ContentKind::series}) {
        if (name == contentKindName(kind)) return kind;
    }
    return std::nullopt;
}

QString contentKindName(ContentKind kind) {
    switch (kind) {
    case ContentKind::live:
        return QStringLiteral("live");
    case ContentKind::movie:
        return QStringLiteral("movie");
    case ContentKind::series:
        return QStringLiteral("series");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString label(LibrarySort sort) {
    switch (sort) {
    case LibrarySort::provider:
        return QStringLiteral("Provider order");
    case LibrarySort::az:
        return QStringLiteral("Title A\u2013Z");
    case LibrarySort::za:
        return QStringLiteral("Title Z\u2013A");
    case LibrarySort::recent:
        return QStringLiteral("Recently added");
    case LibrarySort::rating:
        return QStringLiteral("Highest rated");
    case LibrarySort::year:
        return QStringLiteral("Release year");
    }
    return {};
}

} // namespace jel
