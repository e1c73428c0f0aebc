/*
 * Runs ProviderService against a loopback provider and checks the catalogue, or the exact error
 * sentence, that a load ends with. Test data goes into a FakeAccount as JSON answers keyed by
 * action, a FakeProvider serves it, and load() waits for the outcome of a fresh service. The
 * helpers above the class shorten that path to one item for the table-driven tests. Those tests
 * vary one entry or answer per row, while the others check ids, addresses, limits and M3U lists.
 * Servers and services are local to a test or helper, so no catalogue state passes from one test
 * to the next.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "models/stableid.h"
#include "services/catchupaddress.h"
#include "services/providerservice.h"

#include <QTest>

using namespace jel;
using test::FakeAccount;
using test::FakeProvider;
using test::Response;

namespace {

// These sentences are compared character for character with the outcome's error, so rewording one
// in the service means changing it here too.
const QString rejectedAccount = QStringLiteral("The provider rejected these account details.");
const QString inactive = QStringLiteral("This provider account is not active.");
const QString invalidCatalogue = QStringLiteral("The provider returned an invalid catalogue.");
const QString unreadable = QStringLiteral("The provider returned an unreadable response.");
const QString nothingPlayable = QStringLiteral("This account returned no playable content.");

// The default user name and password are the ones a default FakeAccount accepts. A test that
// changes them on one side has to change them on the other, or the account check turns the load
// away.
PlaylistSource account(const QString &url, const QString &username = QStringLiteral("user"),
                       const QString &password = QStringLiteral("pass")) {
    return {QStringLiteral("Mine"), SourceKind::xtream, url, username, password, QString()};
}

PlaylistSource account(const FakeProvider &provider) {
    return account(provider.base());
}

Response json(const QByteArray &body) {
    return FakeAccount::json(body);
}

// The service is created per call, so two loads in one test share nothing but the server. It stays
// alive until finish() has returned the outcome.
test::Outcome<Catalogue> load(const PlaylistSource &source) {
    ProviderService service;
    return test::finish(service.load(source));
}

// An account with only the given answers (by action) besides the account check.
FakeAccount accountWith(const QHash<QString, QByteArray> &answers) {
    // Actions left out of the map get no answer from here. A test therefore lists just the answers
    // it is about, and the credentials stay at FakeAccount's defaults.
    FakeAccount fake;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        fake.answers.insert(it.key(), json(it.value()));
    return fake;
}

// The first item of `kind` an account with these answers gives, or none.
std::optional<MediaItem> loadedItem(const QHash<QString, QByteArray> &answers, ContentKind kind) {
    // The server has to live until the load has ended, so it is a local of this function. The item
    // is returned by value and outlives it.
    FakeProvider provider;
    provider.serveAccount(accountWith(answers));
    const auto outcome = load(account(provider));
    // A failed load is logged but not reported to the caller. Its item list is empty, not null, so
    // the loop below finds nothing and the result is the same as for a skipped entry.
    if (!outcome.error.isEmpty()) qWarning() << outcome.error;
    for (const MediaItem &item : *outcome.value.items) {
        if (item.kind() == kind) return item;
    }
    return std::nullopt;
}

// The one item a movie entry gives, or none.
std::optional<MediaItem> loadedMovie(const QByteArray &entry) {
    // The live channel keeps the account playable. Without it, an unusable movie would leave no
    // items and the load would fail with the "no playable content" error, instead of succeeding
    // with that one movie missing.
    return loadedItem(
        {{"get_vod_streams", "[" + entry + "]"}, {"get_live_streams", "[{\"stream_id\":1}]"}},
        ContentKind::movie);
}

} // namespace

// Qt Test calls each private slot as a test. Where a slot of the same name with _data exists, it
// runs first, and the test is then repeated for each of its rows.
class TestLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An account passes with auth as the integer 1 or the text "1", and with status "active" in
    // either case tried here. Readable JSON of the wrong shape counts as a rejected login, a
    // missing status as inactive, and only text that is not JSON as unreadable.
    void accountCheck_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("auth number")
            << QByteArray(R"({"user_info":{"auth":1,"status":"Active"}})") << "";
        QTest::newRow("auth string, upper-case status")
            << QByteArray(R"({"user_info":{"auth":"1","status":"ACTIVE"}})") << "";
        QTest::newRow("auth 0") << QByteArray(R"({"user_info":{"auth":0,"status":"Active"}})")
                                << rejectedAccount;
        // 1.0 equals 1 as a number but is refused: the form in which the number is written counts.
        // Stream ids follow the same rule, where 5.0 is skipped.
        QTest::newRow("auth 1.0") << QByteArray(R"({"user_info":{"auth":1.0,"status":"Active"}})")
                                  << rejectedAccount;
        QTest::newRow("no user_info") << QByteArray(R"({"server_info":{}})") << rejectedAccount;
        QTest::newRow("user_info not an object")
            << QByteArray(R"({"user_info":"auth"})") << rejectedAccount;
        QTest::newRow("an array") << QByteArray("[]") << rejectedAccount;
        QTest::newRow("expired") << QByteArray(R"({"user_info":{"auth":1,"status":"Expired"}})")
                                 << inactive;
        QTest::newRow("no status") << QByteArray(R"({"user_info":{"auth":1}})") << inactive;
        QTest::newRow("html page") << QByteArray("<html>Service unavailable</html>") << unreadable;
    }

    void accountCheck() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        FakeProvider provider;
        // One usable channel lets the accepted rows end without an error. With no streams they
        // would fail later for having nothing playable.
        FakeAccount fake = accountWith({{"get_live_streams", "[{\"stream_id\":1}]"}});
        // The account check is the request without an action, so its answer sits under the empty
        // key and replaces the default one.
        fake.answers[QString()] = json(answer);
        provider.serveAccount(fake);
        QCOMPARE(load(account(provider)).error, error);
    }

    void wrongLoginIsRejected() {
        FakeProvider provider;
        provider.serveAccount(FakeAccount());
        QCOMPARE(
            load(account(provider.base(), QStringLiteral("user"), QStringLiteral("nope"))).error,
            rejectedAccount);
        QCOMPARE(provider.requests().size(), 1); // nothing else is asked
    }

    // One load covers the three kinds. The result keeps the order live, movies, series, and within
    // a kind the order of the answer, which is why the checks below can go by index.
    void itemsOfEveryKind() {
        FakeProvider provider;
        provider.serveAccount(accountWith({
            {"get_live_categories", R"([{"category_id":"1","category_name":"News"},
                                       {"category_id":2,"category_name":"Sport"},
                                       {"category_id":"2","category_name":"Sports"},
                                       {"category_id":"3"}, "stray"])"},
            {"get_live_streams",
             R"([{"stream_id":1234,"name":"BBC One","category_id":"1","stream_icon":"http:\/\/i\/1.png",
                  "epg_channel_id":"bbc1.uk","added":"1600000000","container_extension":"m.kv",
                  "num":1},
                 {"stream_id":"7","category_id":2,"cover":"c.png","last_modified":17},
                 {"stream_id":"8","name":null,"category_id":"3","stream_icon":null,"epg_channel_id":null},
                 {"stream_id":"9","category_id":"404"}, 42, null])"},
            {"get_vod_categories", R"([{"category_id":"5","category_name":"Drama"}])"},
            {"get_vod_streams",
             R"([{"stream_id":"99","name":"Heat","category_id":"5","container_extension":"mkv",
                  "year":"1995","rating":"7.5","added":"x","last_modified":"5","num":4},
                 {"stream_id":100,"name":{"en":"Odd"},"category_id":"5"}])"},
            {"get_series_categories", R"([{"category_id":"9","category_name":"Crime"}])"},
            {"get_series",
             R"([{"series_id":77,"name":"The Wire","category_id":"9","cover":"w.jpg","year":2002}])"},
        }));
        // The trailing slash is deliberate input: ids are built from the address as saved, slash
        // included, while playback addresses are built from the cleaned one. The checks on bbc's
        // id and url depend on that difference.
        const PlaylistSource source = account(provider.base() + QStringLiteral("/"));
        const auto outcome = load(source);
        QCOMPARE(outcome.error, QString());
        const QList<MediaItem> &items = *outcome.value.items;
        // Four channels, two movies and one series. The stray 42 and null in the live list are
        // dropped without failing the rest, as is the stray text among the categories.
        QCOMPARE(items.size(), 7);
        const QString base = provider.base();

        const MediaItem &bbc = items[0];
        // The id is derived from saved address, user name, kind and stream id. The password is not
        // part of it.
        QCOMPARE(bbc.id(), stableId(source.url + QStringLiteral("/user/live/1234")));
        QCOMPARE(bbc.name(), QStringLiteral("BBC One"));
        // A live address ends in .ts whatever container_extension says. The "m.kv" given here
        // would make a movie unusable, yet the channel is kept.
        QCOMPARE(bbc.url(), base + QStringLiteral("/live/user/pass/1234.ts"));
        QCOMPARE(bbc.kind(), ContentKind::live);
        QCOMPARE(bbc.group(), QStringLiteral("News"));
        QCOMPARE(bbc.logo(), QStringLiteral("http://i/1.png"));
        QCOMPARE(bbc.epgId(), QStringLiteral("bbc1.uk"));
        QCOMPARE(bbc.streamId(), QStringLiteral("1234"));
        QCOMPARE(bbc.seriesId(), std::nullopt);
        QCOMPARE(bbc.added(), 1600000000);
        QCOMPARE(bbc.year(), std::nullopt);
        QCOMPARE(bbc.number(), 1);
        QVERIFY(bbc.headers().isEmpty());

        // A later category with the same id text wins; the cover stands in for the icon.
        QCOMPARE(items[1].group(), QStringLiteral("Sports"));
        QCOMPARE(items[1].logo(), QStringLiteral("c.png"));
        // A missing name and, for the next item, a null name both become "Untitled", so an item
        // has a text to show.
        QCOMPARE(items[1].name(), QStringLiteral("Untitled"));
        // last_modified stands in because "added" is absent. It does not stand in for an "added"
        // that is present but unreadable, as the second-last movie check on heat shows.
        QCOMPARE(items[1].added(), 17);
        QCOMPARE(items[2].name(), QStringLiteral("Untitled"));
        QCOMPARE(items[2].group(), QStringLiteral("Uncategorized")); // category without a name
        QCOMPARE(items[2].logo(), QString());
        QCOMPARE(items[2].epgId(), QString());
        QCOMPARE(items[3].group(), QStringLiteral("Uncategorized")); // unknown category

        const MediaItem &heat = items[4];
        QCOMPARE(heat.url(), base + QStringLiteral("/movie/user/pass/99.mkv"));
        QCOMPARE(heat.kind(), ContentKind::movie);
        QCOMPARE(heat.group(), QStringLiteral("Drama"));
        QCOMPARE(heat.year(), 1995);
        QCOMPARE(heat.rating(), 7.5);
        QCOMPARE(heat.added(), std::nullopt);  // "added" is given, and not a number
        QCOMPARE(heat.number(), std::nullopt); // only a channel's "num" is its number
        // Without a container_extension a movie is addressed as mp4.
        QCOMPARE(items[5].url(), base + QStringLiteral("/movie/user/pass/100.mp4"));
        // A name that is not a text is kept as its compact JSON, so an odd entry stays playable
        // and recognisable.
        QCOMPARE(items[5].name(), QStringLiteral("{\"en\":\"Odd\"}"));

        const MediaItem &wire = items[6];
        QCOMPARE(wire.id(), stableId(source.url + QStringLiteral("/user/series/77")));
        // A series entry has no address to play, so its url is empty. It is found through its
        // series id, which is also given as the stream id.
        QCOMPARE(wire.url(), QString());
        QCOMPARE(wire.kind(), ContentKind::series);
        QCOMPARE(wire.seriesId(), QStringLiteral("77"));
        QCOMPARE(wire.streamId(), QStringLiteral("77"));
        QCOMPARE(wire.group(), QStringLiteral("Crime"));
        QCOMPARE(wire.logo(), QStringLiteral("w.jpg"));
        QCOMPARE(wire.year(), 2002);
    }

    // An id must be made of digits only, as an integer or a text; spaces, signs and fractions make
    // the entry unusable. For the extension, null counts as absent and leaves the default, but an
    // empty text or one with a dot or question mark drops the entry, since the extension becomes
    // part of the address.
    void unusableEntriesAreSkipped_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::newRow("number id") << QByteArray(R"({"stream_id":12})") << true;
        QTest::newRow("string id") << QByteArray(R"({"stream_id":"12"})") << true;
        QTest::newRow("no id") << QByteArray(R"({"name":"x"})") << false;
        QTest::newRow("null id") << QByteArray(R"({"stream_id":null})") << false;
        QTest::newRow("empty id") << QByteArray(R"({"stream_id":""})") << false;
        QTest::newRow("negative id") << QByteArray(R"({"stream_id":-1})") << false;
        QTest::newRow("id 12a") << QByteArray(R"({"stream_id":"12a"})") << false;
        QTest::newRow("id 5.0") << QByteArray(R"({"stream_id":5.0})") << false;
        QTest::newRow("id with space") << QByteArray(R"({"stream_id":" 5"})") << false;
        // A movie is looked up by stream_id alone. An id under the key that series use does not
        // count.
        QTest::newRow("the series key") << QByteArray(R"({"series_id":12})") << false;
        QTest::newRow("extension mkv")
            << QByteArray(R"({"stream_id":1,"container_extension":"mkv"})") << true;
        QTest::newRow("null extension")
            << QByteArray(R"({"stream_id":1,"container_extension":null})") << true;
        QTest::newRow("extension with a dot")
            << QByteArray(R"({"stream_id":1,"container_extension":".mkv"})") << false;
        QTest::newRow("extension with a question mark")
            << QByteArray(R"({"stream_id":1,"container_extension":"mp4?x"})") << false;
        QTest::newRow("empty extension")
            << QByteArray(R"({"stream_id":1,"container_extension":""})") << false;
        QTest::newRow("not an object") << QByteArray("[12]") << false;
    }

    void unusableEntriesAreSkipped() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        QCOMPARE(loadedMovie(entry).has_value(), kept);
    }

    // Ratings are on a scale of 0 to 10, both ends included. A five-based one is doubled, so 4
    // gives 8.0, and 6 gives 12, which is out of range and becomes none.
    void ratings_data() {
        QTest::addColumn<QByteArray>("members");
        // The column type has to match the fetched type exactly, so rows without a rating pass an
        // empty std::optional<double> and not std::nullopt.
        QTest::addColumn<std::optional<double>>("rating");
        QTest::newRow("number") << QByteArray(R"("rating":7.5)") << std::optional(7.5);
        QTest::newRow("text") << QByteArray(R"("rating":"7.5")") << std::optional(7.5);
        QTest::newRow("five-based doubled")
            << QByteArray(R"("rating_5based":4)") << std::optional(8.0);
        QTest::newRow("null rating, five-based")
            << QByteArray(R"("rating":null,"rating_5based":"3.5")") << std::optional(7.0);
        QTest::newRow("ten") << QByteArray(R"("rating":10)") << std::optional(10.0);
        QTest::newRow("zero") << QByteArray(R"("rating":"0")") << std::optional(0.0);
        QTest::newRow("eleven") << QByteArray(R"("rating":11)") << std::optional<double>();
        QTest::newRow("negative") << QByteArray(R"("rating":-1)") << std::optional<double>();
        QTest::newRow("five-based six")
            << QByteArray(R"("rating_5based":6)") << std::optional<double>();
        // Only an absent or null rating lets the five-based one in. An empty text is a given value
        // that cannot be read, so the result is none and not 8.0.
        QTest::newRow("empty text wins over five-based")
            << QByteArray(R"("rating":"","rating_5based":4)") << std::optional<double>();
        QTest::newRow("not a number") << QByteArray(R"("rating":"N/A")") << std::optional<double>();
        QTest::newRow("NaN") << QByteArray(R"("rating":"NaN")") << std::optional<double>();
        QTest::newRow("none") << QByteArray() << std::optional<double>();
    }

    void ratings() {
        QFETCH(QByteArray, members);
        QFETCH(std::optional<double>, rating);
        // The comma is added only when there are members, since a trailing one would make the
        // whole list unreadable. With "rating":7.5 the entry becomes {"stream_id":1,"rating":7.5}.
        const auto movie =
            loadedMovie("{\"stream_id\":1" + (members.isEmpty() ? "" : "," + members) + "}");
        // A rating that cannot be used costs the movie its rating, not its place in the catalogue.
        // The check also guards the dereference that follows.
        QVERIFY(movie);
        QCOMPARE(movie->rating(), rating);
    }

    // Numbers from 1 to 99999 are taken, as integers or as text. Text is trimmed, so " 12 " gives
    // 12, unlike a stream id, where a space makes the entry unusable. Other values leave the
    // channel without a number.
    void channelNumbers_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<std::optional<int>>("number");
        QTest::newRow("number") << QByteArray(R"("num":7)") << std::optional(7);
        QTest::newRow("text") << QByteArray(R"("num":" 12 ")") << std::optional(12);
        QTest::newRow("highest") << QByteArray(R"("num":99999)") << std::optional(99999);
        QTest::newRow("none") << QByteArray() << std::optional<int>();
        QTest::newRow("null") << QByteArray(R"("num":null)") << std::optional<int>();
        QTest::newRow("zero") << QByteArray(R"("num":0)") << std::optional<int>();
        QTest::newRow("negative") << QByteArray(R"("num":"-3")") << std::optional<int>();
        QTest::newRow("fraction") << QByteArray(R"("num":1.5)") << std::optional<int>();
        QTest::newRow("past the highest") << QByteArray(R"("num":100000)") << std::optional<int>();
        QTest::newRow("empty text") << QByteArray(R"("num":"")") << std::optional<int>();
        QTest::newRow("not a number") << QByteArray(R"("num":"12a")") << std::optional<int>();
        QTest::newRow("true") << QByteArray(R"("num":true)") << std::optional<int>();
        QTest::newRow("array") << QByteArray(R"("num":[7])") << std::optional<int>();
    }

    void channelNumbers() {
        QFETCH(QByteArray, members);
        QFETCH(std::optional<int>, number);
        const auto channel =
            loadedItem({{"get_live_streams",
                         "[{\"stream_id\":1" + (members.isEmpty() ? "" : "," + members) + "}]"}},
                       ContentKind::live);
        QVERIFY(channel);
        QCOMPARE(channel->number(), number);
    }

    // An archive needs both tv_archive set to 1 and a duration above zero; either one missing or
    // unreadable means no archive. Depth is capped at 9999 days, so 100000 gives 9999.
    void archives_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<int>("days"); // 0 = none
        QTest::newRow("numbers") << QByteArray(R"("tv_archive":1,"tv_archive_duration":3)") << 3;
        QTest::newRow("texts") << QByteArray(R"("tv_archive":"1","tv_archive_duration":"3")") << 3;
        QTest::newRow("deeper than the most")
            << QByteArray(R"("tv_archive":1,"tv_archive_duration":100000)") << 9999;
        QTest::newRow("duration x")
            << QByteArray(R"("tv_archive":1,"tv_archive_duration":"x")") << 0;
        QTest::newRow("duration 0") << QByteArray(R"("tv_archive":1,"tv_archive_duration":0)") << 0;
        QTest::newRow("no duration") << QByteArray(R"("tv_archive":1)") << 0;
        QTest::newRow("archive 0") << QByteArray(R"("tv_archive":0,"tv_archive_duration":3)") << 0;
        QTest::newRow("none") << QByteArray() << 0;
    }

    void archives() {
        QFETCH(QByteArray, members);
        QFETCH(int, days);
        const auto channel =
            loadedItem({{"get_live_streams",
                         "[{\"stream_id\":1" + (members.isEmpty() ? "" : "," + members) + "}]"}},
                       ContentKind::live);
        QVERIFY(channel);
        // Kind and days have to agree: a channel without usable days must not claim an archive,
        // and one with days is marked as the account kind.
        QCOMPARE(channel->catchupKind(), days > 0 ? CatchupKind::xc : CatchupKind::none);
        QCOMPARE(channel->catchupDays(), days);
    }

    // A zone is kept only when it is a text naming a known time zone. Everything else in the table
    // falls back to UTC instead of failing the load.
    void serverZones_data() {
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QString>("zone");
        QTest::newRow("known") << QByteArray(R"({"timezone":"Europe/Berlin"})") << "Europe/Berlin";
        QTest::newRow("unknown") << QByteArray(R"({"timezone":"Mars/Olympus"})") << "UTC";
        QTest::newRow("no zone") << QByteArray("{}") << "UTC";
        QTest::newRow("not a text") << QByteArray(R"({"timezone":1})") << "UTC";
        QTest::newRow("no server_info") << QByteArray("null") << "UTC";
    }

    // The zone of the account check's server_info goes with the catalogue, and an archive
    // address of one of its channels is written in it.
    void serverZones() {
        QFETCH(QByteArray, serverInfo);
        QFETCH(QString, zone);
        FakeProvider provider;
        FakeAccount fake =
            accountWith({{"get_live_streams",
                          R"([{"stream_id":5,"tv_archive":1,"tv_archive_duration":"2"}])"}});
        // serverInfo is pasted in as raw JSON, so a row can put a value of another type there. The
        // "null" row yields "server_info":null, and user_info stays valid so that the account
        // check passes.
        fake.answers[QString()] =
            json(R"({"user_info":{"auth":1,"status":"Active"},"server_info":)" + serverInfo + "}");
        provider.serveAccount(fake, QStringLiteral("/panel"));
        const auto outcome = load(account(provider.base() + QStringLiteral("/panel")));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.serverZone, zone);
        const MediaItem &channel = outcome.value.items->first();
        const qint64 start = 1'774'747'800; // 29 March 2026 01:30 UTC
        // Berlin moves its clocks forward at 01:00 UTC that morning, so 01:30 UTC is already 03:30
        // there. Using the winter offset would give 02:30, a time that does not exist on that day.
        const QString when = zone == u"UTC" ? QStringLiteral("01-30") : QStringLiteral("03-30");
        // The programme runs 600 seconds, which the address carries as 10 minutes, followed by its
        // start in the server's zone. The panel path comes before the timeshift segment, as it
        // does for live addresses.
        QCOMPARE(
            catchupAddress(channel, QTimeZone(zone.toUtf8()), start, start + 600, {}, start + 3600),
            provider.base() + "/panel/timeshift/user/pass/10/2026-03-29:" + when + "/5.ts");
    }

    // The saved address is a base to which kind, user name, password and file are added as path
    // segments. Its path and user information stay, while query, fragment and empty segments go.
    void playbackAddresses_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://h.tv:8080"
                               << "u"
                               << "http://h.tv:8080/live/u/p/1.ts";
        QTest::newRow("panel path, query and fragment dropped")
            << "https://h.tv/panel/?x=1#top"
            << "u"
            << "https://h.tv/panel/live/u/p/1.ts";
        QTest::newRow("no empty segments") << "http://h.tv//a//b//"
                                           << "u"
                                           << "http://h.tv/a/b/live/u/p/1.ts";
        QTest::newRow("user information kept") << "http://me:pw@h.tv"
                                               << "u"
                                               << "http://me:pw@h.tv/live/u/p/1.ts";
        // The user name must remain one segment, so its slash becomes %2F and its question mark
        // %3F. Left as they are, they would split the path or start a query.
        QTest::newRow("segments encoded") << "http://h.tv"
                                          << "a/b c?"
                                          << "http://h.tv/live/a%2Fb%20c%3F/p/1.ts";
    }

    void playbackAddresses() {
        QFETCH(QString, base);
        QFETCH(QString, username);
        QFETCH(QString, expected);
        const PlaylistSource source = account(base, username, QStringLiteral("p"));
        // The address is built by a static function from the source alone, so this test needs no
        // server and no load.
        QCOMPARE(ProviderService::_stream(source, u"live", u"1", u"ts"), expected);
    }

    // Without a guide address of its own, a source gets xmltv.php under the cleaned base address,
    // with the login in the query. One server holds two accounts here, at the root and under
    // /panel.
    void guideAddress() {
        FakeProvider provider;
        provider.serveAccount(accountWith({{"get_live_streams", "[{\"stream_id\":1}]"}}));
        PlaylistSource source = account(provider.base() + QStringLiteral("/"),
                                        QStringLiteral("user"), QStringLiteral("pass"));
        // The user name and password go into the query form-encoded.
        FakeAccount spaced = accountWith({{"get_live_streams", "[{\"stream_id\":1}]"}});
        spaced.username = QStringLiteral("a b");
        spaced.password = QStringLiteral("p&q");
        provider.serveAccount(spaced, QStringLiteral("/panel"));
        const PlaylistSource panel =
            account(provider.base() + QStringLiteral("/panel//"), spaced.username, spaced.password);
        // Both trailing slashes of the saved address are gone. In the query a space is written as
        // + and & as %26, whereas a path segment has %20 for a space.
        QCOMPARE(load(panel).value.guideUrl,
                 provider.base() + QStringLiteral("/panel/xmltv.php?username=a+b&password=p%26q"));

        QCOMPARE(load(source).value.guideUrl,
                 provider.base() + QStringLiteral("/xmltv.php?username=user&password=pass"));
        source.epgUrl = QStringLiteral(" http://guide.example/epg.xml ");
        QCOMPARE(load(source).value.guideUrl, source.epgUrl); // as saved, untrimmed
    }

    // Two separate loads must agree on the id, and it must equal the value computed here.
    // Favourites and watch positions are stored by id, so a change to what goes into it would
    // detach them from their entries.
    void idsAreStable() {
        FakeProvider provider;
        provider.serveAccount(accountWith({{"get_live_streams", "[{\"stream_id\":1}]"}}));
        // value(0) returns a default item when the list is empty, so a failed load shows up as a
        // wrong id in the comparison and does not stop the run on an index out of range.
        const auto idOf = [](const PlaylistSource &source) {
            return load(source).value.items->value(0).id();
        };
        const QString first = idOf(account(provider));
        QCOMPARE(first, stableId(provider.base() + QStringLiteral("/user/live/1")));
        QCOMPARE(idOf(account(provider)), first);
        // The address is taken as saved: the same server written differently is another source.
        QVERIFY(idOf(account(provider.base() + QStringLiteral("/"))) != first);
    }

    // Changing the password must leave the id as it was, so what is stored under it still matches,
    // while the playback address has to take up the new password.
    void passwordIsNotPartOfTheId() {
        FakeProvider provider;
        FakeAccount fake = accountWith({{"get_live_streams", "[{\"stream_id\":1}]"}});
        provider.serveAccount(fake);
        const auto before = load(account(provider));
        fake.password = QStringLiteral("new secret");
        // The changed account has to be served again, because the server was given it with the old
        // password.
        provider.serveAccount(fake);
        const auto after = load(account(provider.base(), fake.username, fake.password));
        QCOMPARE(after.error, QString());
        QCOMPARE(after.value.items->value(0).id(), before.value.items->value(0).id());
        QCOMPARE(after.value.items->value(0).url(),
                 provider.base() + QStringLiteral("/live/user/new%20secret/1.ts"));
    }

    // A list of the wrong JSON type is an invalid catalogue, even when it holds usable entries,
    // and text that does not parse is an unreadable response. One bad answer fails the whole
    // account, category lists included.
    void failures_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("series list is an object")
            << "get_series" << json(R"({"1":{"series_id":1}})") << invalidCatalogue;
        QTest::newRow("live categories are an object")
            << "get_live_categories" << json("{}") << invalidCatalogue;
        QTest::newRow("movie list unreadable")
            << "get_vod_streams" << json("[{\"stream_id\":1,}]") << unreadable;
        QTest::newRow("unreadable list beats a wrong category list")
            << "get_vod_streams" << json("[") << unreadable;
        Response missing = json("gone");
        missing.status = 404;
        QTest::newRow("category list unavailable")
            << "get_series_categories" << missing
            << "The provider is unavailable. Try again later.";
        // The only entry has an id that is not a number. It is skipped like any unusable entry,
        // and the load fails because nothing is left.
        QTest::newRow("nothing playable")
            << "get_live_streams" << json("[{\"stream_id\":\"x\"}]") << nothingPlayable;
    }

    void failures() {
        QFETCH(QString, action);
        QFETCH(Response, answer);
        QFETCH(QString, error);
        FakeProvider provider;
        FakeAccount fake = accountWith(
            {{"get_live_streams", "[{\"stream_id\":1}]"}, {"get_vod_categories", "{}"}});
        // The wrong movie category list stays in for the get_vod_streams rows alone. Those rows
        // then have two faults at once and show that the unreadable one is reported; elsewhere it
        // would hide the fault under test.
        if (action != u"get_vod_streams") fake.answers.remove(QStringLiteral("get_vod_categories"));
        if (action == u"get_live_streams") fake.answers.remove(action);
        fake.answers.insert(action, answer);
        provider.serveAccount(fake);
        const auto outcome = load(account(provider));
        QCOMPARE(outcome.error, error);
        // A failure hands out no partial catalogue, although some rows have a usable channel. The
        // list itself still exists and can be dereferenced.
        QVERIFY(outcome.value.items->isEmpty());
    }

    // Entries past the limit fail the account, counted over all its kinds; the limit held
    // exactly loads.
    void entriesPastTheLimit() {
        FakeProvider provider;
        provider.serveAccount(
            accountWith({{"get_live_streams", R"([{"stream_id":1},{"stream_id":2}])"},
                         {"get_vod_streams", R"([{"stream_id":3},{"stream_id":4}])"}}));
        ProviderService service;
        // Two channels and two movies make exactly 4. With the limit at 3 below, neither list is
        // too long alone, so the failure proves that the kinds are added up.
        service.maxCatalogueItems = 4;
        QCOMPARE(test::finish(service.load(account(provider))).value.items->size(), 4);
        service.maxCatalogueItems = 3;
        const auto outcome = test::finish(service.load(account(provider)));
        QCOMPARE(outcome.error, QStringLiteral("This account has too many entries (maximum 3)."));
        // Too many entries is an error of its own sort, not a format error as a bad address is.
        QVERIFY(!outcome.formatError);
    }

    // The addresses have a wrong scheme, no host and no URL form at all. They are refused for both
    // kinds of source with the same sentence, and no server is set up for them.
    void badAddresses() {
        for (const QString &url : {QStringLiteral("ftp://h.tv"), QStringLiteral("http://"),
                                   QStringLiteral("not an address")}) {
            const auto outcome = load(account(url));
            QCOMPARE(outcome.error, QStringLiteral("Use a valid HTTP or HTTPS URL."));
            QVERIFY(outcome.formatError);
            PlaylistSource m3u = account(url);
            m3u.kind = SourceKind::m3u;
            QCOMPARE(load(m3u).error, QStringLiteral("Use a valid HTTP or HTTPS URL."));
        }
    }

    // The guide address comes from the playlist's url-tvg header until the source has one of its
    // own, which then wins.
    void m3uPlaylists() {
        FakeProvider provider;
        Response playlist;
        playlist.body = "#EXTM3U url-tvg=\"http://guide.example/g.xml\"\n"
                        "#EXTINF:-1 group-title=\"News\",One\nhttp://s.example/1.ts\n";
        provider.route(QStringLiteral("/list.m3u"), playlist);
        PlaylistSource source{QStringLiteral("List"),
                              SourceKind::m3u,
                              provider.url(QStringLiteral("/list.m3u")).toString(),
                              QString(),
                              QString(),
                              QString()};
        auto outcome = load(source);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.items->size(), 1);
        QCOMPARE(outcome.value.items->value(0).group(), QStringLiteral("News"));
        QCOMPARE(outcome.value.guideUrl, QStringLiteral("http://guide.example/g.xml"));

        source.epgUrl = QStringLiteral("http://mine.example/epg.xml");
        QCOMPARE(load(source).value.guideUrl, source.epgUrl);

        // A playlist the parser refuses fails with its own sentence.
        playlist.body = "#EXTM3U\n#EXT-X-TARGETDURATION:10\nhttp://s.example/1.ts\n";
        provider.route(QStringLiteral("/list.m3u"), playlist);
        // The route now answers with a playlist carrying an HLS media tag, which describes the
        // segments of one stream and not a list of channels. The sentence is left open here; it
        // just must not be empty.
        outcome = load(source);
        QVERIFY(outcome.formatError);
        QVERIFY(!outcome.error.isEmpty());
    }
};

// The guiless main sets up a QCoreApplication, which gives the loopback requests an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestLoader)
#include "tst_loader.moc"
