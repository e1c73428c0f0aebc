/*
 * Loads the episodes of a series in a coroutine and plays one of them among the whole list. The
 * constructor and each retry go through load(), which numbers the request; fetch() uses an answer
 * only while its number is still the newest. After playback, watch() reads the saved positions
 * again for the labels.
 */
#include "episodespage.h"

#include "state/appstate.h"

namespace jel {

EpisodesPage::EpisodesPage(AppState *app, MediaItem series, PlaylistSource source, PageHost *host,
                           QObject *parent)
    : FullPage(parent)
    , m_app(app)
    , m_series(std::move(series))
    , m_source(std::move(source))
    , m_host(host) {
    load();
}

void EpisodesPage::load() {
    fetch(++m_request);
}

QCoro::Task<> EpisodesPage::fetch(quint64 request) {
    if (!m_app) co_return;
    QPointer<EpisodesPage> self(this);
    m_pending = true;
    Q_EMIT changed();
    QList<MediaItem> episodes;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<MediaItem>> asking = m_app->provider().episodes(m_source, m_series);
        episodes = co_await std::move(asking);
    } catch (...) {
        // Kept rather than handled here, so a late failure passes the same check below as a late
        // answer and cannot replace a newer outcome.
        failure = std::current_exception();
    }
    // Dropped when the page went, or a newer request replaced this one.
    if (!self || closed() || request != m_request || !m_app) co_return;
    m_pending = false;
    if (failure) {
        // The episodes of an earlier answer stay in the list.
        m_failure = AppState::message(failure);
    } else {
        m_failure.clear();
        m_episodes.reset(std::move(episodes), m_app->progress());
    }
    Q_EMIT changed();
}

void EpisodesPage::play(int row) {
    if (row >= 0 && row < m_episodes.count()) watch(m_episodes.episodes().at(row));
}

QCoro::Task<> EpisodesPage::watch(MediaItem episode) {
    if (!m_host) co_return;
    QPointer<EpisodesPage> self(this);
    QCoro::Task<MediaItem> playing = m_host->play(std::move(episode), m_episodes.episodes(), true);
    co_await std::move(playing);
    if (self && !closed() && m_app) m_episodes.refresh(m_app->progress());
}

} // namespace jel
