#pragma once

#include "appearance/appearancecontroller.h"
#include "models/catalogue.h"
#include "models/playlistsource.h"
#include "models/programme.h"
#include "models/watchprogress.h"
#include "services/guidemerge.h"
#include "services/providerservice.h"
#include "stores/preferencestore.h"
#include "stores/secretstore.h"
#include "stores/serialqueue.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace jel {

// The one source of truth of the running player: the saved playlists, the active one, its
// catalogue and guide, favourites and watch progress, and the flags the screens show. Screens
// read it and change it only through its operations. Each concern has its own change signal,
// so a screen hears only of what it shows; `changed()` follows each of them.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppearanceController *appearance READ appearance CONSTANT)
    Q_PROPERTY(bool starting READ starting NOTIFY statusChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    Q_PROPERTY(bool cancellable READ cancellable NOTIFY statusChanged)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY statusChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY statusChanged)
    Q_PROPERTY(QString guideNotice READ guideNoticeText NOTIFY guideChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY catalogueChanged)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY catalogueChanged)

public:
    // Where the state keeps what survives a restart.
    struct Stores {
        std::shared_ptr<SecretStore> secure;
        std::shared_ptr<PreferenceStore> preferences;
        std::function<QString()> supportDirectory; // the base of imported background images
    };

    // The user's own stores: the OS keyring, the preferences and the application data folder.
    static Stores userStores();

    explicit AppState(Stores stores = userStores(), QObject *parent = nullptr);
    ~AppState() override;

    // The clock of `record`, `continuing` and `nowNext`, and the period of the refresh ticker.
    // Fields so tests can set them.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::chrono::milliseconds tickInterval{60'000};

    [[nodiscard]] AppearanceController *appearance() const { return m_appearance; }
    [[nodiscard]] ProviderService &provider() { return m_provider; }
    [[nodiscard]] const QList<PlaylistSource> &sources() const { return m_sources; }
    // The active playlist, when there is one.
    [[nodiscard]] std::optional<PlaylistSource> source() const;
    [[nodiscard]] const MediaList &items() const { return m_items; }
    // The zone of the times in the items' archive addresses (Catalogue::serverZone).
    [[nodiscard]] const QString &serverZone() const { return m_serverZone; }
    [[nodiscard]] const QStringList &favorites() const { return m_favoriteOrder; }
    [[nodiscard]] bool isFavorite(const QString &id) const { return m_favorites.contains(id); }
    // Saved positions by item id, and the ids in the order they were first saved.
    [[nodiscard]] const QHash<QString, WatchProgress> &progress() const { return m_progress; }
    [[nodiscard]] const QStringList &progressOrder() const { return m_progressOrder; }
    [[nodiscard]] const QHash<QString, QList<Programme>> &guide() const {
        return m_guide->programmes();
    }
    // The guide shown. It never changes: a guide merged later replaces it.
    [[nodiscard]] const std::shared_ptr<const GuideMerge> &guideMerge() const { return m_guide; }
    [[nodiscard]] int activeIndex() const { return m_activeIndex; }
    // The saved state is being restored, or, with a playlist saved, no load has ended yet.
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // A playlist is being downloaded: cancelLoad() stops it.
    [[nodiscard]] bool cancellable() const { return m_cancellable; }
    [[nodiscard]] bool tvMode() const { return m_tvMode; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] const std::optional<QString> &guideNotice() const { return m_guideNotice; }
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // The guide of the current catalogue is still being loaded.
    [[nodiscard]] bool guidePending() const { return m_guidePending; }
    // Guide loads under way, including those of catalogues replaced since, whose results
    // will be dropped.
    [[nodiscard]] int guideLoads() const { return m_guideLoads; }

    // Restores the appearance, the saved playlists and preferences, starts the ticker and
    // loads the active playlist; `starting` ends with that load. Never fails: failures become
    // `error`.
    QCoro::Task<> initialize();
    // Loads the active playlist again; a no-op while another load runs. Never fails.
    QCoro::Task<> reload();
    // Loads the playlist at `index` and makes it active. Fails with the load's or the store's
    // failure after setting `error`.
    QCoro::Task<> selectSource(int index);
    // Loads a new playlist, saves it and makes it active. Fails like selectSource.
    QCoro::Task<> addSource(PlaylistSource source);
    // Deletes the active playlist from the saved ones. Fails with the store's failure.
    QCoro::Task<> removeActiveSource();
    // Stops the download of the playlist being loaded, if any (a save under way ends as it
    // would). The operation it belongs to fails with LoadCancelled and changes nothing.
    // Switching, adding and removing do this first, so a provider that never answers cannot
    // hold the user up.
    Q_INVOKABLE void cancelLoad();
    // Switches the TV layout and stores it. Fails with the store's failure.
    QCoro::Task<> setTvMode(bool value);
    // The language of the audio (or subtitle) track the viewer picked last: a track's code,
    // "off" for no subtitles, "" before any pick.
    [[nodiscard]] QString pickedLanguage(bool subtitles) const {
        return subtitles ? m_subtitleLanguage : m_audioLanguage;
    }
    // Keeps a pick for the tracks of what plays from now on. Fails with the store's failure.
    QCoro::Task<> pickLanguage(bool subtitles, QString language);

    // Adds the item to the favourites or removes it; completes when the list is saved.
    QCoro::Task<> toggleFavorite(MediaItem item);
    // Saves the position reached in a movie or an episode; completes when it is saved.
    QCoro::Task<> record(MediaItem item, std::chrono::milliseconds position,
                         std::chrono::milliseconds duration);
    // The items of the catalogue worth continuing, most recently watched first.
    [[nodiscard]] QList<MediaItem> continuing() const;
    // The programme on now (or next) on the item's guide channel and the one after it. A
    // channel whose guide id finds no programmes is found by the guide's display names: its
    // guide name (tvg-name), then its name, when exactly one guide channel has it.
    [[nodiscard]] QList<Programme> nowNext(const MediaItem &item) const;
    // The programme on now on the live `channel` when its archive keeps it: it can start over.
    [[nodiscard]] std::optional<Programme> startOverProgramme(const MediaItem &channel) const;
    // The first programme of the channel's guide that starts at `time` (UTC seconds) or later.
    [[nodiscard]] std::optional<Programme> programmeAfter(const MediaItem &channel,
                                                          qint64 time) const;
    // How many of the catalogue's live channels the guide has programmes for, once the guide
    // has loaded; nothing while it loads or when no guide loaded.
    using GuideCoverage = GuideMerge::Coverage;
    [[nodiscard]] const std::optional<GuideCoverage> &guideCoverage() const {
        return m_guideCoverage;
    }
    // What the loaded guide left out, in sentences: addresses past the first eight, guides
    // that would pass the programme limit. Empty while it loads.
    [[nodiscard]] const QStringList &guideNotes() const { return m_guideNotes; }

    // The one sentence the user sees for a failure.
    [[nodiscard]] static QString message(const std::exception_ptr &failure);

    // Ends once every save started before has ended.
    QCoro::Task<> settled();

    // Ends the state: drops pending guide results, stops the ticker, ends the appearance
    // controller and notifies nobody any more.
    void dispose();

Q_SIGNALS:
    // Starting, loading, the TV layout or the error line.
    void statusChanged();
    // The saved playlists, the active one or its catalogue.
    void catalogueChanged();
    // The guide's programmes, its notice, its coverage or whether it loads.
    void guideChanged();
    // `id` was marked or unmarked; an empty id when any may have changed.
    void favoritesChanged(const QString &id);
    // The saved positions were read. Positions saved while playing notify nobody: the screens
    // look again when playback ends.
    void progressChanged();
    // The ticker: what is on now may have moved on.
    void clockTicked();
    // Follows each of the above.
    void changed();

private:
    enum Change {
        statusChange = 1,
        catalogueChange = 2,
        guideChange = 4,
        favoritesChange = 8,
        progressChange = 16,
        clockChange = 32,
    };
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString guideNoticeText() const { return m_guideNotice.value_or(QString()); }
    [[nodiscard]] QString sourceName() const;

    // Emits the signals of `changes`, then `changed()`; `favorite` is the id a favourites
    // change is about.
    void notify(int changes, const QString &favorite = {});
    void _apply(const Catalogue &catalogue);
    // The guides of the catalogue applied as `generation`: the first address and the others
    // the playlist lists, loaded a few at a time and merged as they arrive. The notice shows
    // when none could be loaded.
    struct GuideRun {
        QStringList addresses;
        qsizetype next = 0;
        int loaded = 0;
        QStringList notes;
        // The guide made of those merged so far; the merges run one at a time.
        std::shared_ptr<const GuideMerge> merged;
        SerialQueue merges;
    };
    QCoro::Task<> _loadGuide(QStringList addresses, QStringList notes, quint64 generation);
    QCoro::Task<> _loadGuides(std::shared_ptr<GuideRun> run, quint64 generation);
    // Merges a guide that arrived into a copy of the run's guide, on a worker. Fails with
    // ProviderException when the guides together would pass the programme limit.
    static QCoro::Task<> _mergeInto(std::shared_ptr<GuideRun> run, XmltvGuide guide,
                                    qsizetype index);
    // Shows `guide` in place of the guide shown, which is freed on a worker.
    void _showGuide(std::shared_ptr<const GuideMerge> guide);
    QCoro::Task<> _restore();
    void _endOperation(const std::exception_ptr &failure, bool showError);
    // Stops a playlist's download under way and waits until the operation it belongs to, or a
    // save under way, has ended.
    QCoro::Task<> _settleLoad();
    QCoro::Task<> _refreshSources();
    QCoro::Task<> _refreshFavorites();
    QCoro::Task<> _refreshProgress();
    // Replace the favourites, or the positions, with those stored. `strict`: the first entry
    // that cannot be read throws, and those before it stay; otherwise it is skipped.
    void _takeFavorites(const QStringList &ids);
    void _takeProgress(const QByteArray &json, bool strict);
    QCoro::Task<> _saveSources(const QList<PlaylistSource> &sources);
    QCoro::Task<> _enqueue(std::function<QCoro::Task<>()> task);
    // The positions in their stored form.
    [[nodiscard]] QString _progressText() const;
    // Ids of M3U entries keyed with the profile's secret (keyedids.cpp): the key is read, or
    // made at the first start, before the first load; the ids stored before it existed are
    // carried over as catalogues show what they became; an id saved in a run without the key
    // joins them.
    QCoro::Task<> _prepareIdKey();
    QCoro::Task<> _carryOverIds(MediaList items, bool m3u);
    void _noteUnkeyedId(const QString &id);

    AppearanceController *m_appearance;
    ProviderService m_provider;
    std::shared_ptr<SecretStore> m_secure;
    std::shared_ptr<PreferenceStore> m_preferences;
    QList<PlaylistSource> m_sources;
    // What could not be read whole at start: the state may hold a part of it. It is read again
    // before it is next written, so a failed start never overwrites what the user saved.
    bool m_sourcesUnread = false;
    bool m_favoritesUnread = false;
    bool m_progressUnread = false;
    // The stored playlists as read when they could not be read whole, kept aside before the
    // readable ones are written.
    std::optional<QString> m_unreadableSources;
    MediaList m_items = std::make_shared<const QList<MediaItem>>();
    QString m_serverZone = QStringLiteral("UTC");
    QStringList m_favoriteOrder;
    QSet<QString> m_favorites;
    QHash<QString, WatchProgress> m_progress;
    QStringList m_progressOrder;
    // Favourite and position ids from before the key that no catalogue has matched yet.
    QStringList m_legacyIds;
    bool m_legacyIdsUnread = true;
    // Never null; replaced whole, never changed.
    std::shared_ptr<const GuideMerge> m_guide = std::make_shared<const GuideMerge>();
    int m_activeIndex = 0;
    bool m_starting = true;
    bool m_loading = false;
    bool m_cancellable = false; // the operation under way is downloading a playlist
    bool m_tvMode = false;
    QString m_audioLanguage;
    QString m_subtitleLanguage;
    bool m_disposed = false;
    bool m_guidePending = false;
    std::optional<QString> m_error;
    std::optional<QString> m_guideNotice;
    std::optional<GuideCoverage> m_guideCoverage;
    QStringList m_guideNotes;
    QTimer *m_ticker = nullptr;
    quint64 m_generation = 0;
    int m_guideLoads = 0;
    SerialQueue m_saveQueue;
};

} // namespace jel
