/*
 * Fills the home screen's rows with short lists taken from the catalogue, the favorites and the
 * saved positions. Signals from the state and the end of playback lead to HomeRows::update(),
 * which compares the state with what it last used and rebuilds only the rows whose source differs.
 * HomeRow::show() compares once more, by digest, before it resets its items. While the screen is
 * hidden updates are skipped, and showing it catches up.
 */
#include "homerows.h"

#include "librarybrowser.h"
#include "models/digestset.h"
#include "state/appstate.h"

#include <algorithm>

namespace jel {

namespace {

// The first six items of each kind, in catalogue order; the walk ends once all are found.
std::array<QList<MediaItem>, 3> firstOfEachKind(const QList<MediaItem> &items) {
    std::array<QList<MediaItem>, 3> found;
    int missing = 3 * HomeRow::maxItems;
    for (const MediaItem &item : items) {
        // The kind's value is the index, so it must stay within 0 to 2.
        QList<MediaItem> &list = found[std::size_t(item.kind())];
        // A full list is passed over before `missing` is lowered; counting its extra items would
        // end the walk before the other kinds were filled. If a kind has too few items, the whole
        // catalogue is walked.
        if (list.size() == HomeRow::maxItems) continue;
        list.append(item);
        if (--missing == 0) break;
    }
    return found;
}

// The first six favourites in catalogue order.
QList<MediaItem> firstFavorites(const QList<MediaItem> &items, const QStringList &favorites) {
    QList<MediaItem> found;
    // Spares the walk through the catalogue, which would find nothing.
    if (favorites.isEmpty()) return found;
    const DigestSet marked(favorites);
    for (const MediaItem &item : items) {
        if (!marked.contains(item.digest())) continue;
        found.append(item);
        if (found.size() == HomeRow::maxItems) break;
    }
    return found;
}

} // namespace

HomeRow::HomeRow(QString title, int section, LibraryBrowser *library, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_section(section)
    , m_library(library) {}

void HomeRow::show(const QList<MediaItem> &items, AppState *app) {
    const QList<MediaItem> first = items.first(std::min<qsizetype>(items.size(), maxItems));
    QList<Digest> ids;
    for (const MediaItem &item : first)
        ids.append(item.digest());
    // The same items in the same order keep the model as it is, without a reset; only what is
    // drawn on them is refreshed.
    if (ids == m_shown) {
        refresh();
        return;
    }
    m_shown = ids;
    // One live channel is enough to make this false; an empty row counts as all posters.
    m_allPosters = std::none_of(first.cbegin(), first.cend(), [](const MediaItem &item) {
        return item.kind() == ContentKind::live;
    });
    Rows rows(std::size_t(first.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = qint32(i);
    m_items.setApp(app);
    // The model gets its own short list, with rows 0 to n - 1 pointing into it, so an index given
    // to open() or favorite() is a place in this row and not in the catalogue.
    m_items.reset(std::make_shared<const QList<MediaItem>>(first), std::move(rows));
    Q_EMIT changed();
}

void HomeRow::open(int index) {
    if (m_library && index >= 0 && index < count()) m_library->open(m_items.at(index));
}

void HomeRow::favorite(int index) {
    if (m_library && index >= 0 && index < count()) m_library->favorite(m_items.at(index));
}

HomeRows::HomeRows(LibraryBrowser *library, QObject *parent)
    : QObject(parent) {
    // Positions saved while playing notify nobody; the rows look again when playback ends.
    connect(library, &LibraryBrowser::pageClosed, this, &HomeRows::update);
    m_rows[continuing] = new HomeRow(QStringLiteral("Continue watching"), 2, library, this);
    m_rows[favorites] = new HomeRow(QStringLiteral("Your favorites"), 4, library, this);
    m_rows[live] = new HomeRow(QStringLiteral("Live TV"), 1, library, this);
    m_rows[movies] = new HomeRow(QStringLiteral("Movies"), 2, library, this);
    m_rows[series] = new HomeRow(QStringLiteral("Series"), 3, library, this);
}

void HomeRows::setApp(AppState *app) {
    if (m_app == app) return;
    // Drops all connections from the old state to this object, including the clock's lambda, which
    // has `this` as its context.
    if (m_app) disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // Forgets the last catalogue, so the next update() treats the new state's as new and fills
    // every row, even if that happens only once the screen is shown.
    m_items.reset();
    if (m_app) {
        connect(m_app, &AppState::catalogueChanged, this, &HomeRows::update);
        connect(m_app, &AppState::favoritesChanged, this, &HomeRows::update);
        connect(m_app, &AppState::progressChanged, this, &HomeRows::update);
        connect(m_app, &AppState::guideChanged, this, &HomeRows::update);
        // A minute on, only what is on now changes.
        connect(m_app, &AppState::clockTicked, this, [this] {
            if (m_shown)
                for (HomeRow *row : m_rows)
                    row->refreshProgrammes();
        });
    }
    update();
}

void HomeRows::setShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    // Signals that came while hidden left the remembered catalogue, favorites and positions
    // untouched, so the comparisons in update() still find what changed.
    update();
}

bool HomeRows::empty() const {
    return !m_app || m_app->items()->isEmpty();
}

QList<QObject *> HomeRows::rows() const {
    return {m_rows.cbegin(), m_rows.cend()};
}

void HomeRows::update() {
    if (!m_app || !m_shown) return;
    // The catalogue is held weakly, so this object does not keep an old one alive. One that has
    // gone locks to null and so differs from the current one.
    const bool newCatalogue = m_items.lock() != m_app->items();
    const QList<MediaItem> &items = *m_app->items();
    if (newCatalogue) {
        m_items = m_app->items();
        const auto kinds = firstOfEachKind(items);
        m_rows[live]->show(kinds[std::size_t(ContentKind::live)], m_app);
        m_rows[movies]->show(kinds[std::size_t(ContentKind::movie)], m_app);
        m_rows[series]->show(kinds[std::size_t(ContentKind::series)], m_app);
    } else {
        for (const Row row : {live, movies, series})
            m_rows[row]->refresh();
    }
    // A new catalogue forces this even with the same favorites, because the row holds items picked
    // from the catalogue.
    if (newCatalogue || m_favorites != m_app->favorites()) {
        m_favorites = m_app->favorites();
        m_rows[favorites]->show(firstFavorites(items, m_favorites), m_app);
    } else {
        m_rows[favorites]->refresh();
    }
    // Compares the positions themselves, which also catches those saved during playback without a
    // signal. Only a difference makes the state work out its list again.
    if (newCatalogue || m_progress != m_app->progress()) {
        m_progress = m_app->progress();
        m_rows[continuing]->show(m_app->continuing(), m_app);
    } else {
        m_rows[continuing]->refresh();
    }
    Q_EMIT changed();
}

} // namespace jel
