#pragma once

#include "episodelist.h"
#include "fullpage.h"
#include "models/mediaitem.h"
#include "models/playlistsource.h"
#include "pagehost.h"

#include <QCoroTask>
#include <QPointer>

namespace jel {

class AppState;

// The episodes page of a provider's series: asks the provider for the episodes when it opens
// and on every retry, shows the newest request's outcome, and plays an episode with the whole
// list to step through. It reads the saved positions when the list comes and when playback
// closes, and does not follow the state otherwise.
class EpisodesPage : public FullPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened for a series of a provider account.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(jel::EpisodeList *episodes READ episodes CONSTANT)

public:
    // Starts asking for the episodes.
    EpisodesPage(AppState *app, MediaItem series, PlaylistSource source, PageHost *host,
                 QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_series.name(); }
    // The spinner shows: the first request is under way.
    [[nodiscard]] bool busy() const { return m_pending && m_failure.isEmpty(); }
    [[nodiscard]] bool pending() const { return m_pending; }
    // The sentence of the last failure; it stays while a retry is under way.
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] EpisodeList *episodes() { return &m_episodes; }

    Q_INVOKABLE void retry() { load(); }
    // Plays the episode of `row`, resuming it, with every episode to step through.
    Q_INVOKABLE void play(int row);

Q_SIGNALS:
    void changed();

private:
    void load();
    QCoro::Task<> fetch(quint64 request);
    QCoro::Task<> watch(MediaItem episode);

    QPointer<AppState> m_app;
    MediaItem m_series;
    PlaylistSource m_source;
    QPointer<PageHost> m_host;
    EpisodeList m_episodes;
    quint64 m_request = 0;
    bool m_pending = false;
    QString m_failure;
};

} // namespace jel
