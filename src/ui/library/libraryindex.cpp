#include "libraryindex.h"

#include "models/sortmedia.h"
#include "state/appstate.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace jel {

namespace {

bool isAscii(QByteArrayView text) {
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

} // namespace

void LibraryIndex::follow(const AppState &app) {
    if (m_seenItems == app.items()) return;
    m_seenItems = app.items();
    m_base.clear();
    m_groups.clear();
    m_visibleKey.reset();
    m_visible.clear();
    m_orders = {};
    if (m_seenItems->size() > 1)
        m_orders = QtConcurrent::run([items = m_seenItems] {
            return std::make_shared<const SortOrders>(sortOrders(*items));
        });
}

const SortOrders *LibraryIndex::readyOrders() const {
    return m_orders.isValid() && m_orders.isFinished() ? m_orders.result().get() : nullptr;
}

QList<MediaItem> LibraryIndex::collect(const AppState &app, int section) {
    const QList<MediaItem> &items = *app.items();
    if (section == favoritesSection) {
        QList<MediaItem> out;
        for (const MediaItem &item : items)
            if (app.isFavorite(item.id())) out.append(item);
        return out;
    }
    const ContentKind kind = *sectionKind(section);
    const auto ofKind = [kind](const MediaItem &item) { return item.kind() == kind; };
    // Counted first, so the list is made once at its size: fresh memory is what costs here.
    QList<MediaItem> out;
    out.reserve(std::count_if(items.cbegin(), items.cend(), ofKind));
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(out), ofKind);
    return out;
}

LibraryIndex::Groups LibraryIndex::count(const QList<MediaItem> &items) {
    Groups groups;
    for (const MediaItem &item : items) {
        auto found = groups.counts.find(item.group());
        if (found == groups.counts.end()) {
            groups.order.append(item.group());
            groups.counts.insert(item.group(), 1);
        } else {
            ++*found;
        }
    }
    return groups;
}

const QList<MediaItem> &LibraryIndex::base(const AppState &app, int section) {
    follow(app);
    if (section == 0) return *app.items();
    if (section == favoritesSection) {
        m_favorites = collect(app, section);
        return m_favorites;
    }
    auto found = m_base.find(section);
    if (found == m_base.end()) found = m_base.emplace(section, collect(app, section)).first;
    return found->second;
}

const LibraryIndex::Groups &LibraryIndex::groups(const AppState &app, int section) {
    const QList<MediaItem> &items = base(app, section);
    if (section == favoritesSection) {
        m_favoriteGroups = count(items);
        return m_favoriteGroups;
    }
    auto found = m_groups.find(section);
    if (found == m_groups.end()) found = m_groups.emplace(section, count(items)).first;
    return found->second;
}

const QList<MediaItem> &LibraryIndex::visible(const AppState &app, int section,
                                              BrowseOptions &options) {
    const QList<MediaItem> &items = base(app, section);
    if (options.category && !groups(app, section).counts.contains(*options.category))
        options.category.reset();
    Key key{app.items().get(), section,
            options.category,  options.query,
            options.sort,      section == favoritesSection ? fingerprint(app.favorites()) : 0};
    if (m_visibleKey && *m_visibleKey == key) return m_visible;

    const QString query = options.query.trimmed().toLower();
    const QByteArray asciiQuery = query.toUtf8();
    const auto keep = [&](const MediaItem &item) {
        return (!options.category || item.group() == *options.category) &&
               (query.isEmpty() || nameContains(item.nameUtf8(), query, asciiQuery));
    };
    QList<MediaItem> kept;
    const SortOrders *orders = options.sort == LibrarySort::provider ? nullptr : readyOrders();
    if (orders && section != favoritesSection) {
        // The catalogue in the order asked for, narrowed to the section.
        const QList<MediaItem> &all = *app.items();
        const std::optional<ContentKind> kind = sectionKind(section);
        for (const qsizetype i : orders->of(options.sort)) {
            const MediaItem &item = all[i];
            if ((!kind || item.kind() == *kind) && keep(item)) kept.append(item);
        }
        m_visible = std::move(kept);
    } else {
        for (const MediaItem &item : items)
            if (keep(item)) kept.append(item);
        m_visible =
            options.sort == LibrarySort::provider ? std::move(kept) : sortMedia(kept, options.sort);
    }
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
    for (const QString &id : ids)
        sum += quint64(qHash(id, 0)) * 0x9E3779B97F4A7C15ULL + 1;
    return sum + quint64(ids.size()) * 0xC2B2AE3D27D4EB4FULL;
}

} // namespace jel
