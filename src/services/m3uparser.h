#pragma once

#include "models/catalogue.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace jel {

// Turns the text of an M3U channel playlist (UTF-8, as decodeText gives it) into a catalogue:
// one entry per distinct http/https stream line, with the directives that precede it. Refuses
// HLS manifests and playlists without channels with a FormatError. Pure; any thread.
// An entry's id is the SHA-256 of its stream line, or with `idKey` the HMAC-SHA256 under it:
// stream lines often hold the account's password, which a plain digest gives away to a guess.
// More than `maxItems` entries fail with a ProviderException as soon as they are read.
[[nodiscard]] Catalogue parseM3u(QByteArrayView text, const HmacKey &idKey = {},
                                 qsizetype maxItems = Catalogue::maxItems);
// The same, with the text read in up to `parts` pieces on as many threads. parseM3u picks the
// number from the text's size and the cores; the result never depends on it.
[[nodiscard]] Catalogue parseM3uInParts(QByteArrayView text, qsizetype parts,
                                        const HmacKey &idKey = {},
                                        qsizetype maxItems = Catalogue::maxItems);

// The attributes of one directive line: key=value pairs with double-quoted, single-quoted or
// bare values; keys lower-cased; a repeated key keeps its last value.
[[nodiscard]] QHash<QString, QString> attributes(QByteArrayView line);

// Position of the comma that starts the title of an "#EXTINF:" line (commas inside quotes do
// not count), or -1.
[[nodiscard]] qsizetype _titleSeparator(QByteArrayView line);

} // namespace jel
