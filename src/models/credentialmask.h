#pragma once

#include "playlistsource.h"

#include <QString>
#include <QStringView>

namespace jel {

// What stands for a password wherever an address is printed or logged.
inline constexpr char16_t maskedSecret[] = u"***";

// `address` fit to print or log: the password of its user information, the value of each
// `password` query item and, when `password` is given, every path segment and query value
// that is that password (as typed or percent-encoded) read "***". The rest of the text is
// kept as it was, so it still shows which server and which stream it names. Text only: it
// works on any text, parsed or not.
[[nodiscard]] QString maskCredentials(QStringView address, QStringView password = {});

// The same with the password of the playlist the address belongs to: an account's own, or the
// one an M3U playlist's address carries (a provider's get.php export), which its stream
// addresses repeat in their paths.
[[nodiscard]] QString maskCredentials(QStringView address, const PlaylistSource &source);

// The password a playlist's addresses may repeat: maskCredentials' second form uses it.
[[nodiscard]] QString passwordOf(const PlaylistSource &source);

} // namespace jel
