#pragma once

#include "browseoptions.h"
#include "models/catalogue.h"
#include "models/sortmedia.h"
#include "namesearch.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace jel {

class AppState;

// Positions of items in the catalogue (`AppState::items`). The library's lists are kept as
// positions: a list of a whole section is then a few hundred kilobytes, made in a moment.
using Rows = std::vector<qint32>;

// The library's lists for the home screen: each section's items and category counts, built
// once per catalogue (favourites whenever they change, which they do without the catalogue),
// and
// the visible list of the last combination of section, category, search and sort asked for.
// Sorting a large catalogue takes far longer than a frame, so every order is worked out once
// per catalogue in the background, and so are the lower-case names a search looks through;
// until then a sort or a search is done on the spot.
class LibraryIndex {
public:
    static constexpr int favoritesSection = 4;

    // The distinct categories of a section's items with their counts, in order of first
    // appearance.
    struct Groups {
        QStringList order;
        QHash<QString, int> counts;
    };

    // The section's items in catalogue order: 1 and 5 live, 2 movies, 3 series, 4 favourites
    // of any kind, 0 everything.
    const Rows &base(const AppState &app, int section);
    const Groups &groups(const AppState &app, int section);
    // The section's items narrowed by `options`' category and search text and put in its
    // order. A category the section no longer has is cleared in `options`.
    const Rows &visible(const AppState &app, int section, BrowseOptions &options);
    // Counts the visible lists worked out, so a caller can tell a new one from the same.
    [[nodiscard]] quint64 computed() const { return m_computed; }

    // Starts working out, in the background, each section's items and categories, then the
    // names a search looks through, then the orders; the first visible list of a catalogue
    // starts it too.
    void prepare(const AppState &app);
    // Blocks until that background work is done; for benchmarks and tests.
    void waitForOrders() {
        m_orders.waitForFinished();
        m_names.waitForFinished();
        m_sections.waitForFinished();
    }

    // The orders a section offers, in the order they are listed.
    [[nodiscard]] static QList<LibrarySort> sortsOffered(int section);
    // The same for any order of the same favourites.
    [[nodiscard]] static quint64 fingerprint(const QStringList &ids);
    // Whether `name` contains `query`, both compared in lower case; `query` is already
    // trimmed and lower-cased.
    [[nodiscard]] static bool nameContains(QByteArrayView name, const QString &query,
                                           const QByteArray &asciiQuery);

private:
    struct Key {
        const QList<MediaItem> *items;
        int section;
        std::optional<QString> category;
        QString query;
        LibrarySort sort;
        quint64 favorites;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // The items and categories of the sections of one kind or of all kinds (0 to 3).
    struct Sections {
        std::map<int, Rows> base;
        std::map<int, Groups> groups;
    };

    // A new catalogue empties every cache.
    void follow(const AppState &app);
    void startBackground();
    [[nodiscard]] const SortOrders *readyOrders() const;
    [[nodiscard]] const NameSearch *readyNames() const;
    [[nodiscard]] const Sections *readySections() const;
    static Rows collect(const AppState &app, int section);
    static Rows collectKind(const QList<MediaItem> &items, std::optional<ContentKind> kind);
    static Groups count(const QList<MediaItem> &items, const Rows &rows);
    static Sections sections(const QList<MediaItem> &items);

    MediaList m_seenItems;
    std::map<int, Rows> m_base;
    std::map<int, Groups> m_groups;
    Rows m_favorites;
    Groups m_favoriteGroups;
    std::optional<quint64> m_favoritesFor; // the fingerprint of the favourites listed
    QFuture<std::shared_ptr<const SortOrders>> m_orders;
    QFuture<std::shared_ptr<const NameSearch>> m_names;
    QFuture<std::shared_ptr<const Sections>> m_sections;
    std::optional<Key> m_visibleKey;
    Rows m_visible;
    quint64 m_computed = 0;
};

} // namespace jel
