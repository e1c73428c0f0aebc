#include "episodespage.h"
#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "moviedetailspage.h"
#include "state/appstate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace jel;
using namespace std::chrono_literals;
using test::FakeAccount;
using test::Response;

namespace {

// Plays by saving `watched` of `length` for the item, the way a playback screen closing does;
// remembers what it played, with what lineup and whether it resumed.
class WatchingHost final : public PageHost {
public:
    explicit WatchingHost(AppState *app)
        : m_app(app) {}
    QCoro::Task<MediaItem> play(MediaItem item, QList<MediaItem> lineup, bool resume) override {
        played.append(item.name());
        lineups.clear();
        for (const MediaItem &entry : lineup)
            lineups.append(entry.name());
        resumed = resume;
        if (watched <= 0s) co_return item;
        QCoro::Task<> recording = m_app->record(item, watched, length);
        co_await std::move(recording);
        co_return item;
    }
    QCoro::Task<MediaItem> replay(MediaItem channel, Programme, QList<MediaItem>) override {
        co_return channel;
    }
    QCoro::Task<> showMovie(MediaItem) override { co_return; }
    QCoro::Task<> showEpisodes(MediaItem, PlaylistSource) override { co_return; }

    std::chrono::milliseconds watched = 0ms;
    std::chrono::milliseconds length = 0ms;
    QStringList played;
    QStringList lineups;
    bool resumed = false;

private:
    AppState *m_app;
};

Response answer(const QByteArray &json) {
    return FakeAccount::json(json);
}

Response failing() {
    Response response = FakeAccount::json("oops");
    response.status = 500;
    return response;
}

Response gated(Response response, const std::shared_ptr<test::Gate> &gate) {
    response.gate = gate;
    return response;
}

// A provider account on loopback with two movies (501 "Heat" with its year, rating and
// poster; 502 "Ronin" with none, in no category) and the series 77 "Borderlands". What its
// movie information and episodes answers say is up to each test.
struct Account {
    test::FakeProvider server;
    FakeAccount fake;
    test::MemoryApp stores;
    std::unique_ptr<AppState> app;
    std::unique_ptr<WatchingHost> host;

    Account() {
        fake.answers.insert(QStringLiteral("get_vod_categories"),
                            answer(R"([{"category_id":"1","category_name":"Action & Thriller"}])"));
        fake.answers.insert(
            QStringLiteral("get_vod_streams"),
            answer(R"([{"name":"Heat","stream_id":501,"category_id":"1","year":"1995",
                         "rating":"7.46","stream_icon":"http:\/\/127.0.0.1:9\/heat.jpg"},
                        {"name":"Ronin","stream_id":502}])"));
        fake.answers.insert(QStringLiteral("get_series"),
                            answer(R"([{"name":"Borderlands","series_id":"77"}])"));
    }
    ~Account() {
        if (!QTest::qWaitFor([this] { return stores.preferences->pending == 0; }))
            qFatal("A save never ended.");
    }

    // Serves the account as set up so far and starts the state with it active.
    void start() {
        server.serveAccount(fake);
        stores.save({{QStringLiteral("Panel"),
                      SourceKind::xtream,
                      server.base(),
                      QStringLiteral("user"),
                      QStringLiteral("pass"),
                      {}}});
        app = std::make_unique<AppState>(stores.stores());
        test::finish(app->initialize());
        QVERIFY(QTest::qWaitFor([this] { return !app->guidePending(); }));
        host = std::make_unique<WatchingHost>(app.get());
    }

    [[nodiscard]] MediaItem item(const QString &name) const {
        for (const MediaItem &entry : *app->items())
            if (entry.name() == name) return entry;
        qFatal("No such item");
    }
    [[nodiscard]] std::unique_ptr<MovieDetailsPage> movie(const QString &name) {
        return std::make_unique<MovieDetailsPage>(app.get(), item(name), host.get());
    }
    [[nodiscard]] std::unique_ptr<EpisodesPage> episodes() {
        return std::make_unique<EpisodesPage>(app.get(), item(QStringLiteral("Borderlands")),
                                              *app->source(), host.get());
    }
    // Requests the provider received for `action`.
    [[nodiscard]] int asked(const QString &action) const {
        int count = 0;
        for (const test::Request &request : server.requests())
            count += request.form(QStringLiteral("action")) == action;
        return count;
    }
};

// A started state with no playlist, and a movie of no catalogue.
struct Offline {
    test::MemoryApp stores;
    AppState app{stores.stores()};

    Offline() { test::finish(app.initialize()); }

    [[nodiscard]] static MediaItem movie(const QString &group = QStringLiteral("Tests")) {
        return test::mediaItem(QStringLiteral("Heat"), QStringLiteral("http://127.0.0.1:9/h.mp4"),
                               ContentKind::movie, group);
    }
};

// Two seasons of the series, in the provider's words.
const QByteArray twoSeasons = R"({"episodes":{
    "1":[{"id":"11","episode_num":1,"title":"Arrival"},{"id":"12","episode_num":2,"title":"Fences"}],
    "2":[{"id":"21","episode_num":1,"title":"Crossing"}]}})";

QStringList names(const EpisodeList &list) {
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
        out.append(list.index(row).data(EpisodeList::NameRole).toString());
    return out;
}

} // namespace

class TestDetailsPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the stored position makes of the play button, the start-over button and the bar.
    void resumeAndProgress_data() {
        QTest::addColumn<int>("seconds"); // 0: nothing stored
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("playLabel");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<double>("progress");

        QTest::newRow("nothing stored") << 0 << 0 << "Play movie" << false << "" << 0.0;
        QTest::newRow("9 s") << 9 << 3600 << "Play movie" << false << "" << 0.0;
        QTest::newRow("10 s of an hour")
            << 10 << 3600 << "Resume · 0 min" << true << "60 min remaining" << 10 / 3600.0;
        QTest::newRow("1 500 of 5 400")
            << 1500 << 5400 << "Resume · 25 min" << true << "65 min remaining" << 1500 / 5400.0;
        QTest::newRow("31 s before the end")
            << 3569 << 3600 << "Resume · 59 min" << true << "1 min remaining" << 3569 / 3600.0;
        QTest::newRow("30 s before the end") << 3570 << 3600 << "Play movie" << false << "" << 0.0;
        QTest::newRow("no length: resumable without a bar")
            << 600 << 0 << "Resume · 10 min" << false << "" << 0.0;
    }
    void resumeAndProgress() {
        QFETCH(int, seconds);
        QFETCH(int, duration);
        QFETCH(QString, playLabel);
        QFETCH(bool, bar);
        QFETCH(QString, remaining);
        QFETCH(double, progress);
        Offline o;
        const MediaItem movie = Offline::movie();
        if (seconds > 0)
            test::finish(
                o.app.record(movie, std::chrono::seconds(seconds), std::chrono::seconds(duration)));
        MovieDetailsPage page(&o.app, movie, nullptr);

        QCOMPARE(page.playLabel(), playLabel);
        QCOMPARE(page.resumable(), playLabel != u"Play movie"); // "Start from beginning"
        QCOMPARE(page.showsProgress(), bar);
        QCOMPARE(page.remaining(), remaining);
        QCOMPARE(page.progress(), progress);
    }

    // The facts in their order, the details winning over the catalogue entry, and the
    // caption and artwork.
    void factsCaptionAndArtwork_data() {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QByteArray>("info"); // the movie information answer
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("artwork");

        QTest::newRow("the entry's year and rating, nothing from the provider")
            << "Heat" << QByteArray("{}") << QStringList{"1995", "7.5 / 10"}
            << "MOVIE / ACTION & THRILLER"
            << "http://127.0.0.1:9/heat.jpg";
        QTest::newRow("the details win, in order")
            << "Heat"
            << QByteArray(R"({"info":{"releasedate":"1996-01-01","rating":"8","genre":"Crime",
                   "duration":"2h 50m","movie_image":"http:\/\/127.0.0.1:9\/big.jpg"}})")
            << QStringList{"1996", "2h 50m", "8.0 / 10", "Crime"} << "MOVIE / ACTION & THRILLER"
            << "http://127.0.0.1:9/big.jpg";
        QTest::newRow("no year and no rating anywhere")
            << "Ronin" << QByteArray(R"({"info":{"genre":"Thriller"}})") << QStringList{"Thriller"}
            << "MOVIE / UNCATEGORIZED"
            << "";
    }
    void factsCaptionAndArtwork() {
        QFETCH(QString, movie);
        QFETCH(QByteArray, info);
        QFETCH(QStringList, facts);
        QFETCH(QString, caption);
        QFETCH(QString, artwork);
        Account a;
        a.fake.answers.insert(QStringLiteral("get_vod_info:501"), answer(info));
        a.fake.answers.insert(QStringLiteral("get_vod_info:502"), answer(info));
        a.start();
        auto page = a.movie(movie);
        QTRY_VERIFY(!page->pending());

        QCOMPARE(page->facts(), facts);
        QCOMPARE(page->caption(), caption);
        QCOMPARE(page->artwork(), artwork);
        // The poster's entry is never played: it has the movie's id and address, nothing else.
        const MediaItem entry = page->artworkEntry();
        QCOMPARE(entry.id(), page->item().id());
        QCOMPARE(entry.url(), page->item().url());
        QCOMPARE(entry.group(), uncategorized());
        QVERIFY(!entry.streamId() && !entry.year() && !entry.rating());
    }

    void anEmptyCategoryGivesTheBareCaption() {
        Offline o;
        const MovieDetailsPage page(&o.app, Offline::movie(QString()), nullptr);
        QCOMPARE(page.caption(), QStringLiteral("MOVIE / "));
    }

    // Without an active playlist the details are the empty ones at once: no request, no
    // retry, the provider's placeholder.
    void withoutAPlaylistTheDetailsAreEmptyAtOnce() {
        Offline o;
        const MovieDetailsPage page(&o.app, Offline::movie(), nullptr);
        QVERIFY(!page.pending());
        QVERIFY(!page.failed());
        QCOMPARE(page.about(),
                 QStringLiteral("Your provider has not supplied a description for this movie."));
        QVERIFY(page.director().isEmpty() && page.cast().isEmpty());
    }

    // Pending, then the plot and the people; a failure keeps the page and offers a retry.
    void pendingSucceededAndFailed() {
        Account a;
        const auto gate = std::make_shared<test::Gate>();
        a.fake.answers.insert(QStringLiteral("get_vod_info:501"),
                              gated(answer(R"({"info":{"plot":"A thief.","director":"Michael Mann",
                                     "cast":"Al Pacino, Robert De Niro"}})"),
                                    gate));
        a.fake.answers.insert(QStringLiteral("get_vod_info:502"), failing());
        a.start();

        auto heat = a.movie(QStringLiteral("Heat"));
        QVERIFY(heat->pending());
        QVERIFY(heat->about().isEmpty());
        QCOMPARE(heat->facts(), (QStringList{"1995", "7.5 / 10"})); // the entry's, at once
        gate->open();
        QTRY_VERIFY(!heat->pending());
        QVERIFY(!heat->failed());
        QCOMPARE(heat->about(), QStringLiteral("A thief."));
        QCOMPARE(heat->director(), QStringLiteral("Director  Michael Mann"));
        QCOMPARE(heat->cast(), QStringLiteral("Cast  Al Pacino, Robert De Niro"));

        auto ronin = a.movie(QStringLiteral("Ronin"));
        QTRY_VERIFY(!ronin->pending());
        QVERIFY(ronin->failed());
        QCOMPARE(ronin->about(), QStringLiteral("Movie information could not be loaded."));
        QVERIFY(ronin->director().isEmpty());
    }

    // The request is made once: notifications of the state do not repeat it.
    void theRequestIsNotRepeatedByNotifications() {
        Account a;
        a.fake.answers.insert(QStringLiteral("get_vod_info:501"),
                              answer(R"({"info":{"plot":"A thief."}})"));
        a.start();
        auto page = a.movie(QStringLiteral("Heat"));
        QTRY_VERIFY(!page->pending());
        a.app->provider().detailsCache.clear(); // a repeat would have to ask again
        QSignalSpy redraws(page.get(), &MovieDetailsPage::changed);
        Q_EMIT a.app->catalogueChanged();
        test::finish(a.app->toggleFavorite(page->item()));
        QVERIFY(redraws.size() >= 2);
        QTest::qWait(50);
        QCOMPARE(a.asked(QStringLiteral("get_vod_info")), 1);
        QCOMPARE(page->about(), QStringLiteral("A thief."));
    }

    // A retry shows the loading line with the failure line still in place; when two retries
    // are under way, the newest one's outcome is shown whatever order they end in.
    void theNewestRetryWins() {
        Account a;
        const auto slow = std::make_shared<test::Gate>();
        a.fake.turns.insert(QStringLiteral("get_vod_info:501"),
                            {failing(), gated(answer(R"({"info":{"plot":"Older."}})"), slow),
                             answer(R"({"info":{"plot":"Newest."}})")});
        a.start();
        auto page = a.movie(QStringLiteral("Heat"));
        QTRY_VERIFY(page->failed());

        page->retry();
        QVERIFY(page->pending());
        QVERIFY(page->failed()); // the failure line and its button stay
        QVERIFY(page->about().isEmpty());
        QTRY_COMPARE(a.asked(QStringLiteral("get_vod_info")), 2);
        // Pending requests are shared; a new catalogue would start afresh.
        const QFuture<MovieDetails> older = a.app->provider().detailsCache.first().result;
        a.app->provider().detailsCache.clear();
        page->retry();
        QTRY_VERIFY(!page->pending());
        QVERIFY(!page->failed());
        QCOMPARE(page->about(), QStringLiteral("Newest."));

        slow->open();
        QTRY_VERIFY(older.isFinished());
        QTest::qWait(50);
        QCOMPARE(page->about(), QStringLiteral("Newest."));
    }

    // A page that went, or was taken off, takes no answer that comes later.
    void aLateAnswerIsDropped() {
        Account a;
        const auto gate = std::make_shared<test::Gate>();
        a.fake.answers.insert(QStringLiteral("get_vod_info:501"),
                              gated(answer(R"({"info":{"plot":"A thief."}})"), gate));
        a.start();
        auto closed = a.movie(QStringLiteral("Heat"));
        auto gone = a.movie(QStringLiteral("Heat"));
        closed->close();
        gone.reset();
        gate->open();
        QTRY_VERIFY(a.app->provider().detailsCache.first().result.isFinished());
        QTest::qWait(50);
        QVERIFY(closed->pending());
        QVERIFY(closed->details().isEmpty());
    }

    void theFavoriteButton() {
        Account a;
        a.start();
        auto page = a.movie(QStringLiteral("Heat"));
        QCOMPARE(page->favoriteLabel(), QStringLiteral("Add to favorites"));
        page->toggleFavorite();
        QTRY_VERIFY(page->favorite());
        QCOMPARE(page->favoriteLabel(), QStringLiteral("Saved to favorites"));
        QTRY_COMPARE(a.stores.preferences->pending, 0);

        a.stores.preferences->behaviour.failWrite = [](const QString &, const QVariant &) {
            return true;
        };
        page->toggleFavorite();
        QTRY_COMPARE(page->notice(), QStringLiteral("Could not save your favorite."));
        QVERIFY(!page->favorite()); // changed for this run all the same
    }

    // Playing hands the movie alone to playback; coming back shows the position just stored.
    void playingAndComingBack() {
        Account a;
        a.start();
        auto page = a.movie(QStringLiteral("Heat"));
        QTRY_VERIFY(!page->pending());
        QSignalSpy redraws(page.get(), &MovieDetailsPage::changed);
        a.host->watched = 1500s;
        a.host->length = 5400s;
        page->play();
        QTRY_VERIFY(!redraws.isEmpty()); // told, although the save notifies nobody
        QCOMPARE(page->playLabel(), QStringLiteral("Resume · 25 min"));
        QCOMPARE(a.host->played, QStringList{"Heat"});
        QCOMPARE(a.host->lineups, QStringList{"Heat"});
        QVERIFY(a.host->resumed);
        QCOMPARE(page->remaining(), QStringLiteral("65 min remaining"));

        page->play(false); // "Start from beginning"
        QTRY_COMPARE(a.host->played.size(), 2);
        QVERIFY(!a.host->resumed);
    }

    // The spinner, then the episodes in order; a failure shows the state's sentence.
    void episodesLoadAndFail() {
        Account a;
        const auto gate = std::make_shared<test::Gate>();
        a.fake.turns.insert(QStringLiteral("get_series_info:77"),
                            {gated(answer(twoSeasons), gate), answer("{}"), failing()});
        a.start();

        auto page = a.episodes();
        QAbstractItemModelTester tester(page->episodes());
        QVERIFY(page->busy());
        gate->open();
        QTRY_VERIFY(!page->busy());
        QVERIFY(page->failure().isEmpty());
        QCOMPARE(names(*page->episodes()),
                 (QStringList{"S1 · E1 — Arrival", "S1 · E2 — Fences", "S2 · E1 — Crossing"}));
        QCOMPARE(page->episodes()->index(0).data(EpisodeList::LabelRole).toString(),
                 QStringLiteral("Play S1 · E1 — Arrival"));
        QCOMPARE(page->title(), QStringLiteral("Borderlands"));

        // No episodes in the answer; then a provider error.
        auto none = a.episodes();
        QTRY_COMPARE(none->failure(), QStringLiteral("No episodes were returned for this series."));
        QCOMPARE(none->episodes()->count(), 0);
        auto broken = a.episodes();
        QTRY_COMPARE(broken->failure(),
                     QStringLiteral("The provider is unavailable. Try again later."));
        QVERIFY(!broken->busy());
    }

    // While a retry runs the previous sentence stays; of two retries the newest one shows.
    void theNewestEpisodesRequestWins() {
        Account a;
        const auto slow = std::make_shared<test::Gate>();
        a.fake.turns.insert(QStringLiteral("get_series_info:77"),
                            {failing(), gated(answer("{}"), slow), answer(twoSeasons)});
        a.start();
        auto page = a.episodes();
        QTRY_VERIFY(!page->failure().isEmpty());
        const QString first = page->failure();

        page->retry();
        QVERIFY(page->pending());
        QVERIFY(!page->busy()); // no spinner over the message
        QCOMPARE(page->failure(), first);
        QTRY_COMPARE(a.asked(QStringLiteral("get_series_info")), 2);
        page->retry();
        QTRY_COMPARE(page->episodes()->count(), 3);
        QVERIFY(page->failure().isEmpty());

        slow->open(); // the older attempt ends with "no episodes": not shown
        QTest::qWait(200);
        QVERIFY(page->failure().isEmpty());
        QCOMPARE(page->episodes()->count(), 3);
    }

    void resumeLabels_data() {
        QTest::addColumn<int>("seconds"); // 0: nothing stored
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing stored") << 0 << 0 << "";
        QTest::newRow("9 s") << 9 << 2700 << "";
        QTest::newRow("125 of 2 700") << 125 << 2700 << "Resume · 2 min";
        QTest::newRow("20 s before the end") << 2680 << 2700 << "";
        QTest::newRow("no length, 600 s") << 600 << 0 << "Resume · 10 min";
    }
    void resumeLabels() {
        QFETCH(int, seconds);
        QFETCH(int, duration);
        QFETCH(QString, label);
        const std::optional<WatchProgress> saved =
            seconds > 0 ? std::optional<WatchProgress>({seconds, duration, {}}) : std::nullopt;
        QCOMPARE(EpisodeList::resumeLabel(saved), label);
    }

    // An episode plays with the whole list and resume on; back on the page its row shows
    // the position just stored, and only that row is redrawn.
    void playingAnEpisode() {
        Account a;
        a.fake.answers.insert(QStringLiteral("get_series_info:77"), answer(twoSeasons));
        a.start();
        auto page = a.episodes();
        EpisodeList &list = *page->episodes();
        QTRY_COMPARE(list.count(), 3);
        QAbstractItemModelTester tester(&list);
        QSignalSpy redrawn(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        a.host->watched = 125s;
        a.host->length = 2700s;
        page->play(1);
        QTRY_COMPARE(list.index(1).data(EpisodeList::ResumeRole).toString(),
                     QStringLiteral("Resume · 2 min"));
        QCOMPARE(a.host->played, QStringList{"S1 · E2 — Fences"});
        QCOMPARE(a.host->lineups, names(list));
        QVERIFY(a.host->resumed);
        QCOMPARE(redrawn.size(), 1);
        QCOMPARE(redrawn.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(resets.size(), 0);
        QVERIFY(list.index(0).data(EpisodeList::ResumeRole).toString().isEmpty());
    }
};

QTEST_MAIN(TestDetailsPages)
#include "tst_detailspages.moc"
