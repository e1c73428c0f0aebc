#pragma once

#include "guidemerge.h"
#include "jsondocument.h"
#include "models/catalogue.h"
#include "models/errors.h"
#include "models/moviedetails.h"
#include "models/playlistsource.h"
#include "models/programme.h"
#include "xmltvparser.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace jel {

// A load the user stopped, or left for another playlist: nothing to report as a fault.
class LoadCancelled : public ProviderException {
public:
    LoadCancelled()
        : ProviderException(QStringLiteral("Loading cancelled.")) {}
};

// Lets the downloads of a load be abandoned: once stopped, those under way end at once and
// new ones do not start, each failing with LoadCancelled.
struct LoadStop {
    bool stopped = false;
    // Goes when the load is stopped; its `destroyed` tells the downloads.
    std::unique_ptr<QObject> signal = std::make_unique<QObject>();
    void stop() {
        stopped = true;
        signal.reset();
    }
};

// Everything the player reads from the network, apart from the streams themselves: playlists,
// player API answers and guides. Every download gets its own HTTP client, a size limit and an
// overall time-out that depend on what it fetches, and every failure becomes one of a few
// sentences for the user (ProviderException). Used from the interface thread only.
class ProviderService {
public:
    qint64 maxPlaylistBytes = qint64(256) << 20;
    // Entries a catalogue may hold, beside the byte limit: short entries make many per byte.
    qsizetype maxCatalogueItems = Catalogue::maxItems;
    // Programmes all the guides of a playlist may hold together.
    qsizetype maxGuideProgrammes = GuideMerge::maxProgrammes;
    // The profile's secret that keys the ids of M3U entries; with none they are plain digests.
    HmacKey idKey;
    qint64 maxGuideBytes = qint64(64) << 20;
    // Movie information requests, pending or done, by cache key; oldest first. Holds at most
    // 100, never a failed one, and is emptied by every load.
    struct CachedDetails {
        QString key;
        QFuture<MovieDetails> result;
        quint64 request; // tells requests for one key apart
    };
    QList<CachedDetails> detailsCache;
    qint64 maxMovieInformationBytes = qint64(4) << 20;

    // Time allowed to find the host and establish a connection, and for a whole transfer of
    // each kind. Fields so tests can shrink them.
    std::chrono::milliseconds connectTimeout{15'000};
    std::chrono::milliseconds playlistTimeout{300'000};
    std::chrono::milliseconds guideTimeout{120'000};
    std::chrono::milliseconds movieInformationTimeout{20'000};
    // A download that receives nothing for this long ends as timed out, whatever the time left.
    std::chrono::milliseconds inactivityTimeout{30'000};

    // Starts finding the addresses of `host` before a download connects to it; `found` runs on
    // the thread of `context`, unless that is gone, when the name is found or cannot be.
    // Returns the lookup's id for QHostInfo::abortHostLookup. Tests replace it.
    using HostLookup =
        std::function<int(const QString &host, QObject *context, std::function<void()> found)>;
    HostLookup lookUp = lookUpHost;
    static int lookUpHost(const QString &host, QObject *context, std::function<void()> found);

    // Downloads `address` (already checked with networkUri) and yields its body decoded as
    // UTF-8 text (decodeText). `metadata` wins over `guide`. Ends with LoadCancelled once `stop`
    // is stopped.
    QCoro::Task<QByteArray> _get(QUrl address, bool guide = false, bool metadata = false,
                                 std::shared_ptr<LoadStop> stop = {}) const;

    // The catalogue of a saved playlist: the parsed M3U playlist, or the live channels, movies
    // and series of a provider account. Fails with FormatError (bad address or playlist) or
    // ProviderException, or with LoadCancelled when cancelLoad() abandons it. Empties the
    // details cache first.
    QCoro::Task<Catalogue> load(PlaylistSource source);
    // Abandons the load under way, if any: its downloads end at once and its answer is dropped.
    void cancelLoad();

    // The playable episodes of a series of a provider account, season by season.
    QCoro::Task<QList<MediaItem>> episodes(PlaylistSource source, MediaItem series) const;

    // The details of a movie of an account, or of an M3U playlist that is an account's export;
    // the empty details when there is nothing to ask. Requests are cached and shared.
    QCoro::Task<MovieDetails> movieDetails(PlaylistSource source, MediaItem item);

    // The programmes of the XMLTV guide at `address`, sorted by start. Fails with FormatError for
    // a bad address or guide, or with the download's ProviderException.
    QCoro::Task<QList<Programme>> guide(QString address) const;
    // The same, with the names the guide gives its channels.
    QCoro::Task<XmltvGuide> guideWithNames(QString address) const;

    // The player API address of an account source, with the optional action and ids.
    // Throws FormatError when the source's address is not usable.
    [[nodiscard]] static QUrl _api(const PlaylistSource &source,
                                   const std::optional<QString> &action = std::nullopt,
                                   const std::optional<QString> &seriesId = std::nullopt,
                                   const std::optional<QString> &vodId = std::nullopt);

    // The player API answer `_api` names, decoded on a worker. Movie information (`vodId`) is
    // fetched as such. Fails with ProviderException only.
    QCoro::Task<JsonDocument> _json(PlaylistSource source, std::optional<QString> action = {},
                                    std::optional<QString> seriesId = {},
                                    std::optional<QString> vodId = {},
                                    std::shared_ptr<LoadStop> stop = {}) const;

    // The playback address of an account's stream: base/kindSegment/username/password/id.ext.
    // Throws FormatError when the source's address is not usable.
    [[nodiscard]] static QString _stream(const PlaylistSource &source, QStringView kindSegment,
                                         QStringView id, QStringView extension);

private:
    quint64 m_detailsRequests = 0;
    // Expires with the service: a wait that outlives it touches nothing of it.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);

    // The stop of the load under way.
    std::shared_ptr<LoadStop> m_loadStop;

    QCoro::Task<Catalogue> _loadAccount(PlaylistSource source,
                                        std::shared_ptr<LoadStop> stop) const;
    QCoro::Task<> _fetchDetails(QPromise<MovieDetails> promise, PlaylistSource account,
                                QString movieId, MediaItem item) const;
};

} // namespace jel
