#pragma once

#include <QByteArray>

namespace jel {

// Decodes downloaded bytes the way every download is read: as UTF-8, without a leading
// byte-order mark, each malformed sequence replaced by U+FFFD. The result is valid UTF-8 and,
// when the input already was, shares its buffer.
[[nodiscard]] QByteArray decodeText(QByteArray bytes);

} // namespace jel
