#pragma once

#include "models/playlistsource.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace jel {

using QueryItems = QList<std::pair<QString, QString>>;

// The address of `file` on an account's server: the source address (checked with networkUri)
// with its path's trailing "/" characters replaced by "/" + file, and `query` form-encoded as its
// only query. Throws FormatError when the source's address is not usable.
[[nodiscard]] QUrl accountFileAddress(const PlaylistSource &source, QStringView file,
                                      const QueryItems &query);

// The start of the account's playback addresses of one kind, up to and including the "/" before
// the stream's own segment: base/kindSegment/username/password/. Throws FormatError as above.
[[nodiscard]] QString streamPrefix(const PlaylistSource &source, QStringView kindSegment);

// `text` percent-encoded as one path segment (UTF-8; "/" becomes %2F).
[[nodiscard]] QString pathSegment(QStringView text);

} // namespace jel
