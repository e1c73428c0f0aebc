/*
 * Checks LibraryIndex, which turns the catalogue of an AppState into the rows, categories and
 * orders a section shows, and NameSearch, which marks the names that contain a query. Playlists
 * written here as text are served on loopback, loaded through an in-memory store, and read back as
 * lists of names. The tests change an option, the playlist or a favourite between two calls on one
 * index, so a list kept from before would show. The largest test compares the index's sorted lists
 * with sortMedia applied to the same rows.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "libraryindex.h"
#include "memoryapp.h"
#include "models/sortmedia.h"
#include "state/appstate.h"

#include <QTest>

using namespace jel;

namespace {

// name, group, path (the path tells the kind: /movie/ and /series/)
struct Entry {
    const char *name;
    const char *group;
    const char *path;
};

// Nothing is escaped, so a double quote in a group or a line break in a name would end the entry
// early.
QByteArray playlist(std::initializer_list<Entry> entries) {
    QByteArray out = "#EXTM3U\n";
    for (const Entry &entry : entries)
        out += QByteArray("#EXTINF:-1 group-title=\"") + entry.group + "\"," + entry.name +
               "\nhttp://127.0.0.1/" + entry.path + "\n";
    return out;
}

// The tests compare whole lists in this order, so an entry added, moved or renamed changes what
// they expect. "Action movies" begins with the name of another group: an inexact match of
// categories would count three titles under "Action" instead of two.
const QByteArray first = playlist({
    {"BBC News", "News", "live/1.ts"},
    {"The Matrix", "Action", "movie/1.mp4"},
    {"Cartoons", "Kids", "live/2.ts"},
    {"Amélie", "Drama", "movie/2.mkv"},
    {"matrix reloaded", "Action", "movie/3.mp4"},
    {"Dark", "Drama", "series/1"},
    {"World News", "News", "live/3.ts"},
    {"Zorro", "Action movies", "movie/4.mp4"},
});
// The Matrix has the name and path it has in the first playlist but another category, and no title
// here is under "Action". A category chosen in the first playlist therefore has nothing to match
// after the switch.
const QByteArray second = playlist({
    {"Sport One", "Sport", "live/9.ts"},
    {"The Matrix", "Classics", "movie/1.mp4"},
});

// A provider account whose live channels, movies and series have names that repeat in any
// case, and years, ratings and dates added that are missing, repeated or distinct, in three
// categories per kind.
test::FakeAccount detailedAccount() {
    // The tests' order checks need ties as well as gaps: equal values must keep a fixed order
    // among themselves, and titles without a value need a place too.
    test::FakeAccount account;
    const QList<std::pair<QString, QString>> kinds{
        {"live", "get_live_streams"}, {"vod", "get_vod_streams"}, {"series", "get_series"}};
    for (const auto &[kind, action] : kinds) {
        account.answers.insert(
            "get_" + kind + "_categories",
            test::FakeAccount::json(R"([{"category_id":"1","category_name":"One"},
                {"category_id":"2","category_name":"Two"},{"category_id":"3","category_name":"Three"}])"));
        QByteArray list = "[";
        for (int i = 0; i < 60; ++i) {
            // 37 and 60 share no factor, so each value from 0 to 59 comes up exactly once: i = 0
            // gives 11, i = 1 gives 48, i = 2 gives 25.
            const int mix = (i * 37 + 11) % 60; // spreads the values over the positions
            // Seven endings over sixty entries make the names repeat. For i = 0 the name is Ma4 in
            // category 1, for i = 1 it is ma6 in category 2. The id, i + 1, is what tells
            // namesakes apart.
            QByteArray entry = "{\"name\":\"" + QByteArray(i % 3 == 0 ? "Ma" : "ma") +
                               QByteArray::number(mix % 7) + "\",\"category_id\":\"" +
                               QByteArray::number(1 + i % 3) + "\",\"" +
                               (kind == u"series" ? "series_id" : "stream_id") +
                               "\":" + QByteArray::number(i + 1);
            // A remainder of zero leaves the field out: 12 of the 60 entries have no year, 15 no
            // rating and 10 no date added. The moduli differ, so the gaps fall on different
            // entries.
            if (mix % 5) entry += ",\"year\":\"" + QByteArray::number(1990 + mix % 9) + '"';
            if (mix % 4) entry += ",\"rating\":\"" + QByteArray::number(mix % 6) + ".5\"";
            if (mix % 6) entry += ",\"added\":\"" + QByteArray::number(1700000000 + mix % 8) + '"';
            list += (i ? "," : "") + entry + '}';
        }
        account.answers.insert(action, test::FakeAccount::json(list + ']'));
    }
    return account;
}

// An application state with two saved playlists on a loopback server, the first one loaded;
// or with the detailed account.
struct Fixture {
    // Members go in reverse order, so the app is destroyed before the stores and the server it was
    // set up with.
    test::FakeProvider server;
    test::MemoryApp stores;
    std::unique_ptr<AppState> app;

    // Both ways save the sources first and call start() last, because initialize loads from what
    // the stores hold by then.
    explicit Fixture(bool account = false) {
        if (account) {
            server.serveAccount(detailedAccount());
            stores.save({{QStringLiteral("Account"),
                          SourceKind::xtream,
                          server.base(),
                          QStringLiteral("user"),
                          QStringLiteral("pass"),
                          {}}});
            start();
            return;
        }
        test::Response one;
        one.body = first;
        test::Response two;
        two.body = second;
        server.route(QStringLiteral("/one.m3u"), one);
        server.route(QStringLiteral("/two.m3u"), two);
        stores.save(
            {{QStringLiteral("One"), SourceKind::m3u, server.base() + "/one.m3u", {}, {}, {}},
             {QStringLiteral("Two"), SourceKind::m3u, server.base() + "/two.m3u", {}, {}, {}}});
        start();
    }
    void start() {
        app = std::make_unique<AppState>(stores.stores());
        test::finish(app->initialize());
    }

    // A row is a position in the app's current items. Rows taken before a change of playlist must
    // not be looked up after it.
    [[nodiscard]] const MediaItem &item(qint32 row) const { return (*app->items())[row]; }
    [[nodiscard]] QStringList names(const Rows &rows) const {
        QStringList out;
        for (const qint32 row : rows)
            out.append(item(row).name());
        return out;
    }
};

} // namespace

// Tests that need a catalogue build their own Fixture, so a toggled favourite or another playlist
// never reaches the next test.
class TestLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sections are plain numbers: 0 is the whole catalogue, 1 live, 2 movies, 3 series, 4
    // favourites and 5 the guide, which lists the same channels as 1.
    void sectionsAndTheirCategories() {
        Fixture f;
        LibraryIndex index;
        QCOMPARE(f.names(index.base(*f.app, 1)),
                 (QStringList{"BBC News", "Cartoons", "World News"}));
        QCOMPARE(f.names(index.base(*f.app, 2)),
                 (QStringList{"The Matrix", "Amélie", "matrix reloaded", "Zorro"}));
        QCOMPARE(f.names(index.base(*f.app, 3)), QStringList{"Dark"});
        QCOMPARE(f.names(index.base(*f.app, 5)), f.names(index.base(*f.app, 1)));
        QCOMPARE(index.base(*f.app, 0).size(), size_t(8));
        QVERIFY(index.base(*f.app, 4).empty());
        const LibraryIndex::Groups &movies = index.groups(*f.app, 2);
        // Categories come in the order they first appear in the playlist, not by name: Drama, from
        // Amélie, stands between the two that begin with "Action".
        QCOMPARE(movies.order, (QStringList{"Action", "Drama", "Action movies"}));
        QCOMPARE(movies.counts.value(QStringLiteral("Action")), 2);

        // A search narrows the list, never the counts.
        BrowseOptions options;
        options.query = QStringLiteral("matrix");
        QCOMPARE(index.visible(*f.app, 2, options).size(), size_t(2));
        QCOMPARE(index.groups(*f.app, 2).counts.value(QStringLiteral("Action")), 2);
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("trimmed, any case")
            << "  MATRIX " << QStringList{"The Matrix", "matrix reloaded"};
        QTest::newRow("group alone does not match") << "action" << QStringList{};
        QTest::newRow("accented, upper case") << "AMÉ" << QStringList{"Amélie"};
        QTest::newRow("inside a word") << "rr" << QStringList{"Zorro"};
        // A query of blanks is trimmed to nothing and then narrows nothing, so all four movies
        // stay.
        QTest::newRow("only blanks")
            << "   " << QStringList{"The Matrix", "Amélie", "matrix reloaded", "Zorro"};
    }
    void search() {
        QFETCH(QString, query);
        Fixture f;
        LibraryIndex index;
        BrowseOptions options;
        options.query = query;
        QTEST(f.names(index.visible(*f.app, 2, options)), "found");
        QCOMPARE(options.query, query); // kept as typed
    }

    // The lower-case names searched in one pass find what comparing name by name finds.
    void nameSearchFindsWhatEachNameFinds() {
        // The names try the edges of a search in one pass: an empty name, letters whose lower case
        // may take another number of bytes, a character outside the basic plane, and "ab" followed
        // by "cd", where the query "bc" must not match across the two.
        const QList<QByteArray> names{"The MATRIX", "Amélie", "ÉCOLE", "İstanbul", "Straße",
                                      "",           "ab",     "cd",    "aaaa",     "Ünïcode 😀 Tv",
                                      "tv",         "x"};
        QList<MediaItem> items;
        for (const QByteArray &name : names) {
            MediaItem::Fields fields;
            fields.name = name;
            items.append(MediaItem(fields));
        }
        const NameSearch search(items);
        for (const QString typed : {"matrix", "a", "é", "amé", "école", "i", "istanbul", "ß", "bc",
                                    "aa", "aaaaa", "😀 tv", "tv", "x", "ünï", "zzz"}) {
            // The query is trimmed and lowered before either search sees it. Only agreement is
            // checked, so a name such as "İstanbul" may match "istanbul" or not, as long as both
            // ways say the same.
            const QString query = typed.trimmed().toLower();
            std::vector<quint8> marks;
            QVERIFY(search.mark(query, marks));
            // There is one mark per item, at the item's position, and items that do not match have
            // one too.
            QCOMPARE(marks.size(), size_t(items.size()));
            for (qsizetype i = 0; i < items.size(); ++i)
                QVERIFY2(bool(marks[size_t(i)]) ==
                             LibraryIndex::nameContains(items[i].nameUtf8(), query, query.toUtf8()),
                         qPrintable(typed + QStringLiteral(" in ") + items[i].name()));
        }
        // A false return means that no answer was given, not that nothing matched; a caller has to
        // compare the names itself then.
        std::vector<quint8> marks;
        QVERIFY(!search.mark(QStringLiteral("a") + QChar(0) + u'b', marks)); // left to the names
    }

    void categoryAndSort() {
        Fixture f;
        LibraryIndex index;
        BrowseOptions options;
        options.category = QStringLiteral("Action");
        QCOMPARE(f.names(index.visible(*f.app, 2, options)),
                 (QStringList{"The Matrix", "matrix reloaded"}));
        // Exact, case and all.
        options.category = QStringLiteral("action");
        // The call changes the options it is given: "action" is no category here, so it is cleared
        // and all four movies are listed. The next check reads the cleared field and has to come
        // after this call.
        QVERIFY(index.visible(*f.app, 2, options).size() == 4);
        QVERIFY(!options.category); // not a category of this section: cleared
        options.sort = LibrarySort::za;
        QCOMPARE(f.names(index.visible(*f.app, 2, options)).first(), QStringLiteral("Zorro"));
    }

    // One index and one set of options are used on both sides of the switch, so rows or categories
    // kept from the first playlist would show up in the second.
    void aNewCatalogueEmptiesTheCachesAndResetsTheCategory() {
        Fixture f;
        LibraryIndex index;
        BrowseOptions options;
        options.category = QStringLiteral("Action");
        QCOMPARE(index.visible(*f.app, 2, options).size(), size_t(2));
        // Sources count from 0, so 1 is the playlist named "Two". The empty error confirms that it
        // loaded before its lists are checked.
        QCOMPARE(test::finish(f.app->selectSource(1)).error, QString());
        QCOMPARE(f.names(index.visible(*f.app, 2, options)), QStringList{"The Matrix"});
        QVERIFY(!options.category);
        QCOMPARE(index.groups(*f.app, 2).order, QStringList{"Classics"});
    }

    void theSameInputsGiveTheListAlreadyMade() {
        Fixture f;
        LibraryIndex index;
        BrowseOptions options;
        options.query = QStringLiteral("a");
        // The address of the rows is compared rather than their values: an equal list worked out
        // again into another buffer would fail.
        const qint32 *made = index.visible(*f.app, 2, options).data();
        QCOMPARE(index.visible(*f.app, 2, options).data(), made);
        options.sort = LibrarySort::az;
        // The same query and order in another section must not give the list just made. With "a",
        // the movies are The Matrix, Amélie and matrix reloaded, while the live section has only
        // Cartoons.
        QVERIFY(f.names(index.visible(*f.app, 2, options)) !=
                f.names(index.visible(*f.app, 1, options)));
    }

    void favoritesFollowTheirToggles() {
        Fixture f;
        LibraryIndex index;
        BrowseOptions options;
        // Asking while there is no favourite gives the index an empty list to keep, which the
        // first toggle must make it drop.
        QVERIFY(index.visible(*f.app, 4, options).empty());
        // The two titles are copied before any toggle, so the later calls do not depend on rows or
        // lists that toggles may renew.
        const MediaItem dark = f.item(index.base(*f.app, 3).front());
        const MediaItem news = f.item(index.base(*f.app, 1).front());
        test::finish(f.app->toggleFavorite(dark));
        QCOMPARE(f.names(index.visible(*f.app, 4, options)), QStringList{"Dark"});
        test::finish(f.app->toggleFavorite(news));
        // Catalogue order, any kind.
        QCOMPARE(f.names(index.visible(*f.app, 4, options)), (QStringList{"BBC News", "Dark"}));
        QCOMPARE(index.groups(*f.app, 4).order, (QStringList{"News", "Drama"}));
        test::finish(f.app->toggleFavorite(dark));
        QCOMPARE(f.names(index.visible(*f.app, 4, options)), QStringList{"BBC News"});
    }

    // Once the catalogue's orders are ready, every section, category, search and order gives
    // what sorting the narrowed list directly gives.
    void backgroundOrdersGiveTheSameLists_data() {
        QTest::addColumn<bool>("account");
        QTest::newRow("playlist") << false;
        QTest::newRow("account with years, ratings and dates") << true;
    }
    void backgroundOrdersGiveTheSameLists() {
        QFETCH(bool, account);
        Fixture f(account);
        QVERIFY(f.app->items()->size() > 0);
        LibraryIndex index;
        BrowseOptions options;
        // The first call gives the index its catalogue, so the wait for the background work has to
        // come after it.
        index.visible(*f.app, 1, options);
        index.waitForOrders();
        // The sections' lists and categories worked out in the background are those worked
        // out on the spot.
        LibraryIndex onTheSpot;
        // Section 4 is not among these; its list depends on the favourites, which
        // favoritesFollowTheirToggles covers.
        for (const int section : {0, 1, 2, 3, 5}) {
            QCOMPARE(index.base(*f.app, section), onTheSpot.base(*f.app, section));
            QCOMPARE(index.groups(*f.app, section).order, onTheSpot.groups(*f.app, section).order);
            QCOMPARE(index.groups(*f.app, section).counts,
                     onTheSpot.groups(*f.app, section).counts);
        }
        for (const int section : {1, 2, 3}) {
            // The empty optional stands for no category, so each section is also tried whole.
            QList<std::optional<QString>> categories{std::nullopt};
            for (const QString &group : index.groups(*f.app, section).order)
                categories.append(group);
            for (const std::optional<QString> &category : categories)
                for (const QString &query : {QString(), QStringLiteral("MA"), QStringLiteral("o")})
                    for (const LibrarySort sort : LibraryIndex::sortsOffered(section)) {
                        // The rows are taken in provider order first and sorted by sortMedia for
                        // the expected list. Only then does the index get the same options with
                        // the order under test, so the two results come by separate ways.
                        options = {query, category, LibrarySort::provider, false};
                        QList<MediaItem> narrowed;
                        for (const qint32 row : index.visible(*f.app, section, options))
                            narrowed.append(f.item(row));
                        options.sort = sort;
                        QStringList expected;
                        // The id is joined to the name because names repeat in the account: two
                        // titles called ma4 in swapped places would otherwise pass as equal.
                        for (const MediaItem &item : sortMedia(narrowed, sort))
                            expected.append(item.name() + u'#' + item.id());
                        QStringList actual;
                        for (const qint32 row : index.visible(*f.app, section, options))
                            actual.append(f.item(row).name() + u'#' + f.item(row).id());
                        QCOMPARE(actual, expected);
                    }
        }
    }

    // Order must not matter, but the number of entries must: a list holding one empty string
    // differs from an empty list.
    void fingerprintIgnoresOrder() {
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        const QStringList ba{QStringLiteral("b"), QStringLiteral("a")};
        QCOMPARE(LibraryIndex::fingerprint(ab), LibraryIndex::fingerprint(ba));
        QVERIFY(LibraryIndex::fingerprint(ab) != LibraryIndex::fingerprint({QStringLiteral("a")}));
        QVERIFY(LibraryIndex::fingerprint({}) != LibraryIndex::fingerprint({QString()}));
    }

    // Live and guide offer three orders, the other sections six. The first three are the same
    // everywhere, so a position from 0 to 2 means the same order in each section.
    void sortsOffered_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("count");
        QTest::newRow("live") << 1 << 3;
        QTest::newRow("movies") << 2 << 6;
        QTest::newRow("series") << 3 << 6;
        QTest::newRow("favorites") << 4 << 6;
        QTest::newRow("guide") << 5 << 3;
    }
    void sortsOffered() {
        QFETCH(int, section);
        const QList<LibrarySort> offered = LibraryIndex::sortsOffered(section);
        QTEST(int(offered.size()), "count");
        QCOMPARE(offered.mid(0, 3),
                 (QList<LibrarySort>{LibrarySort::provider, LibrarySort::az, LibrarySort::za}));
    }
};

// The application made here has an event loop but needs no display, which is enough for the
// loopback server and the tasks.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
