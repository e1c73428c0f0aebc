/*
 * Drives the library page from end to end without drawing it: a HomeShell over a loaded AppState,
 * with its LibraryBrowser, LiveChannels and GuideGrid, and a host that records what it is asked to
 * open. A test goes to a section, changes the search, category, order or favourites, and reads the
 * models, texts and signals that a view would use. The playlist, the guide and the clock are fixed
 * together at 20:15 on one evening, so what is on now is known. Saves and playback end later
 * through the event loop, so their results are waited for.
 */
#include "addsourceform.h"
#include "fakeprovider.h"
#include "finish.h"
#include "guidegrid.h"
#include "homeshell.h"
#include "livechannels.h"
#include "memoryapp.h"
#include "programmetimes.h"
#include "state/appstate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace jel;

namespace {

// Plays and shows nothing; remembers what it was asked to play and which pages to show. The
// viewer steps `stepsBy` items along the lineup before the screen closes.
class RecordingHost final : public PageHost {
public:
    // Returns the channel on which the viewer left. With stepsBy 2 and the first of three
    // channels, (0 + 2) % 3 gives the third. An item outside the lineup is returned as it is,
    // which also keeps an empty lineup away from the division.
    QCoro::Task<MediaItem> play(MediaItem item, QList<MediaItem> lineup, bool resume) override {
        played.append(item.name());
        QStringList names;
        for (const MediaItem &entry : lineup)
            names.append(entry.name());
        lineups.append(names);
        resumed = resume;
        const qsizetype at = lineup.indexOf(item);
        co_return at < 0 ? item : lineup.at((at + stepsBy) % lineup.size());
    }
    // Records channel and title together and returns the same channel, whatever stepsBy says. The
    // resume flag is left as the last play set it.
    QCoro::Task<MediaItem> replay(MediaItem channel, Programme programme,
                                  QList<MediaItem> lineup) override {
        replayed.append(channel.name() + QStringLiteral(": ") + programme.title());
        QStringList names;
        for (const MediaItem &entry : lineup)
            names.append(entry.name());
        lineups.append(names);
        co_return channel;
    }
    // The co_return is needed even with nothing to give back: it is what makes this function a
    // coroutine that ends at once.
    QCoro::Task<> showMovie(MediaItem movie) override {
        pages.append(QStringLiteral("details of ") + movie.name());
        co_return;
    }
    // The playlist's name is recorded as well, so a test can tell which source the episodes were
    // asked from.
    QCoro::Task<> showEpisodes(MediaItem series, PlaylistSource source) override {
        pages.append(QStringLiteral("episodes of ") + series.name() + QStringLiteral(" from ") +
                     source.name);
        co_return;
    }

    // Must not be negative: the remainder could then be negative and no place in the lineup.
    int stepsBy = 0;
    QStringList played;
    QStringList replayed;
    QStringList pages;
    // One entry for each play or replay, in the order of the calls, so last() belongs to whichever
    // came last.
    QList<QStringList> lineups;
    bool resumed = false;
};

// A guide time: 20:00 local time today and minutes from it.
QDateTime evening(int minutes = 0) {
    // The date is fixed, so results do not depend on the day of the run. Negative minutes go back:
    // evening(-60) is 19:00.
    return QDateTime(QDate(2026, 12, 15), QTime(20, 0)).addSecs(minutes * 60);
}

// The time is converted to UTC first, which makes the +0000 at the end true in any time zone. On a
// machine one hour ahead of UTC, 20:00 is written as 19:00.
QByteArray xmltvTime(const QDateTime &time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
}

// Channels with a guide, movies and an M3U series, served on loopback; a second playlist
// without the first one's categories.
struct Library {
    // The order of the members matters: the shell is declared after the app and so goes before it,
    // and the browser reference can only be bound once the shell exists.
    test::FakeProvider server;
    test::MemoryApp stores;
    std::unique_ptr<AppState> app;
    HomeShell shell;
    LibraryBrowser &browser = *shell.library();
    RecordingHost host;

    Library() {
        test::Response guide;
        // At the clock's 20:15, Evening News (20:00 to 21:00) is on and Weather follows it on the
        // news channel. On the kids channel Toons ended at 19:30 and Cartoon Hour starts at 20:30,
        // so nothing is on there.
        guide.body = "<tv><programme channel=\"news\" start=\"" + xmltvTime(evening()) +
                     "\" stop=\"" + xmltvTime(evening(60)) +
                     "\"><title>Evening News</title></programme>"
                     "<programme channel=\"news\" start=\"" +
                     xmltvTime(evening(60)) + "\" stop=\"" + xmltvTime(evening(90)) +
                     "\"><title>Weather</title></programme>"
                     "<programme channel=\"kids\" start=\"" +
                     xmltvTime(evening(30)) + "\" stop=\"" + xmltvTime(evening(60)) +
                     "\"><title>Cartoon Hour</title></programme>"
                     // Ended before the clock's 20:15: kept by the news channel's archive.
                     "<programme channel=\"news\" start=\"" +
                     xmltvTime(evening(-60)) + "\" stop=\"" + xmltvTime(evening()) +
                     "\"><title>Early News</title></programme>"
                     "<programme channel=\"kids\" start=\"" +
                     xmltvTime(evening(-60)) + "\" stop=\"" + xmltvTime(evening(-30)) +
                     "\"><title>Toons</title></programme></tv>";
        server.route(QStringLiteral("/guide.xml"), guide);
        test::Response one;
        // The differences between the channels carry the tests: only BBC News has a number and an
        // archive, and World News has no guide id, so no programme can belong to it. "Action" and
        // "action" differ in case alone.
        one.body = "#EXTM3U url-tvg=\"" + (server.base() + "/guide.xml").toUtf8() +
                   "\"\n"
                   "#EXTINF:-1 tvg-id=\"news\" tvg-chno=\"101\" catchup=\"shift\" "
                   "group-title=\"News\",BBC News\n"
                   "http://127.0.0.1/live/1.ts\n"
                   "#EXTINF:-1 tvg-id=\"kids\" group-title=\"Kids\",Cartoons\n"
                   "http://127.0.0.1/live/2.ts\n"
                   "#EXTINF:-1 group-title=\"News\",World News\n"
                   "http://127.0.0.1/live/3.ts\n"
                   "#EXTINF:-1 group-title=\"Action\",The Matrix\n"
                   "http://127.0.0.1/movie/1.mp4\n"
                   "#EXTINF:-1 group-title=\"Drama\",Amelie\n"
                   "http://127.0.0.1/movie/2.mkv\n"
                   "#EXTINF:-1 group-title=\"action\",Matrix Reloaded\n"
                   "http://127.0.0.1/movie/3.mp4\n"
                   "#EXTINF:-1 group-title=\"Drama\",Dark\n"
                   "http://127.0.0.1/series/1.mkv\n";
        server.route(QStringLiteral("/one.m3u"), one);
        test::Response two;
        two.body = "#EXTM3U\n#EXTINF:-1 group-title=\"Sport\",Sport One\n"
                   "http://127.0.0.1/live/9.ts\n";
        server.route(QStringLiteral("/two.m3u"), two);
        stores.save(
            {{QStringLiteral("One"), SourceKind::m3u, server.base() + "/one.m3u", {}, {}, {}},
             {QStringLiteral("Two"), SourceKind::m3u, server.base() + "/two.m3u", {}, {}, {}}});
        app = std::make_unique<AppState>(stores.stores());
        // The clock is set before initialize, so nothing is loaded or worked out by the real time.
        app->clock = [] { return evening(15); };
        test::finish(app->initialize());
        // The guide may still be pending when initialize has ended. Waiting here lets each test
        // start with the programmes in place.
        QTRY_VERIFY(!app->guidePending());
        shell.setApp(app.get());
        browser.setHost(&host);
    }

    // Saves that favourite toggles started end before the state goes.
    ~Library() {
        // qWaitFor keeps the event loop running, without which a pending save could not end. A
        // save that hangs stops the whole run, since the members must not be destroyed under it.
        if (!QTest::qWaitFor([this] { return stores.preferences->pending == 0; }))
            qFatal("A favourite save never ended.");
    }

    // Stores a search at once, as when typing pauses.
    void search(const QString &text) {
        // Writes to the filter of the section shown, so a test has to navigate first. The update
        // is needed because setting the field alone does not tell the browser.
        shell.filter().query = text;
        browser.update();
    }

    [[nodiscard]] QStringList shown() const {
        QStringList names;
        for (int row = 0; row < browser.items()->count(); ++row)
            names.append(browser.items()->at(row).name());
        return names;
    }
    // Reads the labels as a view does, through the model's role, so the counts in brackets are
    // part of what is compared.
    [[nodiscard]] QStringList categories() const {
        QStringList out;
        const CategoryModel &model = *browser.categories();
        for (int row = 0; row < model.rowCount(); ++row)
            out.append(model.index(row).data(CategoryModel::LabelRole).toString());
        return out;
    }
    // Gives -1 for a name not in the list. A row holds only until the next change of section,
    // search, order or favourites, so the tests look it up again each time.
    [[nodiscard]] int rowOf(const QString &name) const { return int(shown().indexOf(name)); }
};

} // namespace

class TestLibraryBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionsShowTheirItemsAndCategories() {
        Library l;
        // The testers watch the models for as long as they live and report a change announced
        // wrongly, so they are made before the first navigation.
        QAbstractItemModelTester items(l.browser.items());
        QAbstractItemModelTester categories(l.browser.categories());

        l.shell.navigate(1);
        QCOMPARE(l.shown(), (QStringList{"BBC News", "Cartoons", "World News"}));
        QCOMPARE(l.browser.countText(), QStringLiteral("3 channels"));
        QCOMPARE(l.browser.searchHint(), QStringLiteral("Search live tv"));
        // The page sorts the categories by name, so Kids comes before News although the playlist
        // has News first. The entry for everything stays on top and shows no count.
        QCOMPARE(l.categories(), (QStringList{"All categories", "Kids (1)", "News (2)"}));
        QCOMPARE(l.browser.sortLabels(), (QStringList{"Provider order", "Title A–Z", "Title Z–A"}));
        QVERIFY(l.browser.live());
        QVERIFY(!l.browser.offersViews());

        l.shell.navigate(2);
        QCOMPARE(l.browser.countText(), QStringLiteral("3 titles"));
        // Ordered by lower-case name; "Action" and "action" are different categories.
        QCOMPARE(l.categories(),
                 (QStringList{"All categories", "Action (1)", "action (1)", "Drama (1)"}));
        QCOMPARE(l.browser.sortLabels().size(), 6);
        QVERIFY(l.browser.allPosters());

        l.shell.navigate(5);
        QCOMPARE(l.browser.searchHint(), QStringLiteral("Search tv guide"));
        QCOMPARE(l.browser.countText(), QStringLiteral("3 channels"));
        // The text is there even while channels are listed; it depends on the section, not on the
        // list being empty.
        QCOMPARE(l.browser.emptyText(), QStringLiteral("Try another search or category."));
        l.shell.navigate(4);
        QCOMPARE(l.browser.emptyText(),
                 QStringLiteral("Save channels and movies with the heart button."));
    }

    // A past programme the channel's archive keeps is marked in the guide and OK plays it; the
    // details start the programme on now over. A channel without an archive offers neither and
    // says why.
    void archiveProgrammesFromTheGuideAndTheDetails() {
        Library l;
        l.shell.navigate(5);
        QSignalSpy notices(&l.browser, &LibraryBrowser::noticeRequested);
        GuideGrid grid;
        grid.setBrowser(&l.browser);
        // Looks through the whole timeline of the channel's row, from 0 to its full width. A title
        // that is not found gives an empty map, whose values read as false or zero.
        const auto block = [&](const QString &channel, const QString &title) {
            for (const QVariant &entry : grid.blocks(l.rowOf(channel), 0, grid.timelineWidth()))
                if (entry.toMap().value(QStringLiteral("title")) == title) return entry.toMap();
            return QVariantMap();
        };
        const auto focus = [&](const QString &channel, const QString &title) {
            // One unit past the block's left edge lies inside it; the edge itself could also
            // belong to the programme before. The returned check tells whether the focus really
            // landed on that title.
            grid.focusAt(l.rowOf(channel), block(channel, title).value("x").toReal() + 1);
            return grid.focusTitle() == title;
        };
        QVERIFY(block("BBC News", "Early News").value("replay").toBool());
        QVERIFY(!block("BBC News", "Evening News").value("replay").toBool()); // on now
        QVERIFY(focus("BBC News", "Early News"));
        QVERIFY(grid.focusName().endsWith(QStringLiteral(", ended, can be watched again")));
        grid.activate();
        // The host is reached through a coroutine, so the replay may be recorded only after
        // activate has returned.
        QTRY_COMPARE(l.host.replayed, QStringList{"BBC News: Early News"});
        QCOMPARE(l.host.lineups.last(), (QStringList{"BBC News", "Cartoons", "World News"}));

        // Three days back, and not a second more.
        l.app->clock = [] { return evening().addDays(3).addSecs(-3600); };
        QVERIFY(block("BBC News", "Early News").value("replay").toBool());
        l.app->clock = [] { return evening().addDays(3).addSecs(-3599); };
        QVERIFY(!block("BBC News", "Early News").value("replay").toBool());
        // A programme past the archive can still take the focus. Activating it then leads to a
        // notice instead of a replay.
        QVERIFY(focus("BBC News", "Early News"));
        grid.activate();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.last().at(0).toString(),
                 QStringLiteral("This programme is not available to watch again."));
        // Back at 20:15, Toons is over, but its channel keeps no archive: past is set and replay
        // is not.
        l.app->clock = [] { return evening(15); };
        QVERIFY(block("Cartoons", "Toons").value("past").toBool());
        QVERIFY(!block("Cartoons", "Toons").value("replay").toBool());

        l.shell.navigate(1);
        LiveChannels channels;
        channels.setBrowser(&l.browser);
        channels.select(l.rowOf("BBC News"));
        QVERIFY(channels.restartable());
        channels.startOver();
        // Starting over uses the programme on now, so the replay is of Evening News and not of
        // Early News, which the grid played.
        QTRY_COMPARE(l.host.replayed.last(), QStringLiteral("BBC News: Evening News"));
        channels.select(l.rowOf("Cartoons"));
        QVERIFY(!channels.restartable());
        // Asks the browser directly, although the details do not offer it for this channel. The
        // request ends in a second notice, and the host is not called.
        l.browser.startOver(l.rowOf("Cartoons"));
        QCOMPARE(notices.size(), 2);
        QCOMPARE(l.host.replayed.size(), 2);
        // An archive programme goes through replay alone; play must not have been called on the
        // way.
        QVERIFY(l.host.played.isEmpty());
    }

    void searchNarrowsNamesButNotCounts() {
        Library l;
        QAbstractItemModelTester items(l.browser.items());
        l.shell.navigate(2);
        l.search(QStringLiteral("  MATRIX "));
        QCOMPARE(l.shown(), (QStringList{"The Matrix", "Matrix Reloaded"}));
        QCOMPARE(l.categories(),
                 (QStringList{"All categories", "Action (1)", "action (1)", "Drama (1)"}));
        // The count for everything stays 3 while the search shows two movies, so it too ignores
        // the search.
        QCOMPARE(l.browser.categories()->index(0).data(CategoryModel::CountRole).toInt(), 3);
        l.search(QStringLiteral("drama")); // a category, not a name
        QCOMPARE(l.shown(), QStringList{});
        QCOMPARE(l.browser.countText(), QStringLiteral("0 titles"));
        l.search(QStringLiteral("amelie"));
        // The count text has to change to the singular at exactly one, for titles here and for
        // channels below; zero takes the plural.
        QCOMPARE(l.browser.countText(), QStringLiteral("1 title"));
        l.shell.navigate(1);
        l.search(QStringLiteral("cartoon"));
        QCOMPARE(l.browser.countText(), QStringLiteral("1 channel"));
    }

    // Pages without a library empty the list; coming back lists the section again, also
    // when its search is the one it had.
    void aSectionComesBackWhole_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("count");
        QTest::newRow("movies") << 2 << QString()
                                << QStringList{"The Matrix", "Amelie", "Matrix Reloaded"}
                                << QStringLiteral("3 titles");
        QTest::newRow("restored search")
            << 1 << QStringLiteral("news") << QStringList{"BBC News", "World News"}
            << QStringLiteral("2 channels");
    }
    void aSectionComesBackWhole() {
        QFETCH(int, section);
        QFETCH(QString, query);
        Library l;
        QAbstractItemModelTester items(l.browser.items());
        // These three pages list nothing. Each round leaves the section and returns without
        // setting the search again, so a match on return shows that the section kept its own
        // query.
        for (const int away : {0, 6, 7}) {
            l.shell.navigate(section);
            if (!query.isEmpty()) l.search(query);
            l.shell.navigate(away);
            QCOMPARE(l.browser.items()->count(), 0);
            l.shell.navigate(section);
            QTEST(l.shown(), "expected");
            QTEST(l.browser.countText(), "count");
        }
    }

    void resetFiltersClearsSearchAndCategoryButNotTheOrder() {
        Library l;
        l.shell.navigate(2);
        QVERIFY(!l.browser.filtered());
        l.browser.chooseSort(2); // Z to A
        QVERIFY(!l.browser.filtered());
        // The search counts as a filter as soon as it has any text, though blanks alone leave the
        // list whole.
        l.search(QStringLiteral(" "));
        QVERIFY(l.browser.filtered()); // blanks count before trimming
        // Position 0 is all categories, so 1 is "Action" with its one movie. The category
        // "action", which holds Matrix Reloaded, is a separate entry.
        l.browser.chooseCategory(1);
        QCOMPARE(l.shown(), QStringList{"The Matrix"});
        l.shell.resetFilters();
        QVERIFY(!l.browser.filtered());
        QCOMPARE(l.browser.categoryIndex(), 0);
        QCOMPARE(l.browser.sortIndex(), 2);
        // The list is whole again but still runs from Z to A, so a reset has to apply the kept
        // order and not fall back to the provider's.
        QCOMPARE(l.shown(), (QStringList{"The Matrix", "Matrix Reloaded", "Amelie"}));
        QCOMPARE(l.shell.searchText(), QString());
    }

    void aCategoryGoneWithThePlaylistShowsEverything() {
        Library l;
        QAbstractItemModelTester items(l.browser.items());
        QAbstractItemModelTester categories(l.browser.categories());
        l.shell.navigate(1);
        l.browser.chooseCategory(2); // News
        QCOMPARE(l.shown(), (QStringList{"BBC News", "World News"}));
        QCOMPARE(l.browser.categoryIndex(), 2);
        // The second playlist has only the category Sport. Without clearing the choice, the page
        // would look for News in it and show an empty list.
        QCOMPARE(test::finish(l.app->selectSource(1)).error, QString());
        QCOMPARE(l.shown(), QStringList{"Sport One"});
        QCOMPARE(l.browser.categoryIndex(), 0);
        QVERIFY(!l.shell.filter().category);
    }

    void favoritesFollowToggles() {
        Library l;
        QAbstractItemModelTester items(l.browser.items());
        l.shell.navigate(1);
        // Cartoons is marked before BBC News, yet the favourites below list BBC News first: they
        // follow the catalogue, not the order of marking.
        l.browser.favorite(l.rowOf("Cartoons"));
        l.browser.favorite(l.rowOf("BBC News"));
        // The toggle is carried out by a task, so the count is waited for before the heart is
        // read.
        QTRY_COMPARE(l.app->favorites().size(), 2);
        QVERIFY(l.browser.items()->index(0).data(MediaListModel::FavoriteRole).toBool());
        l.shell.navigate(2);
        l.browser.favorite(l.rowOf("Amelie"));
        QTRY_COMPARE(l.app->favorites().size(), 3);

        l.shell.navigate(4);
        QCOMPARE(l.shown(), (QStringList{"BBC News", "Cartoons", "Amelie"}));
        QCOMPARE(l.browser.countText(), QStringLiteral("3 titles"));
        QVERIFY(!l.browser.allPosters()); // live cards among them
        // A heart taken away removes its row alone: the views keep their place.
        QSignalSpy resets(l.browser.items(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(l.browser.items(), &QAbstractItemModel::rowsRemoved);
        l.browser.favorite(l.rowOf("BBC News"));
        QTRY_COMPARE(l.shown(), (QStringList{"Cartoons", "Amelie"}));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        // The signal's second and third arguments are the first and last row removed; both 0 means
        // that just the top row went.
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(removed.first().at(2).toInt(), 0);
        QCOMPARE(l.browser.countText(), QStringLiteral("2 titles"));
        // Another combination of the section is a new list, even with fewer rows of the same:
        // the views start over, keeping the items they made.
        const QString shownBefore = l.browser.viewKey();
        // Cartoons and Amelie are left, so the categories are all, Drama and Kids, and the last
        // one keeps Cartoons alone. Dropping Amelie is again one removal without a reset, and the
        // changed key is what tells the views to start over.
        l.browser.chooseCategory(l.browser.categories()->rowCount() - 1);
        QVERIFY(l.browser.viewKey() != shownBefore);
        QCOMPARE(l.shown(), QStringList{"Cartoons"});
        QCOMPARE(removed.count(), 2);
        QCOMPARE(resets.count(), 0);
        // Everything has to be shown again before Amelie's heart is removed, as rowOf could not
        // find it under Kids.
        l.browser.chooseCategory(0);

        // A live favourite plays with the live favourites shown to step through.
        l.browser.favorite(l.rowOf("Amelie"));
        QTRY_COMPARE(l.shown(), QStringList{"Cartoons"});
        l.shell.navigate(1);
        l.browser.favorite(l.rowOf("World News"));
        l.shell.navigate(4);
        QTRY_COMPARE(l.shown(), (QStringList{"Cartoons", "World News"}));
        l.browser.open(1);
        QTRY_COMPARE(l.host.played, QStringList{"World News"});
        // The lineup is the favourites as listed, so the viewer can step to Cartoons but not to
        // BBC News, whose heart is gone.
        QCOMPARE(l.host.lineups.last(), (QStringList{"Cartoons", "World News"}));
        QVERIFY(l.host.resumed);
    }

    // A new mark or a minute on changes the rows and roles concerned: no list is worked out
    // again, no view starts over, the page's own properties stay.
    void aMarkOrATickChangesOnlyTheRowsConcerned() {
        Library l;
        l.shell.navigate(1);
        // The spies are attached after the navigation, so filling the list is not counted.
        QSignalSpy resets(l.browser.items(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(l.browser.items(), &QAbstractItemModel::dataChanged);
        QSignalSpy page(&l.browser, &LibraryBrowser::changed);
        const int cartoons = l.rowOf(QStringLiteral("Cartoons"));
        l.browser.favorite(cartoons);
        QTRY_COMPARE(changes.count(), 1);
        // The arguments of dataChanged are the first index, the last index and the roles. The
        // first two being the same row shows that a mark touches one row only.
        QCOMPARE(changes.first().at(0).toModelIndex().row(), cartoons);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), cartoons);
        QCOMPARE(changes.first().at(2).value<QList<int>>(),
                 QList<int>{MediaListModel::FavoriteRole});

        changes.clear();
        // Sending the signal by hand stands for a minute passing. What is on may differ for any
        // channel, so one change covers all rows, but only for the two roles that show programmes.
        Q_EMIT l.app->clockTicked();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), l.browser.items()->count() - 1);
        QCOMPARE(changes.first().at(2).value<QList<int>>(),
                 (QList<int>{MediaListModel::SubtitleRole, MediaListModel::NowPlayingRole}));
        QCOMPARE(resets.count(), 0);
        // The page's own signal must stay silent for both the mark and the tick, or all that is
        // bound to the page would be read again.
        QCOMPARE(page.count(), 0);

        // Movies have nothing on now.
        l.shell.navigate(2);
        changes.clear();
        Q_EMIT l.app->clockTicked();
        QCOMPARE(changes.count(), 0);
    }

    void aFailedFavoriteSaveIsNoticed() {
        Library l;
        // Refuses every write. The mark is still set in the app, so the notice is the only sign
        // that it was not stored.
        l.stores.preferences->behaviour.failWrite = [](const QString &, const QVariant &) {
            return true;
        };
        l.shell.navigate(2);
        l.browser.favorite(0);
        QTRY_COMPARE(l.shell.notice(), QStringLiteral("Could not save your favorite."));
        QVERIFY(l.app->isFavorite(l.browser.items()->at(0).id())); // kept for this run
    }

    // A channel plays with the channels shown; a movie opens its details page; a series of
    // an M3U playlist, which has no series id, plays on its own.
    void openingFollowsTheKind() {
        Library l;
        l.shell.navigate(1);
        l.browser.chooseSort(2); // Z to A
        l.browser.open(l.rowOf("Cartoons"));
        QTRY_COMPARE(l.host.played, QStringList{"Cartoons"});
        // The lineup has the order on screen, here Z to A, so stepping through channels while
        // watching follows the list the viewer saw.
        QCOMPARE(l.host.lineups.last(), (QStringList{"World News", "Cartoons", "BBC News"}));

        l.shell.navigate(2);
        l.browser.open(l.rowOf("Amelie"));
        QTRY_COMPARE(l.host.pages, QStringList{"details of Amelie"});
        l.shell.navigate(3);
        // Dark is the only title of the section. It is played with a lineup of itself, and the
        // number of pages stays at 1, so no episodes page was asked for.
        l.browser.open(0);
        QTRY_COMPARE(l.host.played, (QStringList{"Cartoons", "Dark"}));
        QCOMPARE(l.host.lineups.last(), QStringList{"Dark"});
        QCOMPARE(l.host.pages.size(), 1);
    }

    // A provider's series opens its episodes with the playlist that was active, from the
    // library and from the home page's rows alike.
    void aProviderSeriesOpensItsEpisodes() {
        // Builds its own server and state because the playlist in Library is M3U and gives a
        // series no id. They are declared in the order they depend on each other, so the shell
        // goes before the app, and the app before the stores.
        test::FakeProvider server;
        test::FakeAccount account;
        account.answers.insert(
            QStringLiteral("get_series"),
            test::FakeAccount::json(R"([{"name":"Borderlands","series_id":"77"}])"));
        server.serveAccount(account);
        test::MemoryApp stores;
        stores.save({{QStringLiteral("Panel"),
                      SourceKind::xtream,
                      server.base(),
                      QStringLiteral("user"),
                      QStringLiteral("pass"),
                      {}}});
        AppState app(stores.stores());
        test::finish(app.initialize());
        HomeShell shell;
        shell.setApp(&app);
        RecordingHost host;
        shell.library()->setHost(&host);

        shell.navigate(3);
        QCOMPARE(shell.library()->items()->count(), 1);
        shell.library()->open(0);
        // The home page's row is given no host here, yet the same host must record the request, so
        // both entries are expected in its one list.
        shell.home()->row(HomeRows::series)->open(0);
        QTRY_COMPARE(host.pages, (QStringList{"episodes of Borderlands from Panel",
                                              "episodes of Borderlands from Panel"}));
        QVERIFY(host.played.isEmpty());
    }

    void rowsShowWhatIsOnAndProgress() {
        Library l;
        l.shell.navigate(1);
        const MediaListModel &items = *l.browser.items();
        // Finds the row by name on each call, so it stays right when the section changes half way
        // through the test.
        const auto value = [&](const char *name, int role) {
            return items.index(l.rowOf(name)).data(role);
        };
        QCOMPARE(value("BBC News", MediaListModel::SubtitleRole).toString(),
                 QStringLiteral("Evening News"));
        QCOMPARE(value("Cartoons", MediaListModel::NowPlayingRole).toString(),
                 QStringLiteral("Cartoon Hour")); // next up, not yet started
        // A channel without a guide shows its category where the programme would be, but its
        // subtitle stays null, so the two roles are not interchangeable.
        QCOMPARE(value("World News", MediaListModel::NowPlayingRole).toString(),
                 QStringLiteral("News"));
        QVERIFY(value("World News", MediaListModel::SubtitleRole).isNull());
        QCOMPARE(value("BBC News", MediaListModel::KindRole).toString(), QStringLiteral("live"));
        QCOMPARE(value("BBC News", MediaListModel::NumberRole).toInt(), 101);
        // A channel without a number in the playlist reads as 0.
        QCOMPARE(value("World News", MediaListModel::NumberRole).toInt(), 0);
        QCOMPARE(items.roleNames().value(MediaListModel::NumberRole), QByteArray("number"));

        l.shell.navigate(2);
        // A title never played has no progress at all, which differs from a progress of 0. After
        // 30 of 120 seconds the value is 0.25.
        QVERIFY(value("The Matrix", MediaListModel::ProgressRole).isNull());
        const MediaItem matrix = items.at(l.rowOf("The Matrix"));
        test::finish(l.app->record(matrix, std::chrono::seconds(30), std::chrono::seconds(120)));
        QCOMPARE(value("The Matrix", MediaListModel::ProgressRole).toDouble(), 0.25);
    }

    void arrangementBySize_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("tvMode");
        QTest::addColumn<bool>("allPosters");
        QTest::addColumn<int>("columns");
        // At the same width of 1000, TV mode or a mixed list gives one column less than posters
        // alone. The other rows pin the limits: at least 1 column even at width 0, 8 at width
        // 3000, and still 1 at 349.
        QTest::newRow("tv 1000") << 1000.0 << true << true << 4;
        QTest::newRow("posters 1000") << 1000.0 << false << true << 5;
        QTest::newRow("mixed 1000") << 1000.0 << false << false << 4;
        QTest::newRow("100 wide") << 100.0 << false << true << 1;
        QTest::newRow("0 wide") << 0.0 << false << true << 1;
        QTest::newRow("3000 wide") << 3000.0 << false << true << 8;
        QTest::newRow("one short of two") << 349.0 << false << true << 1;
    }
    void arrangementBySize() {
        QFETCH(qreal, width);
        QFETCH(bool, tvMode);
        QFETCH(bool, allPosters);
        QTEST(LibraryBrowser::columns(width, tvMode, allPosters), "columns");
    }

    void shortPagesShowRows() {
        Library l;
        l.shell.navigate(2);
        QVERIFY(l.browser.offersViews());
        QVERIFY(!l.browser.listView());
        // Below a height of 420 a page shows rows although the grid is chosen. A choice of rows
        // holds on a tall page as well, and with the first argument false even 300 gives no rows.
        QVERIFY(!LibraryBrowser::listRows(true, false, 420));
        QVERIFY(LibraryBrowser::listRows(true, false, 419));
        l.browser.toggleView();
        QVERIFY(l.browser.listView());
        QVERIFY(LibraryBrowser::listRows(true, true, 900));
        l.shell.navigate(1);
        QVERIFY(!l.browser.offersViews()); // live sections have their own view
        QVERIFY(!LibraryBrowser::listRows(false, false, 300));
        // The width limits differ in where the edge falls: 850 is already wide, while 480 is no
        // longer stacked.
        QVERIFY(LibraryBrowser::wideAt(850));
        QVERIFY(!LibraryBrowser::wideAt(849));
        QVERIFY(LibraryBrowser::stackedAt(479));
        QVERIFY(!LibraryBrowser::stackedAt(480));
    }

    void scrollPositionsPerCombination() {
        Library l;
        l.shell.navigate(2);
        // A position is stored under a text made of the view's name and the browser's key. The key
        // has to change with the search, and be the same again when the search is undone, or the
        // position would be lost.
        const QString movies = QStringLiteral("grid\n") + l.browser.viewKey();
        l.browser.savePosition(movies, 300);
        l.search(QStringLiteral("a"));
        const QString searched = QStringLiteral("grid\n") + l.browser.viewKey();
        QVERIFY(searched != movies);
        // A combination without a saved position starts at the top.
        QCOMPARE(l.browser.position(searched), 0.0);
        l.search(QString());
        QCOMPARE(QStringLiteral("grid\n") + l.browser.viewKey(), movies);
        QCOMPARE(l.browser.position(movies), 300.0);
    }

    void withoutPlaylistNothingIsListed() {
        test::MemoryApp stores;
        AppState app(stores.stores());
        test::finish(app.initialize());
        HomeShell shell;
        shell.setApp(&app);
        shell.navigate(1);
        // With no source saved, setting the app and opening a section must both cope with an empty
        // state.
        QVERIFY(!shell.library()->connected());
        QCOMPARE(shell.library()->items()->count(), 0);
    }

    void liveLayoutBySize_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<qreal>("pane");
        // From a width of 670 the pane is used, even at a height of 100. Narrower pages get the
        // bar from a height of 240 and the plain list below it. The pane widths fit 43 percent of
        // the width held between 280 and 420: 669 gives 287.67, 500 would give 215 and is raised
        // to 280, and 1200 would give 516 and is cut to 420.
        QTest::newRow("669") << 669.0 << 500.0 << "bar" << 287.67;
        QTest::newRow("670") << 670.0 << 500.0 << "pane" << 288.1;
        QTest::newRow("1200") << 1200.0 << 500.0 << "pane" << 420.0;
        QTest::newRow("500") << 500.0 << 500.0 << "bar" << 280.0;
        QTest::newRow("500, 240 high") << 500.0 << 240.0 << "bar" << 280.0;
        QTest::newRow("500, 239 high") << 500.0 << 239.0 << "list" << 280.0;
        QTest::newRow("670, 100 high") << 670.0 << 100.0 << "pane" << 288.1;
    }
    void liveLayoutBySize() {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(qreal, pane);
        QTEST(LiveChannels::layout(width, height), "layout");
        // The widths are fractions that a double cannot hold exactly, so they are compared within
        // a hundredth.
        QVERIFY(qAbs(LiveChannels::paneWidth(width) - pane) < 0.01);
    }

    void liveSelectionFollowsTheList() {
        Library l;
        l.shell.navigate(1);
        LiveChannels channels;
        channels.setBrowser(&l.browser);
        QCOMPARE(channels.selectedRow(), 0);
        QCOMPARE(channels.name(), QStringLiteral("BBC News"));
        channels.select(2);
        QCOMPARE(channels.name(), QStringLiteral("World News"));
        l.browser.chooseSort(1); // A to Z: the same channel, another row
        QCOMPARE(channels.selectedRow(), 2);
        QCOMPARE(channels.name(), QStringLiteral("World News"));
        l.search(QStringLiteral("car")); // World News leaves the list
        // When the selected channel leaves the list, the selection falls to the first row instead
        // of pointing past the end.
        QCOMPARE(channels.selectedRow(), 0);
        QCOMPARE(channels.name(), QStringLiteral("Cartoons"));

        channels.watch(channels.selectedRow());
        QTRY_COMPARE(l.host.played, QStringList{"Cartoons"});
        // The search is still on, so the lineup holds only the channel it left in the list.
        QCOMPARE(l.host.lineups.last(), QStringList{"Cartoons"});
    }

    // Back from playback, the channel played last is selected when this list has it.
    void liveSelectionFollowsWhatPlayedLast() {
        Library l;
        l.shell.navigate(1);
        LiveChannels channels;
        channels.setBrowser(&l.browser);
        QSignalSpy ended(&channels, &LiveChannels::watchEnded);
        l.host.stepsBy = 2;
        // Watching starts on BBC News in row 0 and the host steps two on, so the selection has to
        // move to World News in row 2 when playback ends.
        channels.watch(0);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(channels.selectedRow(), 2);
        QCOMPARE(channels.name(), QStringLiteral("World News"));

        // A channel that this list does not have leaves the selection alone and does not count as
        // an end of watching, so the spy stays at one.
        Q_EMIT l.browser.watched(test::mediaItem(QStringLiteral("Elsewhere"),
                                                 QStringLiteral("http://127.0.0.1/elsewhere.ts"),
                                                 ContentKind::live));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(channels.name(), QStringLiteral("World News"));
    }

    // The details make their programme entries anew when told, so they are told only when
    // what is on changes: not for a mark, nor for a minute that moves nothing.
    void liveProgrammesAreToldOnlyWhenTheyChange() {
        Library l;
        l.shell.navigate(1);
        LiveChannels channels;
        channels.setBrowser(&l.browser);
        const QVariantList news = channels.programmes();
        QCOMPARE(news.size(), 2);
        QSignalSpy told(&channels, &LiveChannels::programmesChanged);
        QSignalSpy details(&channels, &LiveChannels::changed);
        l.browser.favorite(0);
        // The heart does change the details, once, while the programme list must stay untold.
        QTRY_COMPARE(details.count(), 1);
        QVERIFY(channels.favorite());
        // The clock still returns 20:15, so this tick moves nothing, neither the programmes nor
        // their progress.
        Q_EMIT l.app->clockTicked();
        QCOMPARE(told.count(), 0);
        channels.select(l.rowOf(QStringLiteral("Cartoons")));
        // Another channel has other programmes, so selecting it is announced exactly once.
        QCOMPARE(told.count(), 1);
        QVERIFY(channels.programmes() != news);
    }

    void liveDetails() {
        Library l;
        l.shell.navigate(1);
        LiveChannels channels;
        // The clock format is set before the browser, so the first programme texts are already
        // made with it.
        channels.setProperty("twentyFourHour", false);
        channels.setBrowser(&l.browser);
        const QVariantList news = channels.programmes();
        // Only what is on and what follows is listed; Early News, which ended at 20:00, is not.
        QCOMPARE(news.size(), 2);
        QCOMPARE(news[0].toMap()["label"].toString(), QStringLiteral("ON NOW"));
        QCOMPARE(news[0].toMap()["times"].toString(), QStringLiteral("8:00 PM – 9:00 PM"));
        // 15 of the 60 minutes are over at 20:15. An entry that has not started has -1, so a view
        // can tell it from one just starting, which has 0.
        QCOMPARE(news[0].toMap()["progress"].toDouble(), 0.25);
        QCOMPARE(news[1].toMap()["label"].toString(), QStringLiteral("UP NEXT"));
        QCOMPARE(news[1].toMap()["progress"].toDouble(), -1.0);

        channels.select(l.rowOf("Cartoons")); // its programme starts later
        const QVariantList kids = channels.programmes();
        // Nothing is on for this channel, so its only entry is the next programme, and it must not
        // be labelled as on now.
        QCOMPARE(kids.size(), 1);
        QCOMPARE(kids[0].toMap()["label"].toString(), QStringLiteral("UP NEXT"));
        QCOMPARE(kids[0].toMap()["progress"].toDouble(), -1.0);

        channels.select(l.rowOf("World News"));
        QVERIFY(channels.programmes().isEmpty());

        QVERIFY(!channels.favorite());
        channels.toggleFavorite();
        // The heart follows the save's task, so each toggle is waited for before the next one
        // turns it back.
        QTRY_VERIFY(channels.favorite());
        channels.toggleFavorite();
        QTRY_VERIFY(!channels.favorite());
    }

    void clockTimes_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("twelve");
        QTest::addColumn<QString>("twentyFour");
        // Hour 0 and hour 12 both read as 12 in the short form, with AM and PM. Only the 24-hour
        // form fills the hour to two digits: 9:07 AM is 09:07.
        QTest::newRow("midnight") << QTime(0, 5) << "12:05 AM"
                                  << "00:05";
        QTest::newRow("morning") << QTime(9, 7) << "9:07 AM"
                                 << "09:07";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM"
                              << "12:00";
        QTest::newRow("evening") << QTime(20, 0) << "8:00 PM"
                                 << "20:00";
        QTest::newRow("last minute") << QTime(23, 59) << "11:59 PM"
                                     << "23:59";
    }
    void clockTimes() {
        QFETCH(QTime, time);
        const QDateTime at(QDate(2026, 6, 1), time);
        QTEST(clockTime(at, false), "twelve");
        QTEST(clockTime(at, true), "twentyFour");
    }

    void programmeProgressIsClamped() {
        const Programme show{QStringLiteral("c"), QStringLiteral("Show"),
                             evening().toSecsSinceEpoch(), evening(60).toSecsSinceEpoch()};
        const auto progressAt = [&](const QDateTime &now) {
            // Calls describe with one programme and a chosen time, so no channel, guide or app is
            // needed, and reads its first entry.
            return LiveChannels::describe({show}, now, true)[0].toMap()["progress"].toDouble();
        };
        QCOMPARE(progressAt(evening()), 0.0);
        // 45 of 60 minutes give 0.75. At 90 minutes the quotient would be 1.5, and it is held at
        // 1.
        QCOMPARE(progressAt(evening(45)), 0.75);
        QCOMPARE(progressAt(evening(90)), 1.0); // over, and nothing after it yet
        QCOMPARE(LiveChannels::describe({show}, evening(), true)[0].toMap()["times"].toString(),
                 QStringLiteral("20:00 – 21:00"));
    }
};

// Nothing is drawn, so no display is needed; the event loop still serves the loopback requests and
// the waits.
QTEST_GUILESS_MAIN(TestLibraryBrowser)
#include "tst_librarybrowser.moc"
