#pragma once

#include <QByteArrayView>
#include <optional>

namespace jel {

// The parts of an absolute HTTP or HTTPS address that the product looks at, as views into the
// text it was parsed from.
struct HttpAddress {
    QByteArrayView scheme; // as written; "http" or "https" in any letter case
    QByteArrayView host;   // never empty; brackets of an IPv6 literal included
    QByteArrayView path;   // as written, up to "?" or "#"
};

// Parses `utf8` (already trimmed) as an absolute http/https URI with a non-empty host. Like a
// browser's address bar it tolerates unusual characters in path, query and fragment, but the
// scheme, host and port must be well formed. Fast enough for every line of a large playlist.
[[nodiscard]] std::optional<HttpAddress> parseHttpAddress(QByteArrayView utf8) noexcept;

} // namespace jel
