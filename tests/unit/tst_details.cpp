/*
 * Checks how ProviderService turns a provider's answers into episodes and movie details, and how
 * it shares and caches movie requests. A typical test fills a FakeAccount with answers keyed by
 * action and id, serves it on a FakeProvider, asks the service about a MediaItem and waits in
 * test::finish, which hands back the value or the error text. The cache tests keep one
 * ProviderService through several askings and count the get_vod_info requests that arrived, while
 * the tables of detail fields and release years parse JSON directly, without a provider.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "models/stableid.h"
#include "services/providerservice.h"
#include "stallwatch.h"

#include <QTest>

using namespace jel;
using test::FakeAccount;
using test::FakeProvider;
using test::Response;

namespace {

// The first message is for an answer with no "episodes" object, such as []; the second is for an
// object that yields nothing to play, such as {"episodes":{}}.
const QString noEpisodes = QStringLiteral("No episodes were returned for this series.");
const QString noPlayableEpisodes = QStringLiteral("No playable episodes were returned.");

// The name and password come back in the addresses the tests expect, such as
// /series/user/pass/11.mp4, so they can't be changed here alone.
PlaylistSource account(const FakeProvider &provider) {
    return {QStringLiteral("Mine"), SourceKind::xtream,     provider.base(),
            QStringLiteral("user"), QStringLiteral("pass"), QString()};
}

// The name and password fields stay empty: an account can be found only in the query of the
// playlist's own address.
PlaylistSource m3u(const QString &url) {
    return {QStringLiteral("List"), SourceKind::m3u, url, QString(), QString(), QString()};
}

// Builds an item whose name, group and logo are fixed, so that a test can tell what an episode
// takes over from its series.
MediaItem item(ContentKind kind, const QByteArray &url = {},
               std::optional<QByteArrayView> streamId = std::nullopt,
               std::optional<int> year = std::nullopt,
               std::optional<double> rating = std::nullopt) {
    MediaItem::Fields fields;
    // The id depends on the address and stream id alone, and a missing stream id counts as empty.
    // Two items with neither therefore share one id, whatever their kind.
    fields.id = Sha256().digest(url + streamId.value_or("").toByteArray());
    fields.name = "The Wire";
    fields.url = url;
    fields.kind = kind;
    fields.group = QStringLiteral("Crime");
    fields.logo = "wire.jpg";
    fields.streamId = streamId;
    // A series carries the same id in both fields, so "77" is its stream id and its series id;
    // other kinds have no series id.
    fields.seriesId = kind == ContentKind::series ? streamId : std::nullopt;
    fields.year = year;
    fields.rating = rating;
    return MediaItem(fields);
}

// The movie has no address, so its information can be found only through the account's stream id.
MediaItem movie(const QByteArray &id) {
    return item(ContentKind::movie, {}, id);
}

// Maps an answer to details without any request. The default movie has no year or rating, so
// whatever the result holds came from the answer.
MovieDetails fromAnswer(const QByteArray &json, const MediaItem &movie = item(ContentKind::movie)) {
    return MovieDetails::fromProvider(JsonDocument::parse(json).root(), movie);
}

// Counts by the form's action, because loading an account sends requests too and those must not
// blur the cache tests. A comparison adds 1 when true and 0 when false.
qsizetype vodRequests(const FakeProvider &provider) {
    qsizetype count = 0;
    for (const test::Request &request : provider.requests())
        count += request.form(QStringLiteral("action")) == u"get_vod_info";
    return count;
}

// The plot goes into the JSON as it is, so it must hold no quotes, backslashes or line breaks.
Response info(const QByteArray &plot) {
    return FakeAccount::json("{\"info\":{\"plot\":\"" + plot + "\"}}");
}

} // namespace

// Tests that reach a provider create their own FakeProvider and service, so request counts start
// at zero and no cached details pass from one test to the next.
class TestDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Seasons sort by number, not as text, so "10" follows "2", and a season that is no number
    // comes first. Episodes sort by number within a season, even when it arrives as the text "3".
    // Entries that are not objects and the season that is not an array are passed over.
    void episodesInOrder() {
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_series_info:77"), FakeAccount::json(R"({"episodes":{
            "10": [{"id":"100","episode_num":1,"title":"Ten"}],
            "2": [{"id":"23","episode_num":"3"}, {"id":"21","episode_num":1,"title":"Two"},
                  {"id":"22","episode_num":2,"container_extension":"mkv"}],
            "1": [{"id":"11","episode_num":1,"title":"Pilot"}, "stray", 5],
            "specials": [{"id":"9","title":"Extra"}],
            "3": {"id":"31"}
        }})"));
        provider.serveAccount(fake);
        const PlaylistSource source = account(provider);
        // The temporary service lives until the end of this statement, and finish waits inside it,
        // so the service outlasts the request.
        const auto outcome =
            test::finish(ProviderService().episodes(source, item(ContentKind::series, {}, "77")));
        QCOMPARE(outcome.error, QString());
        QStringList names;
        for (const MediaItem &episode : outcome.value)
            names << episode.name();
        // An episode without a title takes the name of the series, as 22 and 23 do; one without a
        // number leaves nothing after the E.
        QCOMPARE(names, (QStringList{
                            QString::fromUtf8("Sspecials \xC2\xB7 E \xE2\x80\x94 Extra"),
                            QString::fromUtf8("S1 \xC2\xB7 E1 \xE2\x80\x94 Pilot"),
                            QString::fromUtf8("S2 \xC2\xB7 E1 \xE2\x80\x94 Two"),
                            QString::fromUtf8("S2 \xC2\xB7 E2 \xE2\x80\x94 The Wire"),
                            QString::fromUtf8("S2 \xC2\xB7 E3 \xE2\x80\x94 The Wire"),
                            QString::fromUtf8("S10 \xC2\xB7 E1 \xE2\x80\x94 Ten"),
                        }));
        // Index 0 is the episode from "specials", so the pilot is at 1, and index 3 is episode 22,
        // the one with its own file extension.
        const MediaItem &pilot = outcome.value[1];
        // The id is made from the account's address, the user name and the episode id. The
        // password is not part of it, so a new password leaves the id as it was.
        QCOMPARE(pilot.id(), stableId(source.url + QStringLiteral("/user/episode/11")));
        // Without a container_extension the address ends in mp4; episode 22 names mkv and gets
        // that.
        QCOMPARE(pilot.url(), provider.base() + QStringLiteral("/series/user/pass/11.mp4"));
        QCOMPARE(outcome.value[3].url(),
                 provider.base() + QStringLiteral("/series/user/pass/22.mkv"));
        // Kind, group and logo come from the series. Its ids do not, so the 77 that was asked for
        // is not found on an episode.
        QCOMPARE(pilot.kind(), ContentKind::series);
        QCOMPARE(pilot.group(), QStringLiteral("Crime"));
        QCOMPARE(pilot.logo(), QStringLiteral("wire.jpg"));
        QCOMPARE(pilot.epgId(), QString());
        QCOMPARE(pilot.seriesId(), std::nullopt);
        QCOMPARE(pilot.streamId(), std::nullopt);
        QCOMPARE(pilot.year(), std::nullopt);
    }

    // A series of a hundred thousand episodes, each with many members besides those read, is
    // read and sorted on a worker: the window goes on drawing while it arrives.
    void aLargeAnswerNeverHoldsTheWindow() {
        constexpr int seasons = 20;
        constexpr int perSeason = 5000;
        // Sixteen unread members, info0 to info15, go into every episode, so the parser has far
        // more to pass over than to keep.
        QByteArray extra;
        for (int m = 0; m < 16; ++m)
            extra += ",\"info" + QByteArray::number(m) + "\":\"x\"";
        // Seasons and episodes latest first, so that both need sorting.
        QByteArray answer = R"({"episodes":{)";
        for (int season = seasons; season >= 1; --season) {
            // The season written first is 20, so a comma goes before every other one. Within a
            // season the comma follows each episode except number 1, which is written last.
            if (season != seasons) answer += ',';
            answer += '"' + QByteArray::number(season) + "\":[";
            for (int number = perSeason; number >= 1; --number) {
                // The factor exceeds the 5000 episodes of a season, so ids never collide: season
                // 1, episode 1 is 100001 and season 20, episode 5000 is 2005000.
                const QByteArray id = QByteArray::number(season * 100000 + number);
                answer += "{\"id\":\"" + id + "\"" + extra +
                          ",\"episode_num\":" + QByteArray::number(number) + ",\"title\":\"E" + id +
                          "\"}";
                if (number != 1) answer += ',';
            }
            answer += ']';
        }
        answer += "}}";
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_series_info:77"), FakeAccount::json(answer));
        provider.serveAccount(fake);

        // The watch starts after the answer has been built, so that work on this thread is not
        // counted as a stall, and it is read before the results are compared.
        test::StallWatch watch;
        const auto outcome = test::finish(
            ProviderService().episodes(account(provider), item(ContentKind::series, {}, "77")));
        const auto stall = watch.longest();
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.size(), seasons * perSeason);
        // The answer began with season 20, episode 5000, so finding that one last and season 1,
        // episode 1 first shows that both levels were sorted.
        QCOMPARE(outcome.value.first().name(),
                 QString::fromUtf8("S1 \xC2\xB7 E1 \xE2\x80\x94 E100001"));
        QCOMPARE(outcome.value.last().name(),
                 QString::fromUtf8("S20 \xC2\xB7 E5000 \xE2\x80\x94 E2005000"));
        QVERIFY2(stall < test::longestStall,
                 qPrintable(QStringLiteral("held the window %1 ms").arg(stall.count())));
    }

    void episodeFailures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("episodes is an array")
            << QByteArray(R"({"episodes":[[{"id":"1"}]]})") << noEpisodes;
        QTest::newRow("no episodes") << QByteArray(R"({"info":{}})") << noEpisodes;
        QTest::newRow("an array") << QByteArray("[]") << noEpisodes;
        // Each entry fails for its own reason: "12a" is not a number, "m.kv" is not a plain
        // extension, and the last id is null. Ids and extensions become part of the episode's
        // address.
        QTest::newRow("nothing usable")
            << QByteArray(
                   R"({"episodes":{"1":[{"id":"12a"},{"id":"3","container_extension":"m.kv"},{"id":null}]}})")
            << noPlayableEpisodes;
        QTest::newRow("empty seasons") << QByteArray(R"({"episodes":{}})") << noPlayableEpisodes;
        // This is not JSON at all, so it fails in parsing, before anything looks for episodes.
        QTest::newRow("html") << QByteArray("<html/>")
                              << "The provider returned an unreadable response.";
    }

    void episodeFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_series_info:77"), FakeAccount::json(answer));
        provider.serveAccount(fake);
        QCOMPARE(test::finish(ProviderService().episodes(account(provider),
                                                         item(ContentKind::series, {}, "77")))
                     .error,
                 error);
    }

    // Every row is read for a movie with the year 1995 and the rating 7. A field left unset in the
    // expected details must come out empty.
    void detailsFromAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<MovieDetails>("expected");
        MovieDetails full;
        full.plot = QStringLiteral("Tom & Jerry");
        full.genre = QStringLiteral("Drama, \"Crime\"");
        full.director = QStringLiteral("Michael Mann");
        full.cast = QStringLiteral("Al Pacino");
        full.runtime = QStringLiteral("90 min");
        full.image = QStringLiteral("http://i/heat.jpg");
        full.year = 2019;
        full.rating = 8.2;
        // Tags and outer blanks go and entities are decoded, even when encoded twice: &amp;quot;
        // becomes &quot; and then a quote. Where two members compete, cast wins over actors, and
        // 5400 seconds, which make 90 min, win over the duration text. The answer's year and
        // rating win over the item's.
        QTest::newRow("full") << QByteArray(R"({"info":{"plot":" <b>Tom &amp; Jerry</b> ",
            "genre":"Drama, &amp;quot;Crime&quot;","director":"Michael Mann","cast":"Al Pacino",
            "actors":"ignored","duration_secs":5400,"duration":"01:30:00",
            "movie_image":"http:\/\/i\/heat.jpg","releasedate":"2019-05-01","rating":"8.2"}})")
                              << full;

        MovieDetails fallbacks;
        fallbacks.plot = QStringLiteral("It's told");
        fallbacks.cast = QStringLiteral("Someone");
        fallbacks.runtime = QStringLiteral("91 min");
        fallbacks.image = QStringLiteral("big.jpg");
        fallbacks.year = 2001;
        fallbacks.rating = 6;
        // A null counts as missing, so description stands in for plot, and the rating comes from
        // movie_data. Minutes are rounded up: 5401 seconds are just over 90 minutes and give 91.
        // The seconds and the year may be text.
        QTest::newRow("fallbacks")
            << QByteArray(
                   "{\"info\":{\"plot\":null,\"description\":\"It&#39;s told\", "
                   "\"actors\":\"Someone\",\"duration_secs\":\"5401\",\"cover_big\":\"big.jpg\","
                   "\"rating\":null}, \"movie_data\":{\"year\":\"2001\",\"rating\":6}}")
            << fallbacks;

        MovieDetails fromItem; // the item has year 1995 and rating 7
        fromItem.runtime = QStringLiteral("1h 30m");
        fromItem.year = 1995;
        fromItem.rating = 7;
        // Zero seconds are no runtime, so the trimmed duration text is used. A date that starts
        // with the day gives no year, and neither the rating 11 nor rating_5based is taken, so the
        // item's 1995 and 7 remain. An object or a list is no text, which leaves genre and cast
        // empty.
        QTest::newRow("item's year and rating")
            << QByteArray(
                   R"({"info":{"duration_secs":0,"duration":" 1h 30m ","releasedate":"05/01/2019",
                "rating":11,"rating_5based":4,"genre":{"a":1},"cast":[1]}})")
            << fromItem;
        // An "info" that is a list counts as having no members; the rest of the answer is still
        // read and no error comes of it.
        QTest::newRow("info not an object")
            << QByteArray(R"({"info":[],"movie_data":{"year":"1995-10"}})") << [] {
                   MovieDetails d;
                   d.year = 1995;
                   d.rating = 7;
                   return d;
               }();
    }

    void detailsFromAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(MovieDetails, expected);
        const MovieDetails details =
            fromAnswer(answer, item(ContentKind::movie, {}, "1", 1995, 7.0));
        // The fields are compared one at a time, so a failing row names the field that differs.
        QCOMPARE(details.plot, expected.plot);
        QCOMPARE(details.genre, expected.genre);
        QCOMPARE(details.director, expected.director);
        QCOMPARE(details.cast, expected.cast);
        QCOMPARE(details.runtime, expected.runtime);
        QCOMPARE(details.image, expected.image);
        QCOMPARE(details.year, expected.year);
        QCOMPARE(details.rating, expected.rating);
    }

    // The year is the number before the first dash, or the whole value when there is none.
    // "05/01/2019" has no dash and is no number, so it gives nothing, while "99" stays 99 and is
    // not moved into a century.
    void releaseYears_data() {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<std::optional<int>>("year");
        QTest::newRow("date") << QByteArray(R"("releasedate":"2019-05-01")") << std::optional(2019);
        QTest::newRow("month") << QByteArray(R"("releasedate":"2019-05")") << std::optional(2019);
        QTest::newRow("year") << QByteArray(R"("releasedate":"2019")") << std::optional(2019);
        QTest::newRow("number") << QByteArray(R"("releasedate":2019)") << std::optional(2019);
        QTest::newRow("other spelling")
            << QByteArray(R"("releaseDate":"2018-01-01")") << std::optional(2018);
        QTest::newRow("day first")
            << QByteArray(R"("releasedate":"05/01/2019")") << std::optional<int>();
        QTest::newRow("empty") << QByteArray(R"("releasedate":"")") << std::optional<int>();
        QTest::newRow("short") << QByteArray(R"("releasedate":"99")") << std::optional(99);
    }

    void releaseYears() {
        QFETCH(QByteArray, info);
        QFETCH(std::optional<int>, year);
        // The item here has no year to fall back on, so an empty result means that the answer gave
        // none.
        QCOMPARE(fromAnswer("{\"info\":{" + info + "}}").year, year);
    }

    void movieDetailsOfAnAccount() {
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_vod_info:42"), info("Heat"));
        fake.answers.insert(QStringLiteral("get_vod_info:43"), FakeAccount::json("[]"));
        provider.serveAccount(fake);
        ProviderService service;
        const auto details = test::finish(service.movieDetails(account(provider), movie("42")));
        QCOMPARE(details.error, QString());
        QCOMPARE(details.value.plot, QStringLiteral("Heat"));
        // A list is valid JSON but no movie information, so the caller gets an error, which sets
        // it apart from the empty details below.
        QCOMPARE(
            test::finish(service.movieDetails(account(provider), movie("43"))).error,
            QStringLiteral("Movie information is unavailable. You can still play this movie."));

        // Nothing is asked for other kinds or without a usable id.
        const qsizetype asked = provider.requests().size();
        // The last id, "4.2", is not all digits, so it counts as no id. These cases end with empty
        // details and no error.
        for (const MediaItem &other :
             {item(ContentKind::series, {}, "42"), item(ContentKind::live, {}, "42"),
              item(ContentKind::movie), movie("4.2")}) {
            const auto outcome = test::finish(service.movieDetails(account(provider), other));
            QCOMPARE(outcome.error, QString());
            QVERIFY(outcome.value.isEmpty());
        }
        QCOMPARE(provider.requests().size(), asked);
    }

    void movieInformationIsItsOwnDownloadKind() {
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_vod_info:42"), info(QByteArray(3000, 'a')));
        provider.serveAccount(fake);
        ProviderService service;
        // The plot alone has 3000 bytes, so the answer passes this limit. The message speaks of 1
        // MB even for a limit this small.
        service.maxMovieInformationBytes = 2000;
        QCOMPARE(test::finish(service.movieDetails(account(provider), movie("42"))).error,
                 QStringLiteral("Movie information is too large (maximum 1 MB)."));
    }

    void accountsInM3uAddresses_data() {
        QTest::addColumn<QString>("playlist"); // {base} is the provider's address
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("plot"); // "" = the empty details
        // An account is recognised when the playlist is a get.php with a username and password,
        // and the movie lies under the same scheme, host, port and folder as /movie/user/pass/
        // followed by digits and an extension.
        QTest::newRow("recognised") << "{base}/get.php?username=user&password=pass&type=m3u"
                                    << "{base}/movie/user/pass/42.mkv"
                                    << "Heat";
        // The folder that holds get.php is the account's base. Another account answers there, so
        // the plot "Panel" shows which of the two was asked.
        QTest::newRow("under a panel path") << "{base}/panel/get.php?username=user&password=pass"
                                            << "{base}/panel/movie/user/pass/42.mp4"
                                            << "Panel";
        // %65 is an encoded "e", so the name is compared after decoding, and the order of the
        // parameters does not matter.
        QTest::newRow("encoded query") << "{base}/get.php?password=pass&username=us%65r"
                                       << "{base}/movie/user/pass/42.mkv"
                                       << "Heat";
        QTest::newRow("live address") << "{base}/get.php?username=user&password=pass"
                                      << "{base}/live/user/pass/42.ts"
                                      << "";
        QTest::newRow("other password") << "{base}/get.php?username=user&password=pass"
                                        << "{base}/movie/user/other/42.mkv"
                                        << "";
        QTest::newRow("other host") << "{base}/get.php?username=user&password=pass"
                                    << "http://127.0.0.2:1/movie/user/pass/42.mkv"
                                    << "";
        QTest::newRow("other port") << "{base}/get.php?username=user&password=pass"
                                    << "http://127.0.0.1:1/movie/user/pass/42.mkv"
                                    << "";
        QTest::newRow("other scheme") << "{base}/get.php?username=user&password=pass"
                                      << "{httpsbase}/movie/user/pass/42.mkv"
                                      << "";
        QTest::newRow("not get.php") << "{base}/playlist.php?username=user&password=pass"
                                     << "{base}/movie/user/pass/42.mkv"
                                     << "";
        QTest::newRow("no password") << "{base}/get.php?username=user"
                                     << "{base}/movie/user/pass/42.mkv"
                                     << "";
        QTest::newRow("extra segment") << "{base}/get.php?username=user&password=pass"
                                       << "{base}/movie/user/pass/x/42.mkv"
                                       << "";
        QTest::newRow("no extension") << "{base}/get.php?username=user&password=pass"
                                      << "{base}/movie/user/pass/42"
                                      << "";
        QTest::newRow("id not a number") << "{base}/get.php?username=user&password=pass"
                                         << "{base}/movie/user/pass/4x.mkv"
                                         << "";
    }

    void accountsInM3uAddresses() {
        QFETCH(QString, playlist);
        QFETCH(QString, movie);
        QFETCH(QString, plot);
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_vod_info:42"), info("Heat"));
        provider.serveAccount(fake);
        // The same fake is changed and served again under /panel, while the account at the root
        // goes on answering "Heat".
        fake.answers.insert(QStringLiteral("get_vod_info:42"), info("Panel"));
        provider.serveAccount(fake, QStringLiteral("/panel"));
        // The rows are made before any provider exists, so its address is filled in here.
        // "{httpsbase}" does not contain "{base}", as the brace is not next to the word, so the
        // first replacement leaves it alone.
        const auto place = [&](QString text) {
            QString https = provider.base();
            https.replace(QStringLiteral("http:"), QStringLiteral("https:"));
            return text.replace(QStringLiteral("{base}"), provider.base())
                .replace(QStringLiteral("{httpsbase}"), https);
        };
        const auto outcome = test::finish(ProviderService().movieDetails(
            m3u(place(playlist)), item(ContentKind::movie, place(movie).toUtf8())));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.plot, plot);
        // An address that is not the account's must cost no request, besides giving empty details.
        QCOMPARE(vodRequests(provider), plot.isEmpty() ? 0 : 1);
    }

    void defaultPortAndHostCase() {
        // The playlist names the host in capitals and no port; the movie names port 80. They
        // are one origin, so the account on port 80 is asked, which the test serves itself.
        FakeProvider provider(80);
        if (!provider.listening()) QSKIP("Port 80 of 127.0.0.1 is in use or needs privileges");
        FakeAccount fake;
        // The name and password must match those in both addresses below, or the account would not
        // be recognised.
        fake.username = QStringLiteral("u");
        fake.password = QStringLiteral("p");
        fake.answers.insert(QStringLiteral("get_vod_info:7"), info("Heat"));
        provider.serveAccount(fake);
        const auto outcome = test::finish(ProviderService().movieDetails(
            m3u(QStringLiteral("http://LOCALHOST/get.php?username=u&password=p")),
            item(ContentKind::movie, "http://localhost:80/movie/u/p/7.mkv")));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.plot, QStringLiteral("Heat"));
        QCOMPARE(vodRequests(provider), 1);
    }

    // The movie's address is well formed, so it is the playlist's ftp address that is refused. The
    // formatError flag marks the input as wrong, as opposed to a provider that is down.
    void badM3uAddress() {
        const auto outcome = test::finish(
            ProviderService().movieDetails(m3u(QStringLiteral("ftp://h/get.php")),
                                           item(ContentKind::movie, "http://h/movie/u/p/1.mp4")));
        QCOMPARE(outcome.error, QStringLiteral("Use a valid HTTP or HTTPS URL."));
        QVERIFY(outcome.formatError);
    }

    void cacheSharesRequests() {
        FakeProvider provider;
        FakeAccount fake;
        fake.answers.insert(QStringLiteral("get_vod_info:42"), info("Heat"));
        provider.serveAccount(fake);
        ProviderService service;
        // Two screens asking at once share one request; asking again later reuses it.
        auto first = service.movieDetails(account(provider), movie("42"));
        // A QCoro task runs as soon as it is created, so the first request is under way here.
        // Finishing the first task before making the second would test only the later reuse.
        auto second = service.movieDetails(account(provider), movie("42"));
        QCOMPARE(test::finish(std::move(first)).value.plot, QStringLiteral("Heat"));
        QCOMPARE(test::finish(std::move(second)).value.plot, QStringLiteral("Heat"));
        QCOMPARE(test::finish(service.movieDetails(account(provider), movie("42"))).value.plot,
                 QStringLiteral("Heat"));
        QCOMPARE(vodRequests(provider), 1);

        // Every load empties the cache.
        (void)test::finish(service.load(account(provider)));
        QVERIFY(service.detailsCache.isEmpty());
        (void)test::finish(service.movieDetails(account(provider), movie("42")));
        // One request came before the load and one after it; those sent by the load have other
        // actions and are not counted.
        QCOMPARE(vodRequests(provider), 2);
    }

    void cacheForgetsFailures() {
        FakeProvider provider;
        FakeAccount fake;
        Response down;
        down.status = 500;
        fake.answers.insert(QStringLiteral("get_vod_info:42"), down);
        provider.serveAccount(fake);
        ProviderService service;
        auto first = service.movieDetails(account(provider), movie("42"));
        auto second = service.movieDetails(account(provider), movie("42"));
        const QString unavailable = QStringLiteral("The provider is unavailable. Try again later.");
        QCOMPARE(test::finish(std::move(first)).error, unavailable);
        QCOMPARE(test::finish(std::move(second)).error, unavailable); // the shared failure
        QCOMPARE(vodRequests(provider), 1);
        // The failed entry must be gone, or the next asking would get the old error again instead
        // of a new request.
        QVERIFY(service.detailsCache.isEmpty());

        fake.answers.insert(QStringLiteral("get_vod_info:42"), info("Back"));
        provider.serveAccount(fake);
        QCOMPARE(test::finish(service.movieDetails(account(provider), movie("42"))).value.plot,
                 QStringLiteral("Back"));
        QCOMPARE(vodRequests(provider), 2);
    }

    // A service that goes while a movie's information is on its way (the player closing
    // with a details page open) is left alone when the answer comes.
    void theServiceMayGoBeforeTheAnswer() {
        FakeProvider provider;
        FakeAccount fake;
        Response down;
        down.status = 500;
        down.gate = std::make_shared<test::Gate>();
        fake.answers.insert(QStringLiteral("get_vod_info:42"), down);
        provider.serveAccount(fake);
        auto service = std::make_unique<ProviderService>();
        QString failure;
        // The task and the pointer are passed as parameters because a coroutine keeps those in its
        // frame. Captures would belong to the lambda, which is destroyed at the end of this
        // statement while the coroutine still waits.
        [](QCoro::Task<MovieDetails> asking, QString *failure) -> QCoro::Task<> {
            try {
                co_await std::move(asking);
            } catch (const ProviderException &error) {
                *failure = error.message();
            }
        }(service->movieDetails(account(provider), movie("42")), &failure);
        // The request must have arrived before the service goes, and the gate opens only after
        // that; any other order would not leave an answer on its way to a service that no longer
        // exists.
        QTRY_COMPARE(vodRequests(provider), 1);
        service.reset();
        down.gate->open();
        // A failure is used because it makes the service drop its cache entry, as
        // cacheForgetsFailures shows, and by now there is no cache to touch. The waiting caller
        // still gets the error.
        QTRY_COMPARE(failure, QStringLiteral("The provider is unavailable. Try again later."));
    }

    void cacheHoldsOneHundred() {
        FakeProvider provider;
        FakeAccount fake;
        for (int id = 1; id <= 101; ++id)
            fake.answers.insert(QStringLiteral("get_vod_info:%1").arg(id), info("x"));
        provider.serveAccount(fake);
        ProviderService service;
        for (int id = 1; id <= 100; ++id)
            (void)test::finish(
                service.movieDetails(account(provider), movie(QByteArray::number(id))));
        QCOMPARE(service.detailsCache.size(), 100);
        (void)test::finish(service.movieDetails(account(provider), movie("2")));
        // This hit does not make 2 any newer; the steps below depend on that.
        QCOMPARE(vodRequests(provider), 100); // still cached

        (void)test::finish(service.movieDetails(account(provider), movie("101")));
        // The oldest entry goes first: 101 pushes out 1, and asking for 1 again pushes out 2. Had
        // the hit renewed 2, then 3 would have gone instead and the last asking would make a 103rd
        // request.
        QCOMPARE(service.detailsCache.size(), 100);
        (void)test::finish(service.movieDetails(account(provider), movie("1"))); // was evicted
        QCOMPARE(vodRequests(provider), 102);
        (void)test::finish(service.movieDetails(account(provider), movie("3")));
        QCOMPARE(vodRequests(provider), 102);
    }
};

// Runs the tests with an event loop, which the requests need, but without a display.
QTEST_GUILESS_MAIN(TestDetails)
#include "tst_details.moc"
