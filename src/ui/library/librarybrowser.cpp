/*
 * Runs the library's sections: it keeps the options of each, has the index work out the rows, and
 * feeds them to the item and category models. Changes of section, sort, category or catalogue lead
 * to update(), which replaces the list only when the index has worked out another one. Opening,
 * playing and replaying go through the page host as coroutines that outlive the call, and refresh
 * the list when the page closes.
 */
#include "librarybrowser.h"

#include "services/catchupaddress.h"
#include "state/appstate.h"

#include <QCoroTask>
#include <algorithm>
#include <cmath>

namespace jel {

namespace {

// Waits for a page the browser opened to close.
QCoro::Task<> showPage(QPointer<LibraryBrowser> browser, QCoro::Task<> page) {
    co_await std::move(page);
    if (!browser) co_return;
    browser->update(); // marks and progress may have changed meanwhile
    Q_EMIT browser->pageClosed();
}

// Waits for the playback screen to close, and tells what played last.
QCoro::Task<> showPlayback(QPointer<LibraryBrowser> browser, QCoro::Task<MediaItem> playing) {
    const MediaItem last = co_await std::move(playing);
    // The browser may have been destroyed while the playback screen was open, which the guarded
    // pointer shows as null.
    if (!browser) co_return;
    // The list is brought up to date first, so whoever receives watched() finds the current rows.
    browser->update();
    Q_EMIT browser->watched(last);
    Q_EMIT browser->pageClosed();
}

// Takes the item by value, because the coroutine goes on after the caller's reference may be gone.
QCoro::Task<> toggleFavorite(QPointer<LibraryBrowser> browser, QPointer<AppState> app,
                             MediaItem item) {
    // The caller drops the task, so an exception that left this coroutine would reach nobody; it
    // becomes a notice instead.
    try {
        co_await app->toggleFavorite(std::move(item));
    } catch (...) {
        if (browser)
            Q_EMIT browser->noticeRequested(QStringLiteral("Could not save your favorite."));
    }
}

} // namespace

LibraryBrowser::LibraryBrowser(QObject *parent)
    : QObject(parent) {}

void LibraryBrowser::setApp(AppState *app) {
    if (m_app == app) return;
    if (m_app) disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_items.setApp(app);
    if (m_app) {
        // Only a new catalogue works the list out again; the rest changes the rows concerned.
        connect(m_app, &AppState::catalogueChanged, this, &LibraryBrowser::update);
        connect(m_app, &AppState::statusChanged, this, &LibraryBrowser::changed);
        connect(m_app, &AppState::favoritesChanged, this, &LibraryBrowser::followFavorite);
        connect(m_app, &AppState::guideChanged, &m_items, &MediaListModel::refreshProgrammes);
        connect(m_app, &AppState::clockTicked, &m_items, &MediaListModel::refreshProgrammes);
    }
    // Needed without an application too: update() then empties the list.
    update();
}

// An empty id names no single item, so the whole list is brought up to date; with an id outside
// the favourites, only that item is refreshed.
void LibraryBrowser::followFavorite(const QString &id) {
    // The favourites' own list gains or loses the row.
    if (m_section == favoritesSection || id.isEmpty())
        update();
    else
        m_items.refreshFavorite(id);
}

void LibraryBrowser::setHost(PageHost *host) {
    if (m_host == host) return;
    // Until a host is set, opening, playing and replaying do nothing.
    m_host = host;
    Q_EMIT changed();
}

void LibraryBrowser::show(int section) {
    m_section = section;
    update();
}

bool LibraryBrowser::connected() const {
    return m_app && m_app->source().has_value();
}

// Looks the section up without adding an entry, which a const method could not do. The defaults
// are static so that the returned reference stays valid.
const BrowseOptions &LibraryBrowser::current() const {
    static const BrowseOptions defaults;
    const auto found = m_options.find(m_section);
    return found == m_options.end() ? defaults : found->second;
}

void LibraryBrowser::update() {
    // Each section's lists are worked out in the background as soon as a catalogue is known,
    // so that opening one finds them ready.
    if (m_app) m_index.prepare(*m_app);
    if (!m_app || !hasLibrary()) {
        m_items.reset({}, {});
        m_shown = 0; // the list shown is none of the index's any more
        // A real key contains line breaks and so never equals the empty one: the next list counts
        // as a new view.
        m_viewKey.clear();
        Q_EMIT changed();
        return;
    }
    BrowseOptions &options = m_options[m_section];
    // Called before computed() is compared below, so that the comparison is about the list for the
    // present options.
    const Rows &visible = m_index.visible(*m_app, m_section, options);
    // Known before the views start over, so they can tell the new list from theirs.
    const QString viewKey = QString::number(m_section) + QLatin1Char('\n') +
                            options.category.value_or(QString()) + QLatin1Char('\n') +
                            options.query + QLatin1Char('\n') + QString::number(int(options.sort));
    // The key leaves out listView, which does not change the rows. A favourite removed from the
    // favourites gives the same key with another list, the case narrow() is tried for.
    const bool sameView = viewKey == m_viewKey;
    m_viewKey = viewKey;
    if (m_index.computed() != m_shown) {
        m_shown = m_index.computed();
        const QList<MediaItem> &items = *m_app->items();
        // Sections 2 and 3 skip the scan. Elsewhere one live channel is enough to make this false,
        // and an empty list makes it true.
        m_allPosters = m_section == 2 || m_section == 3 ||
                       std::none_of(visible.cbegin(), visible.cend(), [&](qint32 row) {
                           return items[row].kind() == ContentKind::live;
                       });
        // Rows leaving the list shown, such as a favourite from the favourites, go one by one.
        if (!sameView || !m_items.narrow(m_app->items(), visible))
            m_items.replace(m_app->items(), visible);
    } else {
        m_items.refresh();
    }
    // Groups and total are asked for by section alone, without the options, so the counts do not
    // shrink with a search or a chosen category.
    m_categories.set(m_index.groups(*m_app, m_section),
                     qsizetype(m_index.base(*m_app, m_section).size()));
    // Sent last, when rows, poster flag and categories belong together, as receivers such as the
    // guide grid read them at once.
    Q_EMIT changed();
}

bool LibraryBrowser::filtered() const {
    return !current().query.isEmpty() || current().category.has_value();
}

QString LibraryBrowser::searchHint() const {
    // Indexed by section number, so section 2 gives "Search movies". The empty first entry keeps
    // the numbers aligned, and a new section needs an entry here, as at() does not accept an index
    // past the end.
    static const QStringList names{{}, "live tv", "movies", "series", "favorites", "tv guide"};
    return hasLibrary() ? QStringLiteral("Search ") + names.at(m_section) : QString();
}

QStringList LibraryBrowser::sortLabels() const {
    QStringList labels;
    for (const LibrarySort sort : LibraryIndex::sortsOffered(m_section))
        labels.append(label(sort));
    return labels;
}

int LibraryBrowser::sortIndex() const {
    // indexOf() gives -1 for a sort this section does not offer; the first choice is then shown as
    // selected.
    return std::max(0, int(LibraryIndex::sortsOffered(m_section).indexOf(current().sort)));
}

QString LibraryBrowser::countText() const {
    return counted(m_items.count());
}

QString LibraryBrowser::counted(int count) const {
    if (live())
        return count == 1 ? QStringLiteral("1 channel") : QStringLiteral("%1 channels").arg(count);
    return count == 1 ? QStringLiteral("1 title") : QStringLiteral("%1 titles").arg(count);
}

QString LibraryBrowser::emptyText() const {
    return m_section == favoritesSection
               ? QStringLiteral("Save channels and movies with the heart button.")
               : QStringLiteral("Try another search or category.");
}

bool LibraryBrowser::listRows(bool offersViews, bool listView, qreal height) {
    // A page lower than shortPage gets rows even when the user chose the grid, but only in
    // sections that offer both views.
    return offersViews && (listView || height < shortPage);
}

bool LibraryBrowser::tvMode() const {
    return m_app && m_app->tvMode();
}

int LibraryBrowser::columns(qreal width, bool tvMode, bool allPosters) {
    // The target is the least width of a column before the limits apply. At 1000 px, posters alone
    // give 1000 / 175 = 5 columns, mixed items 4 and TV mode 4; 100 px still gives 1, and 2000 px
    // of posters stops at 8 instead of 11.
    const qreal target = tvMode ? 225 : allPosters ? 175 : 215;
    return std::clamp(int(std::floor(width / target)), 1, 8);
}

void LibraryBrowser::chooseSort(int index) {
    const QList<LibrarySort> sorts = LibraryIndex::sortsOffered(m_section);
    // An index outside the offered sorts, such as -1 for no selection, falls back to the
    // provider's order.
    options(m_section).sort = sorts.value(index, LibrarySort::provider);
    update();
}

void LibraryBrowser::chooseCategory(int row) {
    // Row 0 yields no category, so choosing it lifts the filter just as clearCategory() does.
    options(m_section).category = m_categories.categoryAt(row);
    update();
}

void LibraryBrowser::toggleView() {
    BrowseOptions &options = this->options(m_section);
    options.listView = !options.listView;
    // The rows stay the same and only their presentation changes, so no update() is needed.
    Q_EMIT changed();
}

void LibraryBrowser::clearCategory() {
    options(m_section).category.reset();
    update();
}

void LibraryBrowser::open(int row) {
    if (row >= 0 && row < m_items.count()) open(m_items.at(row));
}

void LibraryBrowser::watch(int row) {
    if (row < 0 || row >= m_items.count()) return;
    // A copy, so the item stays the same if the list changes once playback starts.
    const MediaItem item = m_items.at(row);
    watch(item, lineup(item));
}

void LibraryBrowser::favorite(int row) {
    if (row >= 0 && row < m_items.count()) favorite(m_items.at(row));
}

void LibraryBrowser::startOver(int row) {
    if (row < 0 || row >= m_items.count() || !m_app) return;
    const MediaItem channel = m_items.at(row);
    if (const std::optional<Programme> programme = m_app->startOverProgramme(channel))
        replay(channel, *programme);
    else
        Q_EMIT noticeRequested(programmeNotInArchive().message());
}

void LibraryBrowser::replay(const MediaItem &channel, const Programme &programme) {
    if (m_host) showPlayback(this, m_host->replay(channel, programme, lineup(channel)));
}

void LibraryBrowser::favorite(const MediaItem &item) {
    if (m_app) toggleFavorite(this, m_app, item);
}

void LibraryBrowser::open(const MediaItem &item) {
    if (!m_host) return;
    const std::optional<PlaylistSource> source = m_app ? m_app->source() : std::nullopt;
    // Movies get their page first. An item with a series id gets its episodes only while a source
    // is connected; everything else is played directly.
    if (item.kind() == ContentKind::movie)
        showPage(this, m_host->showMovie(item));
    else if (source && item.seriesId())
        showPage(this, m_host->showEpisodes(item, *source));
    else
        watch(item, lineup(item));
}

QList<MediaItem> LibraryBrowser::lineup(const MediaItem &item) {
    // Anything but a live channel plays alone. For a channel the line-up follows the list shown,
    // without its other items: favourites of channel A, movie B and channel C give A and C.
    if (item.kind() != ContentKind::live || !m_app) return {item};
    QList<MediaItem> channels;
    const auto keepLive = [&](const MediaItem &entry) {
        if (entry.kind() == ContentKind::live) channels.append(entry);
    };
    if (hasLibrary()) {
        for (int row = 0; row < m_items.count(); ++row)
            keepLive(m_items.at(row));
    } else {
        // The home page's channels are the whole catalogue's, in its order.
        for (const MediaItem &entry : *m_app->items())
            keepLive(entry);
    }
    return channels;
}

void LibraryBrowser::watch(const MediaItem &item, QList<MediaItem> lineup) {
    if (m_host) showPlayback(this, m_host->play(item, std::move(lineup), true));
}

qreal LibraryBrowser::position(const QString &key) const {
    // A key that was never saved gives 0, the top of the list.
    return m_positions.value(key);
}

void LibraryBrowser::savePosition(const QString &key, qreal offset) {
    m_positions.insert(key, offset);
}

} // namespace jel
