#pragma once

#include "models/errors.h"
#include "models/mediaitem.h"

#include <QString>
#include <QTimeZone>

namespace jel {

// What a channel's archive refuses: a programme not yet started, one older than the archive
// reaches, any of a channel without one.
[[nodiscard]] ProviderException programmeNotInArchive();

// Whether the archive of `item`'s channel keeps the programme [start, stop) at `now`: it has
// started, and not longer ago than the archive reaches.
[[nodiscard]] bool inArchive(const MediaItem &item, qint64 start, qint64 stop, qint64 now);

// The address that plays the programme [start, stop) (Unix seconds) of `item`'s channel from its
// archive at `now`: built from the item's live address and archive fields, with the server's
// times in `serverZone` (an account's; UTC for a playlist) and the guide's `catchupId` for the
// programme ("" when it gives none). The address holds the password wherever the live one
// does. Throws programmeNotInArchive() when there is none. Pure; any thread.
[[nodiscard]] QString catchupAddress(const MediaItem &item, const QTimeZone &serverZone,
                                     qint64 start, qint64 stop, QStringView catchupId, qint64 now);

} // namespace jel
