/*
 * Works out what a movie's page shows from the catalogue entry, the provider's details and the
 * saved state, and runs its actions. The constructor and each retry start fetch(), which stores
 * its outcome only while its request number is the newest. Play and favorite run as coroutines
 * that check, after waiting, that the page still exists and is open. The getters compute their
 * values when read, so one `changed` signal is enough to refresh them.
 */
#include "moviedetailspage.h"

#include "episodelist.h"
#include "state/appstate.h"

#include <algorithm>
#include <chrono>

namespace jel {

using namespace std::chrono_literals;

MovieDetailsPage::MovieDetailsPage(AppState *app, MediaItem item, PageHost *host, QObject *parent)
    : FullPage(parent)
    , m_app(app)
    , m_item(std::move(item))
    , m_host(host) {
    // The marks and the stored position are read anew at every notification; the details
    // stay as they came.
    if (m_app) {
        connect(m_app, &AppState::favoritesChanged, this, &MovieDetailsPage::changed);
        connect(m_app, &AppState::progressChanged, this, &MovieDetailsPage::changed);
        connect(m_app, &AppState::catalogueChanged, this, &MovieDetailsPage::changed);
    }
    load();
}

MovieDetailsPage::~MovieDetailsPage() = default;

// Keeps the movie's own digest and kind and swaps only the logo when the provider sent an image.
// The byte arrays are named locals so that they live until the entry is built.
MediaItem MovieDetailsPage::artworkEntry() const {
    MediaItem::Fields fields;
    fields.id = m_item.digest();
    const QByteArray name = m_item.name().toUtf8();
    const QByteArray url = m_item.url().toUtf8();
    const QByteArray logo = (m_details.image.isEmpty() ? m_item.logo() : m_details.image).toUtf8();
    fields.name = name;
    fields.url = url;
    fields.kind = m_item.kind();
    fields.logo = logo;
    return MediaItem(fields);
}

QString MovieDetailsPage::caption() const {
    return QStringLiteral("MOVIE / ") + m_item.group().toUpper();
}

QStringList MovieDetailsPage::facts() const {
    QStringList facts;
    // The provider's value wins over the catalogue's, here and for the rating. The test is for
    // presence, not size, so a provider rating of 0 still counts and reads "0.0 / 10".
    if (const auto year = m_details.year ? m_details.year : m_item.year())
        facts.append(QString::number(*year));
    if (!m_details.runtime.isEmpty()) facts.append(m_details.runtime);
    if (const auto rating = m_details.rating ? m_details.rating : m_item.rating())
        facts.append(QString::number(*rating, 'f', 1) + QStringLiteral(" / 10"));
    if (!m_details.genre.isEmpty()) facts.append(m_details.genre);
    return facts;
}

QString MovieDetailsPage::about() const {
    // Comes first, so a retry hides the earlier text until the new answer is in.
    if (m_pending) return {};
    if (!m_details.plot.isEmpty()) return m_details.plot;
    return m_failed
               ? QStringLiteral("Movie information could not be loaded.")
               : QStringLiteral("Your provider has not supplied a description for this movie.");
}

QString MovieDetailsPage::director() const {
    return m_details.director.isEmpty() ? QString()
                                        : QStringLiteral("Director  ") + m_details.director;
}

QString MovieDetailsPage::cast() const {
    return m_details.cast.isEmpty() ? QString() : QStringLiteral("Cast  ") + m_details.cast;
}

std::optional<WatchProgress> MovieDetailsPage::stored() const {
    if (!m_app) return std::nullopt;
    const auto found = m_app->progress().constFind(m_item.id());
    if (found == m_app->progress().constEnd()) return std::nullopt;
    return *found;
}

QString MovieDetailsPage::playLabel() const {
    const QString resume = EpisodeList::resumeLabel(stored());
    return resume.isEmpty() ? QStringLiteral("Play movie") : resume;
}

std::optional<WatchProgress> MovieDetailsPage::barProgress() const {
    std::optional<WatchProgress> saved = stored();
    // A known length is required because progress() divides by it.
    if (!saved || !saved->resumable() || saved->duration <= 0) return std::nullopt;
    return saved;
}

bool MovieDetailsPage::favorite() const {
    return m_app && m_app->isFavorite(m_item.id());
}

QString MovieDetailsPage::favoriteLabel() const {
    return favorite() ? QStringLiteral("Saved to favorites") : QStringLiteral("Add to favorites");
}

double MovieDetailsPage::progress() const {
    const auto p = barProgress();
    // 1800 s of 7200 s gives 0.25; a position beyond the length is held at 1.
    return p ? std::clamp(double(p->seconds) / double(p->duration), 0.0, 1.0) : 0.0;
}

QString MovieDetailsPage::remaining() const {
    const auto p = barProgress();
    if (!p) return {};
    // Rounded up to whole minutes: at 1830 s of 7200 s, 5370 s are left and the label says 90 min.
    // A position past the end gives 0.
    const qint64 left = std::max<qint64>(p->duration - p->seconds, 0);
    return QStringLiteral("%1 min remaining").arg((left + 59) / 60);
}

void MovieDetailsPage::load() {
    fetch(++m_request);
}

QCoro::Task<> MovieDetailsPage::fetch(quint64 request) {
    QPointer<MovieDetailsPage> self(this);
    // A copy, so it stays valid in the coroutine while the request runs. Without a source nothing
    // is asked, and the page settles at once as neither pending nor failed.
    const std::optional<PlaylistSource> source = m_app ? m_app->source() : std::nullopt;
    MovieDetails details;
    bool failed = false;
    if (source) {
        m_pending = true;
        Q_EMIT changed();
        try {
            QCoro::Task<MovieDetails> asking = m_app->provider().movieDetails(*source, m_item);
            details = co_await std::move(asking);
        } catch (...) {
            failed = true; // the page says so in its own words
        }
        // Dropped when the page went, or a newer request replaced this one.
        if (!self || closed() || request != m_request) co_return;
    }
    m_pending = false;
    m_failed = failed;
    // After a failure these are empty details, so a failed retry also clears what an earlier
    // answer brought, and about() gets past the plot to the failure sentence.
    m_details = std::move(details);
    Q_EMIT changed();
}

void MovieDetailsPage::play(bool resume) {
    watch(resume);
}

QCoro::Task<> MovieDetailsPage::watch(bool resume) {
    if (!m_host) co_return;
    QPointer<MovieDetailsPage> self(this);
    // The list holds just this movie, so there is nothing else to step to.
    QCoro::Task<MediaItem> playing = m_host->play(m_item, {m_item}, resume);
    co_await std::move(playing);
    // The position just stored is saved without a notification.
    if (self && !closed()) Q_EMIT changed();
}

void MovieDetailsPage::toggleFavorite() {
    mark();
}

QCoro::Task<> MovieDetailsPage::mark() {
    if (!m_app) co_return;
    QPointer<MovieDetailsPage> self(this);
    try {
        QCoro::Task<> toggling = m_app->toggleFavorite(m_item);
        co_await std::move(toggling);
    } catch (...) {
        // Only a failure needs work here, since the mark itself is read from the state. The page
        // may have gone during the wait, so this is checked before a member is touched.
        if (!self || closed()) co_return;
        m_notice = QStringLiteral("Could not save your favorite.");
        Q_EMIT changed();
        m_noticeTimer->start(4s, [this] {
            m_notice.clear();
            Q_EMIT changed();
        });
    }
}

} // namespace jel
