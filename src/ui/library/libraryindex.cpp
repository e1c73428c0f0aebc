/*
 * Turns the catalogue into the lists of positions that the library sections show, and keeps the
 * results until what they depend on changes. Requests for rows, categories or a visible list first
 * pass through `follow`, which drops the caches when the catalogue is another one. Rows and
 * categories are then copied from the background work if it has finished, or worked out on the
 * calling thread. The visible list builds on both and is kept for one set of inputs. The
 * references returned point into these caches, so a later call may change what they refer to.
 */
#include "libraryindex.h"

#include "models/digestset.h"
#include "models/sortmedia.h"
#include "state/appstate.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace jel {

namespace {

bool isAscii(QByteArrayView text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // pass the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The kind a section shows; none for everything and for favourites.
std::optional<ContentKind> sectionKind(int section) {
    switch (section) {
    case 1:
    case 5:
        return ContentKind::live;
    case 2:
        return ContentKind::movie;
    case 3:
        return ContentKind::series;
    default:
        return std::nullopt;
    }
}

// The section of 0 to 3 whose list a section shows: Live TV and the TV guide list the same
// channels.
int sameListAs(int section) {
    // `sections` makes lists for 0 to 3 alone, and the lookups by `at` would throw for 5.
    return section == 5 ? 1 : section;
}

} // namespace

void LibraryIndex::follow(const AppState &app) {
    // Compares pointers, not items. Holding the old catalogue in `m_seenItems` keeps its address
    // from being reused, so `Key::items` cannot mistake a new catalogue for it.
    if (m_seenItems == app.items()) return;
    m_seenItems = app.items();
    m_base.clear();
    m_groups.clear();
    m_visibleKey.reset();
    m_visible.clear();
    m_favoritesFor.reset();
    // Emptying the futures lets `startBackground` begin anew; a job still running holds its own
    // share of the old items.
    m_orders = {};
    m_names = {};
    m_sections = {};
}

void LibraryIndex::prepare(const AppState &app) {
    follow(app);
    startBackground();
}

void LibraryIndex::startBackground() {
    // The last future of the chain stands for all three: once it is valid, further calls do
    // nothing until `follow` empties it.
    if (m_orders.isValid() || m_seenItems->size() < 2) return;
    // One after the other on one thread, so the interface keeps a core of its own: first what
    // opening a section needs, then what a search needs, then the orders.
    const MediaList items = m_seenItems;
    m_sections =
        QtConcurrent::run([items] { return std::make_shared<const Sections>(sections(*items)); });
    m_names = m_sections.then([items](const std::shared_ptr<const Sections> &) {
        return std::make_shared<const NameSearch>(*items);
    });
    m_orders = m_names.then([items](const std::shared_ptr<const NameSearch> &) {
        return std::make_shared<const SortOrders>(sortOrders(*items));
    });
}

const SortOrders *LibraryIndex::readyOrders() const {
    // A default-made future reports itself finished but has no result, so `isValid` is asked
    // first. The pointer stays good until `follow` replaces the future that holds the result.
    return m_orders.isValid() && m_orders.isFinished() ? m_orders.result().get() : nullptr;
}

const NameSearch *LibraryIndex::readyNames() const {
    return m_names.isValid() && m_names.isFinished() ? m_names.result().get() : nullptr;
}

const LibraryIndex::Sections *LibraryIndex::readySections() const {
    return m_sections.isValid() && m_sections.isFinished() ? m_sections.result().get() : nullptr;
}

LibraryIndex::Sections LibraryIndex::sections(const QList<MediaItem> &items) {
    Sections found;
    for (const int section : {0, 1, 2, 3}) {
        Rows rows = collectKind(items, sectionKind(section));
        // Counted before the next line moves the rows away.
        found.groups.emplace(section, count(items, rows));
        found.base.emplace(section, std::move(rows));
    }
    return found;
}

Rows LibraryIndex::collect(const AppState &app, int section) {
    const QList<MediaItem> &items = *app.items();
    if (section != favoritesSection) return collectKind(items, sectionKind(section));
    // Favourites are looked for by digest, which needs no text made per item.
    const DigestSet favorites(app.favorites());
    Rows rows;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (favorites.contains(items[i].digest())) rows.push_back(qint32(i));
    return rows;
}

Rows LibraryIndex::collectKind(const QList<MediaItem> &items, std::optional<ContentKind> kind) {
    Rows rows;
    rows.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!kind || items[i].kind() == *kind) rows.push_back(qint32(i));
    return rows;
}

LibraryIndex::Groups LibraryIndex::count(const QList<MediaItem> &items, const Rows &rows) {
    Groups groups;
    // Items of a category mostly come together and share its text, so a run of them is
    // counted once.
    int run = 0;
    // Adds a finished run to its category. For News, News, Sport, News the runs 2, 1 and 1 give
    // News 3 and Sport 1, with News first in `order`.
    const auto endRun = [&](const QString &group) {
        if (run == 0) return;
        auto found = groups.counts.find(group);
        if (found == groups.counts.end()) {
            groups.order.append(group);
            groups.counts.insert(group, run);
        } else {
            *found += run;
        }
        run = 0;
    };
    const QString *last = nullptr;
    for (const qint32 row : rows) {
        const QString &group = items[row].group();
        // Compares where the texts are stored, not their letters. Equal texts stored apart merely
        // end a run early, and `endRun` adds the parts up.
        if (last && group.constData() != last->constData()) endRun(*last);
        last = &group;
        ++run;
    }
    if (last) endRun(*last);
    return groups;
}

const Rows &LibraryIndex::base(const AppState &app, int section) {
    follow(app);
    if (section == favoritesSection) {
        // The same favourites of the same catalogue give the same list.
        const quint64 marks = fingerprint(app.favorites());
        // `m_favoritesFor` is optional because 0 is a real fingerprint, that of an empty list.
        if (m_favoritesFor != marks) {
            m_favorites = collect(app, section);
            m_favoriteGroups = count(*app.items(), m_favorites);
            m_favoritesFor = marks;
        }
        return m_favorites;
    }
    auto found = m_base.find(section);
    if (found == m_base.end()) {
        // Until the background lists are ready, this section alone is collected here, so the
        // caller does not wait for the chain.
        const Sections *ready = readySections();
        found = m_base
                    .emplace(section,
                             ready ? ready->base.at(sameListAs(section)) : collect(app, section))
                    .first;
    }
    return found->second;
}

const LibraryIndex::Groups &LibraryIndex::groups(const AppState &app, int section) {
    // Needed for favourites too, since `base` is what refreshes `m_favoriteGroups`.
    const Rows &rows = base(app, section);
    if (section == favoritesSection) return m_favoriteGroups;
    auto found = m_groups.find(section);
    if (found == m_groups.end()) {
        const Sections *ready = readySections();
        found = m_groups
                    .emplace(section, ready ? ready->groups.at(sameListAs(section))
                                            : count(*app.items(), rows))
                    .first;
    }
    return found->second;
}

const Rows &LibraryIndex::visible(const AppState &app, int section, BrowseOptions &options) {
    const Rows &rows = base(app, section);
    startBackground();
    // Done before the key is made, so that the key and the caller's options hold the category
    // really used; one that has vanished would leave the list empty.
    if (options.category && !groups(app, section).counts.contains(*options.category))
        options.category.reset();
    // Favourites count in their own section alone, so marking an item leaves other sections' kept
    // list valid. The query goes in as typed: an added space works the list out again with the
    // same matches.
    Key key{app.items().get(), section,
            options.category,  options.query,
            options.sort,      section == favoritesSection ? fingerprint(app.favorites()) : 0};
    if (m_visibleKey && *m_visibleKey == key) return m_visible;

    const QList<MediaItem> &items = *app.items();
    const QString query = options.query.trimmed().toLower();
    const QByteArray asciiQuery = query.toUtf8();
    // The names that match, marked in one pass over all of them once they are ready.
    std::vector<quint8> marks;
    const NameSearch *names = query.isEmpty() ? nullptr : readyNames();
    // When `mark` returns false, the names are compared one by one, as when they are not ready.
    const bool marked = names && names->mark(query, marks);
    const auto keep = [&](qsizetype i) {
        const MediaItem &item = items[i];
        return (!options.category || item.group() == *options.category) &&
               (query.isEmpty() || (marked ? marks[size_t(i)] != 0
                                           : nameContains(item.nameUtf8(), query, asciiQuery)));
    };
    const bool narrowed = options.category || !query.isEmpty();
    const SortOrders *orders = options.sort == LibrarySort::provider ? nullptr : readyOrders();
    Rows kept;
    if (orders && section != favoritesSection) {
        // The catalogue in the order asked for, narrowed to the section.
        const std::optional<ContentKind> kind = sectionKind(section);
        kept.reserve(rows.size());
        // Filtering a finished order keeps it sorted: the order 4, 1, 3, 0, 2 with live items at 1
        // and 2 gives 1, 2 for Live TV. Favourites cannot be told by kind, so they take the other
        // branch.
        for (const qsizetype i : orders->of(options.sort)) {
            const MediaItem &item = items[i];
            if ((!kind || item.kind() == *kind) && keep(i)) kept.push_back(qint32(i));
        }
    } else {
        if (!narrowed) {
            kept = rows;
        } else {
            for (const qint32 row : rows)
                if (keep(row)) kept.push_back(row);
        }
        if (options.sort != LibrarySort::provider) {
            QList<MediaItem> entries;
            entries.reserve(qsizetype(kept.size()));
            for (const qint32 row : kept)
                entries.append(items[row]);
            Rows sorted;
            sorted.reserve(kept.size());
            // `sortOrder` gives positions in `entries`, mapped back here to the catalogue: kept
            // rows 3, 8, 9 and the order 2, 0, 1 give 9, 3, 8.
            for (const qsizetype i : sortOrder(entries, options.sort))
                sorted.push_back(kept[size_t(i)]);
            kept = std::move(sorted);
        }
    }
    m_visible = std::move(kept);
    m_visibleKey = std::move(key);
    ++m_computed;
    return m_visible;
}

bool LibraryIndex::nameContains(QByteArrayView name, const QString &query,
                                const QByteArray &asciiQuery) {
    // Most names are ASCII, where lower case is a byte away and the search needs no copy.
    if (isAscii(name) && isAscii(asciiQuery)) {
        const auto found =
            std::search(name.begin(), name.end(), asciiQuery.begin(), asciiQuery.end(),
                        [](char a, char b) { return lower(a) == b; });
        // An empty query is found at `begin`, which equals `end` for an empty name; the second
        // test makes that a match too.
        return found != name.end() || asciiQuery.isEmpty();
    }
    if (isAscii(name)) return false; // a lower-case ASCII name holds no other letters
    return QString::fromUtf8(name).toLower().contains(query);
}

QList<LibrarySort> LibraryIndex::sortsOffered(int section) {
    QList<LibrarySort> sorts{LibrarySort::provider, LibrarySort::az, LibrarySort::za};
    if (section >= 2 && section <= 4)
        sorts += {LibrarySort::recent, LibrarySort::rating, LibrarySort::year};
    return sorts;
}

quint64 LibraryIndex::fingerprint(const QStringList &ids) {
    // A sum of per-id hashes does not depend on their order.
    quint64 sum = 0;
    // The fixed seed gives an id the same hash on each call, and the unsigned sum may wrap around
    // freely.
    for (const QString &id : ids)
        sum += quint64(qHash(id, 0)) * 0x9E3779B97F4A7C15ULL + 1;
    return sum + quint64(ids.size()) * 0xC2B2AE3D27D4EB4FULL;
}

} // namespace jel
