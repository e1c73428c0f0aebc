#pragma once

#include "models/playlistsource.h"
#include "models/programme.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace jel {

// Everything the player reads from the network, apart from the streams themselves: playlists,
// player API answers and guides. Every download gets its own HTTP client, a size limit and an
// overall time-out that depend on what it fetches, and every failure becomes one of a few
// sentences for the user (ProviderException).
class ProviderService {
public:
    qint64 maxPlaylistBytes = qint64(256) << 20;
    qint64 maxGuideBytes = qint64(64) << 20;
    qint64 maxMovieInformationBytes = qint64(4) << 20;

    // Time allowed to establish a connection, and for a whole transfer of each kind. Fields so
    // tests can shrink them.
    std::chrono::milliseconds connectTimeout{15'000};
    std::chrono::milliseconds playlistTimeout{300'000};
    std::chrono::milliseconds guideTimeout{120'000};
    std::chrono::milliseconds movieInformationTimeout{20'000};

    // Downloads `address` (already checked with networkUri) and yields its body decoded as
    // UTF-8 text (decodeText). `metadata` wins over `guide`.
    QCoro::Task<QByteArray> _get(QUrl address, bool guide = false, bool metadata = false) const;

    // The programmes of the XMLTV guide at `address`, sorted by start. Fails with FormatError for
    // a bad address or guide, or with the download's ProviderException.
    QCoro::Task<QList<Programme>> guide(QString address) const;

    // The player API address of an account source, with the optional action and ids.
    // Throws FormatError when the source's address is not usable.
    [[nodiscard]] static QUrl _api(const PlaylistSource &source,
                                   const std::optional<QString> &action = std::nullopt,
                                   const std::optional<QString> &seriesId = std::nullopt,
                                   const std::optional<QString> &vodId = std::nullopt);
};

} // namespace jel
