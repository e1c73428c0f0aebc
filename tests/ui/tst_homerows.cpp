/*
 * Runs the home page's rows over an application state that has loaded a playlist from a loopback
 * server, and reads the resulting cards by name. A host stands in for the player and records a
 * watched time at once, so opening a card leads from the row to the host, into the state and back
 * into "Continue watching". Opening is asynchronous, so the tests wait for its results, while a
 * favourite is toggled to completion before the next line runs.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "homeshell.h"
#include "memoryapp.h"
#include "state/appstate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace jel;
using namespace std::chrono_literals;

namespace {

// Plays by recording that the item was watched for `watchFor` (movies and episodes only);
// remembers what it played and the list it stepped through. A movie's details page is left
// by playing the movie.
class WatchingHost final : public PageHost {
public:
    explicit WatchingHost(AppState *app)
        : m_app(app) {}
    // Item and lineup are taken by value, so the coroutine's frame owns them and the item is still
    // there to return after the wait.
    QCoro::Task<MediaItem> play(MediaItem item, QList<MediaItem> lineup, bool) override {
        // Noted before the record is awaited: an entry in played means that playback began, not
        // that the watched time is stored.
        played.append(item.name());
        lineupSize = int(lineup.size());
        QCoro::Task<> recording = m_app->record(item, watchFor, 3600s);
        co_await std::move(recording);
        co_return item;
    }
    QCoro::Task<MediaItem> replay(MediaItem channel, Programme, QList<MediaItem>) override {
        co_return channel;
    }
    QCoro::Task<> showMovie(MediaItem movie) override {
        detailsShown.append(movie.name());
        // The lineup is the movie alone, so lineupSize is 1 after a movie is opened through its
        // details page.
        QCoro::Task<MediaItem> playing = play(movie, {movie}, true);
        co_await std::move(playing);
    }
    QCoro::Task<> showEpisodes(MediaItem, PlaylistSource) override { co_return; }

    QStringList detailsShown;

    std::chrono::milliseconds watchFor = 0ms;
    QStringList played;
    int lineupSize = 0;

private:
    AppState *m_app;
};

// An M3U playlist with `live` channels, `movies` movies and `series` episodes, channels first.
QByteArray playlist(int live, int movies, int series) {
    QByteArray out = "#EXTM3U\n";
    // Numbers start at 1 but cards at 0, so "Movie 2" is the card at index 1. The kinds share one
    // group and differ in path and extension, as in /movie/2.mp4.
    const auto add = [&](const char *kind, const char *name, int count, const char *extension) {
        for (int i = 1; i <= count; ++i)
            out += "#EXTINF:-1 group-title=\"G\"," + QByteArray(name) + ' ' +
                   QByteArray::number(i) + "\nhttp://127.0.0.1/" + kind + '/' +
                   QByteArray::number(i) + extension + '\n';
    };
    add("live", "Channel", live, ".ts");
    add("movie", "Movie", movies, ".mp4");
    add("series", "Episode", series, ".mkv");
    return out;
}

// A shell over a playlist served on loopback.
struct Home {
    // Members are destroyed from last to first, so their order matters: the host and the shell go
    // before the state they point to, and the state before the stores and the server it uses. The
    // reference to the rows needs the shell declared above it.
    test::FakeProvider server;
    test::MemoryApp stores;
    std::unique_ptr<AppState> app;
    HomeShell shell;
    HomeRows &home = *shell.home();
    std::unique_ptr<WatchingHost> host;

    explicit Home(const QByteArray &list) {
        test::Response response;
        response.body = list;
        server.route(QStringLiteral("/list.m3u"), response);
        // Saved before the state is made, so that initialize() finds the source. The shell gets
        // the state only once loading has ended, and so starts with the catalogue in place.
        stores.save(
            {{QStringLiteral("List"), SourceKind::m3u, server.base() + "/list.m3u", {}, {}, {}}});
        app = std::make_unique<AppState>(stores.stores());
        test::finish(app->initialize());
        shell.setApp(app.get());
        host = std::make_unique<WatchingHost>(app.get());
        shell.library()->setHost(host.get());
    }
    ~Home() {
        // Runs the event loop until no preference write is pending, before any member goes away. A
        // timeout aborts the whole test program.
        if (!QTest::qWaitFor([this] { return stores.preferences->pending == 0; }))
            qFatal("A save never ended.");
    }

    [[nodiscard]] QStringList names(HomeRows::Row which) const {
        QStringList out;
        const HomeRow &row = *home.row(which);
        for (int i = 0; i < row.count(); ++i)
            out.append(const_cast<HomeRow &>(row).items()->at(i).name());
        return out;
    }
    // The titles of the rows that take space, in page order.
    [[nodiscard]] QStringList shownRows() const {
        QStringList out;
        for (QObject *row : home.rows())
            if (static_cast<HomeRow *>(row)->count() > 0)
                out.append(static_cast<HomeRow *>(row)->title());
        return out;
    }
    // The result refers into the state's own list, so use it at once and do not keep it. An
    // unknown name aborts the program, which is why no return follows the loop.
    [[nodiscard]] const MediaItem &item(const QString &name) const {
        for (const MediaItem &entry : *app->items())
            if (entry.name() == name) return entry;
        qFatal("No such item.");
    }
    // This is a toggle: a second call with the same name takes the mark away again.
    void favorite(const QString &name) { test::finish(app->toggleFavorite(item(name))); }
};

} // namespace

class TestHomeRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsThatTakeSpace_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("rows");
        // "Continue watching" and "Your favorites" are missing from the expected titles because
        // they have no cards yet.
        QTest::newRow("every kind, nothing marked or watched")
            << playlist(2, 2, 2) << QStringList{"Live TV", "Movies", "Series"};
        QTest::newRow("live channels alone") << playlist(3, 0, 0) << QStringList{"Live TV"};
        QTest::newRow("empty catalogue") << QByteArray("#EXTM3U\n") << QStringList{};
    }
    void rowsThatTakeSpace() {
        QFETCH(QByteArray, list);
        Home h(list);
        QTEST(h.shownRows(), "rows");
        QCOMPARE(h.home.empty(), h.app->items()->isEmpty());
    }

    void withoutPlaylistThePageOffersToConnect() {
        test::MemoryApp stores;
        AppState app(stores.stores());
        test::finish(app.initialize());
        HomeShell shell;
        shell.setApp(&app);
        QVERIFY(shell.home()->empty());
    }

    void sixCardsInCatalogueOrderAndWhereViewAllLeads() {
        Home h(playlist(9, 7, 1));
        QCOMPARE(h.names(HomeRows::live), (QStringList{"Channel 1", "Channel 2", "Channel 3",
                                                       "Channel 4", "Channel 5", "Channel 6"}));
        QCOMPARE(h.names(HomeRows::movies).size(), 6);
        QCOMPARE(h.names(HomeRows::series), QStringList{"Episode 1"});
        // Favourites keep the catalogue's order, not the order they were marked in.
        for (const char *name :
             {"Movie 7", "Channel 9", "Movie 2", "Channel 1", "Movie 5", "Movie 1", "Movie 3"})
            h.favorite(QString::fromUtf8(name));
        // Seven titles were marked and six fit. In catalogue order "Movie 7" comes last and is
        // cut, although it was marked first.
        QCOMPARE(h.names(HomeRows::favorites), (QStringList{"Channel 1", "Channel 9", "Movie 1",
                                                            "Movie 2", "Movie 3", "Movie 5"}));
        QList<int> sections;
        QStringList titles;
        for (QObject *row : h.home.rows()) {
            sections.append(static_cast<HomeRow *>(row)->section());
            titles.append(static_cast<HomeRow *>(row)->title());
        }
        QCOMPARE(titles, (QStringList{"Continue watching", "Your favorites", "Live TV", "Movies",
                                      "Series"}));
        // "Continue watching" leads to the movies, also for series being continued.
        QCOMPARE(sections, (QList<int>{2, 4, 1, 2, 3}));
        QCOMPARE(h.home.row(HomeRows::live)->allPosters(), false);
        // These favourites mix channels with movies.
        QCOMPARE(h.home.row(HomeRows::favorites)->allPosters(), false);
        QCOMPARE(h.home.row(HomeRows::movies)->allPosters(), true);
    }

    // Watching through the home page's own cards: a few seconds are not worth continuing,
    // past ten seconds the title comes first when playback closes.
    void continueWatchingAfterPlayback() {
        Home h(playlist(1, 3, 1));
        QDateTime now(QDate(2026, 12, 16), QTime(20, 0));
        // Each reading of the clock is a minute later than the one before, so titles watched one
        // after another never share a time and their order is certain.
        h.app->clock = [&now] { return now = now.addSecs(60); };
        // Checks that the model's signals agree with its contents through every change below,
        // starting from an empty row.
        QAbstractItemModelTester tester(h.home.row(HomeRows::continuing)->items());
        HomeRow &movies = *h.home.row(HomeRows::movies);
        h.host->watchFor = 12s;
        // Card 1 is "Movie 2", and its 12 seconds pass the limit of ten; the 5 seconds of "Movie
        // 1" below do not.
        movies.open(1);
        QTRY_COMPARE(h.names(HomeRows::continuing), QStringList{"Movie 2"});
        h.host->watchFor = 5s;
        movies.open(0);
        // The row is expected to stay the same and gives nothing to wait for, so the second entry
        // in played shows that the card was opened.
        QTRY_COMPARE(h.host->played.size(), 2);
        QCOMPARE(h.names(HomeRows::continuing), QStringList{"Movie 2"});
        h.host->watchFor = 30s;
        h.home.row(HomeRows::series)->open(0);
        QTRY_COMPARE(h.names(HomeRows::continuing), (QStringList{"Episode 1", "Movie 2"}));
    }

    void aLiveChannelPlaysWithEveryChannel() {
        Home h(playlist(8, 2, 0));
        h.favorite(QStringLiteral("Channel 8"));
        h.home.row(HomeRows::favorites)->open(0);
        QTRY_COMPARE(h.host->played, QStringList{"Channel 8"});
        // The favourites row has a single card, yet the lineup holds all eight channels of the
        // catalogue.
        QCOMPARE(h.host->lineupSize, 8);
        h.home.row(HomeRows::movies)->open(0); // through its details page
        QTRY_COMPARE(h.host->played.size(), 2);
        QCOMPARE(h.host->detailsShown, QStringList{"Movie 1"});
        QCOMPARE(h.host->lineupSize, 1);
    }

    // The minute ticker and other notifications that change none of the rows' inputs only
    // refresh what the cards show.
    void aNotificationThatChangesNothingRefreshes() {
        Home h(playlist(3, 3, 3));
        h.favorite(QStringLiteral("Movie 1"));
        // Spies cannot be copied, so the lists hold them through shared pointers. They are made
        // after the favourite is marked, or its own reset would be counted too.
        QList<std::shared_ptr<QSignalSpy>> resets, refreshes;
        for (QObject *row : h.home.rows()) {
            auto *model = static_cast<HomeRow *>(row)->items();
            resets.append(std::make_shared<QSignalSpy>(model, &QAbstractItemModel::modelReset));
            refreshes.append(std::make_shared<QSignalSpy>(model, &QAbstractItemModel::dataChanged));
        }
        Q_EMIT h.app->guideChanged();
        for (int i = 0; i < resets.size(); ++i) {
            QCOMPARE(resets[i]->count(), 0);
            // Nothing has been watched, so the continuing row has no cards to refresh. The index
            // can be compared with HomeRows::Row values because rows() lists the rows in that
            // order.
            QCOMPARE(refreshes[i]->count(), i == HomeRows::continuing ? 0 : 1);
        }
        // A minute on, only the live channels' programmes are read again.
        for (const auto &spy : refreshes)
            spy->clear();
        Q_EMIT h.app->clockTicked();
        for (int i = 0; i < resets.size(); ++i) {
            QCOMPARE(resets[i]->count(), 0);
            QCOMPARE(refreshes[i]->count(), i == HomeRows::live ? 1 : 0);
        }
        // The arguments of dataChanged are the first index, the last index and the roles: one
        // signal covers all three channels, rows 0 to 2, and names only what changes with the
        // time.
        const QList<QVariant> tick = refreshes[HomeRows::live]->first();
        QCOMPARE(tick.at(0).toModelIndex().row(), 0);
        QCOMPARE(tick.at(1).toModelIndex().row(), 2);
        QCOMPARE(tick.at(2).value<QList<int>>(),
                 (QList<int>{MediaListModel::SubtitleRole, MediaListModel::NowPlayingRole}));
        // A new mark starts the favourites' views over, and only theirs.
        h.favorite(QStringLiteral("Channel 2"));
        // The reset spies were not cleared, but each stood at 0 until now, so a count of 1 comes
        // from this mark alone.
        for (int i = 0; i < resets.size(); ++i)
            QCOMPARE(resets[i]->count(), i == HomeRows::favorites ? 1 : 0);
    }

    // Away from the home page nothing is worked out; back on it the rows are current.
    void rowsFollowWhatChangedWhileAway() {
        Home h(playlist(2, 2, 0));
        h.shell.navigate(2);
        // The mark is stored while another section is open and the row stays as it was; going back
        // to section 0 brings it up to date.
        h.favorite(QStringLiteral("Movie 2"));
        QCOMPARE(h.names(HomeRows::favorites), QStringList{});
        h.shell.navigate(0);
        QCOMPARE(h.names(HomeRows::favorites), QStringList{"Movie 2"});
    }
};

QTEST_GUILESS_MAIN(TestHomeRows)
#include "tst_homerows.moc"
