/*
 * Runs the download side of ProviderService against a scripted HTTP server on the local machine
 * and checks what the user would be told. In the usual path a test registers a Response under a
 * path, shortens or stretches the limits of a service, runs a request to its end and compares the
 * body or the error sentence. Tests that must prove an end comes early keep the other limits far
 * away, so that just one cause can be behind it. The helpers turn coroutines into plain results,
 * and the last tests check how API addresses are built from a playlist source.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "models/errors.h"
#include "services/providerservice.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace jel;
using namespace std::chrono_literals;
using test::FakeProvider;
using test::Response;

namespace {

// These sentences are compared whole with the service's messages, so a change of wording there has
// to be repeated here.
const QString rejected = QStringLiteral("The provider rejected this login or playlist.");
const QString unavailable = QStringLiteral("The provider is unavailable. Try again later.");
const QString noConnection =
    QStringLiteral("Could not connect. Check your internet connection and provider details.");

// Blocks until the download is over and returns either its bytes or its error sentence. The two
// flags pick which size limit, time-out and wording apply; with both set, `metadata` wins over
// `guide`.
test::Outcome<QByteArray> get(const ProviderService &service, const QUrl &url, bool guide = false,
                              bool metadata = false) {
    return test::finish(service._get(url, guide, metadata));
}

// A body that comes a byte at a time, slowly but steadily.
class Trickle : public QIODevice {
public:
    // Releases `bytes` bytes, one per tick of `every`, and ends the stream one tick after the last
    // of them. Nothing is readable before the first tick.
    Trickle(int bytes, std::chrono::milliseconds every)
        : m_left(bytes) {
        open(QIODevice::ReadOnly);
        m_timer.callOnTimeout(this, [this] {
            // The test comes before the decrement: with 30 bytes, ticks 1 to 30 each release one
            // and tick 31 finds 0 and ends the stream. Stopping the timer keeps the end from being
            // announced again.
            if (m_left-- > 0) {
                ++m_ready;
                Q_EMIT readyRead();
            } else {
                m_timer.stop();
                Q_EMIT readChannelFinished();
            }
        });
        m_timer.start(every);
    }
    // A sequential device has no size to ask for, so the reader has to go by readyRead and
    // readChannelFinished.
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override {
        // QIODevice may already have moved bytes into its own buffer through readData; without its
        // share they would be missing from the count.
        return m_ready + QIODevice::bytesAvailable();
    }

protected:
    // Gives out no more than has been released. A result of 0 means nothing is there yet, not that
    // the stream has ended, which is announced by the signal alone.
    qint64 readData(char *data, qint64 size) override {
        const qint64 count = std::min(size, m_ready);
        std::fill_n(data, count, 'a');
        m_ready -= count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QTimer m_timer;
    // Bytes not yet released. Together with `m_ready`, the bytes released but not yet read, it
    // holds the whole state of the stream.
    int m_left;
    qint64 m_ready = 0;
};

// The outcome of `task`, unless it has not ended within `limit`.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<test::Outcome<T>> out,
                      std::shared_ptr<bool> ended) {
    // Only a UserFacingError becomes an outcome. Any other exception skips the line that sets
    // `ended`, so within() does not see such a task as finished.
    try {
        out->value = co_await std::move(task);
    } catch (const UserFacingError &error) {
        out->error = error.message();
    }
    *ended = true;
}
template <typename T>
std::optional<test::Outcome<T>> within(QCoro::Task<T> task, std::chrono::milliseconds limit,
                                       const std::function<void()> &meanwhile = {}) {
    // Both results are shared because the coroutine may still be running when the limit passes and
    // within() returns; references to locals would then dangle.
    auto outcome = std::make_shared<test::Outcome<T>>();
    auto ended = std::make_shared<bool>(false);
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and carries on
    // without its task object, so the download is under way when this line is done.
    capture(std::move(task), outcome, ended);
    // Runs after the start and before the wait, which lets a test interfere with a download in
    // progress.
    if (meanwhile) meanwhile();
    // An empty optional means that the limit passed, which keeps it apart from a task that ended
    // with an error.
    if (!QTest::qWaitFor([&] { return *ended; }, int(limit.count()))) return std::nullopt;
    return *outcome;
}

Response body(const QByteArray &bytes) {
    Response response;
    response.body = bytes;
    return response;
}

} // namespace

// Each slot whose name ends in _data fills the table for the slot named without that ending, which
// then runs once per row with a provider and service of its own.
class TestTransport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("200") << 200 << "";
        // A success code other than 200 is refused as well: an answer without content is no
        // playlist.
        QTest::newRow("204") << 204 << unavailable;
        QTest::newRow("401") << 401 << rejected;
        QTest::newRow("403") << 403 << rejected;
        QTest::newRow("404") << 404 << unavailable;
        QTest::newRow("500") << 500 << unavailable;
    }

    void statuses() {
        QFETCH(int, status);
        QFETCH(QString, error);
        FakeProvider provider;
        Response response = body("#EXTM3U\n");
        response.status = status;
        provider.route(QStringLiteral("/list.m3u"), response);
        // The temporary service lives until the end of the full expression, and get() has finished
        // the download by then.
        const auto outcome = get(ProviderService(), provider.url(QStringLiteral("/list.m3u")));
        QCOMPARE(outcome.error, error);
        if (error.isEmpty()) QCOMPARE(outcome.value, QByteArray("#EXTM3U\n"));
        // One request per row: a refused answer is not asked for again.
        QCOMPARE(provider.requests().size(), 1);
        QCOMPARE(provider.requests()[0].headers.value("user-agent"), QByteArray("JELPlayer/0.4.0"));
    }

    void sizeLimits_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<bool>("accepted");
        // Must stay equal to the maxPlaylistBytes set in sizeLimits(). The limit itself is still
        // accepted, 1000 bytes pass and 1001 do not.
        const QByteArray limit(1000, 'a');
        QTest::newRow("exactly the limit") << body(limit) << true;
        QTest::newRow("one byte over") << body(limit + "b") << false;
        Response declared = body(limit + "b");
        declared.stallAfterBytes = 0; // nothing is sent: the declared length decides alone
        QTest::newRow("declared over, nothing sent") << declared << false;
        // A chunked answer declares no length, so the bytes have to be counted as they come: 300,
        // 300, 300 and 100 add up to exactly the limit.
        Response chunkedExact = body(limit);
        chunkedExact.chunked = true;
        chunkedExact.chunkSize = 300;
        QTest::newRow("chunked, exactly the limit") << chunkedExact << true;
        // The count passes 1000 in the fourth chunk, at 1200, well before the server falls silent
        // at 3000.
        Response growing = body(QByteArray(5000, 'a'));
        growing.chunked = true;
        growing.chunkSize = 300;
        growing.stallAfterBytes = 3000; // never finishes: only the running count can stop it
        QTest::newRow("chunked, grows past the limit") << growing << false;
    }

    void sizeLimits() {
        QFETCH(Response, response);
        QFETCH(bool, accepted);
        FakeProvider provider;
        provider.route(QStringLiteral("/x"), response);
        ProviderService service;
        service.maxPlaylistBytes = 1000;
        service.playlistTimeout = 60s; // a too-large answer must not wait for this
        const auto outcome = get(service, provider.url(QStringLiteral("/x")));
        // The message gives whole megabytes, rounded up, so even a limit of 1000 bytes reads as 1
        // MB.
        QCOMPARE(outcome.error,
                 accepted ? QString() : QStringLiteral("Playlist is too large (maximum 1 MB)."));
        if (accepted) QCOMPARE(outcome.value.size(), 1000);
    }

    void tooLargeMessages_data() {
        QTest::addColumn<bool>("guide");
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<QString>("message");
        QTest::newRow("playlist") << false << false << "Playlist is too large (maximum 2 MB).";
        QTest::newRow("guide") << true << false << "Programme guide is too large (maximum 2 MB).";
        QTest::newRow("movie information")
            << false << true << "Movie information is too large (maximum 2 MB).";
        QTest::newRow("metadata wins")
            << true << true << "Movie information is too large (maximum 2 MB).";
    }

    void tooLargeMessages() {
        QFETCH(bool, guide);
        QFETCH(bool, metadata);
        QFETCH(QString, message);
        FakeProvider provider;
        Response response;
        // 3 MB declared against a limit of 1048577 bytes, one more than 1 MB, which the message
        // therefore shows as 2 MB. No body is sent, so the header alone decides.
        response.declaredLength = qint64(3) << 20;
        response.stallAfterBytes = 0;
        provider.route(QStringLiteral("/x"), response);
        ProviderService service;
        // A limit with a fraction of a megabyte is shown rounded up.
        service.maxPlaylistBytes = service.maxGuideBytes = service.maxMovieInformationBytes =
            (qint64(1) << 20) + 1;
        QCOMPARE(get(service, provider.url(QStringLiteral("/x")), guide, metadata).error, message);
    }

    void timeouts_data() {
        QTest::addColumn<bool>("guide");
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<bool>("midBody");
        QTest::addColumn<QString>("message");
        QTest::newRow("playlist, no answer")
            << false << false << false << "Playlist download timed out. Please try again.";
        QTest::newRow("guide, no answer")
            << true << false << false << "Programme guide download timed out. Please try again.";
        QTest::newRow("movie information, no answer")
            << false << true << false << "Movie information download timed out. Please try again.";
        QTest::newRow("playlist, stalls mid-body")
            << false << false << true << "Playlist download timed out. Please try again.";
    }

    void timeouts() {
        QFETCH(bool, guide);
        QFETCH(bool, metadata);
        QFETCH(bool, midBody);
        QFETCH(QString, message);
        FakeProvider provider;
        Response response = body(QByteArray(1000, 'a'));
        response.stallBeforeHeaders = !midBody;
        // -1 means no stall within the body. Exactly one of the two stalls is active in each row:
        // before the headers, or after 500 of the 1000 bytes.
        response.stallAfterBytes = midBody ? 500 : -1;
        provider.route(QStringLiteral("/x"), response);
        ProviderService service;
        // All three time-outs start long, then the one that belongs to the flags is cut to 300 ms.
        // For a guide that is guideTimeout, while the other two stay at 60 s.
        service.playlistTimeout = service.guideTimeout = service.movieInformationTimeout = 60s;
        (metadata ? service.movieInformationTimeout
         : guide  ? service.guideTimeout
                  : service.playlistTimeout) = 300ms;
        QCOMPARE(get(service, provider.url(QStringLiteral("/x")), guide, metadata).error, message);
    }

    // A server that has taken the request and then sends nothing is given up on once nothing
    // has come for a while, long before the whole time is up; one that sends slowly but
    // steadily is waited for.
    void inactivity_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("error");
        const QString timedOut = QStringLiteral("Playlist download timed out. Please try again.");
        QTest::newRow("silent before the answer") << "silent" << timedOut;
        QTest::newRow("silent mid-body") << "stalls" << timedOut;
        QTest::newRow("a steady trickle") << "trickle" << QString();
    }
    void inactivity() {
        QFETCH(QString, server);
        QFETCH(QString, error);
        FakeProvider provider;
        Response response = body(QByteArray(1000, 'a'));
        response.stallBeforeHeaders = server == u"silent";
        response.stallAfterBytes = server == u"stalls" ? 500 : -1;
        // 30 bytes at 60 ms take about 1.8 s, three times the inactivity limit of 600 ms, while
        // each gap is a tenth of it. The download can succeed only if every arrival starts the
        // wait afresh. The stream replaces the 1000 bytes set above.
        if (server == u"trickle") response.stream = [] { return new Trickle(30, 60ms); };
        provider.route(QStringLiteral("/x"), response);
        ProviderService service;
        // With the total time at an hour, a time-out seen within the 30 s below has to come from
        // inactivity.
        service.playlistTimeout = 1h;
        service.inactivityTimeout = 600ms;
        const auto outcome = within(service._get(provider.url(QStringLiteral("/x"))), 30s);
        QVERIFY(outcome);
        QCOMPARE(outcome->error, error);
        if (error.isEmpty()) QCOMPARE(outcome->value, QByteArray(30, 'a'));
    }

    // A load that is stopped ends at once with its own sentence, whatever the server does.
    void aStoppedLoadEndsAtOnce() {
        FakeProvider provider;
        Response silent;
        silent.stallBeforeHeaders = true;
        provider.route(QStringLiteral("/list.m3u"), silent);
        ProviderService service;
        // Both time-outs are out of reach, so an end within 5 s is owed to cancelLoad() alone.
        service.playlistTimeout = 1h;
        service.inactivityTimeout = 1h;
        const auto outcome = within(
            service.load(
                {QStringLiteral("S"), SourceKind::m3u, provider.base() + "/list.m3u", {}, {}, {}}),
            5s, [&] {
                // Waits until the server has the request, so that the cancel hits a download in
                // progress and not one still connecting.
                QVERIFY(QTest::qWaitFor([&] { return !provider.requests().isEmpty(); }, 5000));
                service.cancelLoad();
            });
        QVERIFY(outcome);
        QCOMPARE(outcome->error, QStringLiteral("Loading cancelled."));
    }

    // The body of a refused answer is not read: the failure comes while the server still holds
    // back the rest of a body that may be huge.
    void refusedAnswersAreNotDownloaded_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<QString>("error");
        QTest::newRow("403, body held back") << 403 << qint64(-1) << rejected;
        QTest::newRow("403 declaring 1 GB") << 403 << (qint64(1) << 30) << rejected;
        QTest::newRow("500, body held back") << 500 << qint64(-1) << unavailable;
        QTest::newRow("404 declaring 1 GB") << 404 << (qint64(1) << 30) << unavailable;
    }
    void refusedAnswersAreNotDownloaded() {
        QFETCH(int, status);
        QFETCH(qint64, declared);
        QFETCH(QString, error);
        FakeProvider provider;
        // Holds the server back after the first 1024 of 65536 bytes until the test opens it.
        const auto rest = std::make_shared<test::Gate>();
        Response refused = body(QByteArray(64 * 1024, 'x'));
        refused.status = status;
        refused.stallAfterBytes = 1024;
        refused.resume = rest;
        if (declared > 0) refused.declaredLength = declared;
        provider.route(QStringLiteral("/list.m3u"), refused);
        ProviderService service;
        service.playlistTimeout = 60s;
        test::Outcome<QByteArray> outcome;
        bool ended = false;
        // The coroutine gets everything as parameters, which are kept in its frame; captures would
        // die with the temporary lambda at the first suspension. The two pointers lead to locals
        // of this test, so it waits for the end before it returns.
        [](QCoro::Task<QByteArray> task, test::Outcome<QByteArray> *outcome,
           bool *ended) -> QCoro::Task<> {
            co_await test::detail::capture(std::move(task), outcome);
            *ended = true;
        }(service._get(provider.url(QStringLiteral("/list.m3u"))), &outcome, &ended);
        // Only recorded here and checked after the gate is open; a failing check at this point
        // would leave the test with the download still running.
        const bool answeredWhileHeld = QTest::qWaitFor([&] { return ended; }, 20000);
        // Whatever happened, the download ends before the test does.
        rest->open();
        // Longer than the 60 s playlist time-out, so a download that had to run into it has ended
        // too.
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 90000));
        QVERIFY(answeredWhileHeld);
        QCOMPARE(outcome.error, error);
    }

    // Finding the host is bounded by the connection time-out too.
    void aHostLookupThatNeverEndsIsAConnectionFailure() {
        FakeProvider provider;
        provider.route(QStringLiteral("/list.m3u"), body("#EXTM3U\n"));
        ProviderService service;
        service.connectTimeout = 300ms;
        service.playlistTimeout = 60s;
        int lookups = 0;
        // The callback is dropped without being called, so the lookup stays open until the 300 ms
        // connection limit ends it. The user reads a connection failure, not a download time-out.
        service.lookUp = [&lookups](const QString &, QObject *, std::function<void()>) {
            ++lookups;
            return -1; // and never finds it
        };
        QCOMPARE(get(service, provider.url(QStringLiteral("/list.m3u"))).error, noConnection);
        QCOMPARE(lookups, 1);
        QCOMPARE(provider.requests().size(), 0);
    }

    // Names are looked up: the download reaches the loopback server by the name "localhost".
    void namesAreLookedUp() {
        // Uses the service's own lookup, unlike the test above, and takes just the port from the
        // provider's address.
        FakeProvider provider;
        provider.route(QStringLiteral("/list.m3u"), body("#EXTM3U\n"));
        const auto outcome =
            get(ProviderService(),
                QUrl(QStringLiteral("http://localhost:%1/list.m3u").arg(provider.url().port())));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value, QByteArray("#EXTM3U\n"));
    }

    void connectionFailures() {
        ProviderService service;
        service.connectTimeout = 300ms;
        service.playlistTimeout = 60s;

        // A host that never answers the connection attempt.
        const test::UnansweredPort silent;
        QCOMPARE(
            get(service, QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.port()))).error,
            noConnection);

        // Nothing listening.
        quint16 closedPort = 0;
        {
            // Listening without a port number lets the system pick a free one. The server is gone
            // at the closing brace, so connecting to that port is refused.
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            closedPort = server.serverPort();
        }
        QCOMPARE(get(service, QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort))).error,
                 noConnection);

        // The connection is lost while the body is read.
        FakeProvider provider;
        // 400 of 1000 bytes arrive before the connection closes. A body cut short is a failure and
        // must not pass for a short playlist.
        Response cut = body(QByteArray(1000, 'a'));
        cut.stallAfterBytes = 400;
        cut.closeAfterStall = true;
        provider.route(QStringLiteral("/x"), cut);
        QCOMPARE(get(service, provider.url(QStringLiteral("/x"))).error, noConnection);
    }

    void redirectsAreFollowed() {
        FakeProvider provider;
        Response moved;
        moved.status = 302;
        moved.headers = {{"Location", provider.url(QStringLiteral("/new.m3u")).toEncoded()}};
        provider.route(QStringLiteral("/old.m3u"), moved);
        provider.route(QStringLiteral("/new.m3u"), body("#EXTM3U\n"));
        const auto outcome = get(ProviderService(), provider.url(QStringLiteral("/old.m3u")));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value, QByteArray("#EXTM3U\n"));
    }

    void decoding() {
        FakeProvider provider;
        // The leading byte order mark is dropped. A lone E9 is not valid UTF-8 and becomes the
        // replacement character, EF BF BD, instead of failing the download.
        provider.route(QStringLiteral("/x"), body("\xEF\xBB\xBF#EXTM3U caf\xE9"));
        const auto outcome = get(ProviderService(), provider.url(QStringLiteral("/x")));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value, QByteArray("#EXTM3U caf\xEF\xBF\xBD"));
    }

    void apiAddresses_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no path") << "http://h.tv:8080"
                                 << "http://h.tv:8080/player_api.php?username=u&password=p";
        // Blanks around the address are trimmed, and trailing slashes do not double up before the
        // file name.
        QTest::newRow("slash") << " http://h.tv/ "
                               << "http://h.tv/player_api.php?username=u&password=p";
        QTest::newRow("two slashes") << "http://h.tv//"
                                     << "http://h.tv/player_api.php?username=u&password=p";
        // The panel's path and the login in the address survive; the old query and the fragment do
        // not.
        QTest::newRow("panel path")
            << "https://u:x@h.tv/panel/?old=1#top"
            << "https://u:x@h.tv/panel/player_api.php?username=u&password=p";
    }

    void apiAddresses() {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const PlaylistSource source{QStringLiteral("n"), SourceKind::xtream,  base,
                                    QStringLiteral("u"), QStringLiteral("p"), QString()};
        QCOMPARE(ProviderService::_api(source).toString(QUrl::FullyEncoded), expected);
    }

    void apiParametersReachTheProvider() {
        FakeProvider provider;
        provider.route(QStringLiteral("/player_api.php"), body("[]"));
        // The login is made of characters that would break a query if left as they are: a blank,
        // `&`, `=`, `+`, `#`, `%` and a letter outside ASCII.
        const PlaylistSource source{QStringLiteral("n"),
                                    SourceKind::xtream,
                                    provider.url(QStringLiteral("/")).toString(),
                                    QStringLiteral("a b&c=d+e"),
                                    QString::fromUtf8("p\xC3\xA4ss/?#%"),
                                    QString()};
        const QUrl url = ProviderService::_api(source, QStringLiteral("get_series_info"),
                                               QStringLiteral("42"), std::nullopt);
        QCOMPARE(get(ProviderService(), url).error, QString());
        // value(0) yields an empty request if none arrived, so the comparisons fail instead of
        // reading past the end of the list.
        const test::Request &request = provider.requests().value(0);
        QCOMPARE(request.form(QStringLiteral("username")), source.username);
        QCOMPARE(request.form(QStringLiteral("password")), source.password);
        QCOMPARE(request.form(QStringLiteral("action")), QStringLiteral("get_series_info"));
        QCOMPARE(request.form(QStringLiteral("series_id")), QStringLiteral("42"));
        // An id that is not given leaves its parameter out altogether; it is not sent empty.
        QVERIFY(!request.query.hasQueryItem(QStringLiteral("vod_id")));
        // A blank is written as `+`, so a real plus has to become %2B or the provider would read
        // it as a blank.
        QVERIFY(url.query(QUrl::FullyEncoded)
                    .startsWith(QStringLiteral("username=a+b%26c%3Dd%2Be&password=")));
    }

    void apiRefusesBadAddresses() {
        const PlaylistSource source{
            QStringLiteral("n"), SourceKind::xtream, QStringLiteral("ftp://h"),
            QString(),           QString(),          QString()};
        // The address is refused while it is being built, by an exception, before any request
        // could be made.
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)ProviderService::_api(source));
    }
};

// Gives the tests an event loop without a display. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
