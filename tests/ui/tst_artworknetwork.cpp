/*
 * Checks how artwork is fetched, against a fake server that stalls, sends too much or redirects as
 * each test asks. Some tests call ArtworkNetwork directly and look at the reply; others show
 * Poster items in a QML engine that fetches through ArtworkNetworkFactory, and look at what the
 * poster displays. The server, the unanswered port and the local file belong to the test class and
 * live through all its tests, so tests keep to paths of their own. Table rows hold placeholders
 * such as {server}, which are filled in when a row runs, before its route is set.
 */
#include "compressed.h"
#include "fakeprovider.h"
#include "ui/components/artworknetwork.h"
#include "ui/root/jelroot.h"
#include "ui/root/qmlmodules.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

using namespace jel;
using jel::test::EndlessBody;
using jel::test::FakeProvider;
using jel::test::Response;

// Lets a whole Response travel in a column of a test table and be read back with QFETCH.
Q_DECLARE_METATYPE(jel::test::Response)

namespace {

// The values of Image.status.
enum ImageStatus { null = 0, ready = 1, error = 3 };

// Waits are generous: the tests run under the sanitizers on a busy machine.
constexpr int patience = 60'000;

// A small size limit, and a short wait for a silent server; the rules are those of the product.
ArtworkLimits shortLimits() {
    ArtworkLimits limits;
    limits.connectTimeout = std::chrono::seconds(1);
    limits.silenceTimeout = std::chrono::seconds(1);
    // Far above the one second of silence allowed, so a server that stalls is ended by the silence
    // rule and not by this one.
    limits.transferTimeout = std::chrono::seconds(20);
    // 262,144 bytes, which is also the number the error text is expected to name.
    limits.maxBytes = 256 << 10;
    return limits;
}

// A real PNG, so that Image can decode it. It is encoded anew on each call, and tests compare what
// arrives with a second call, so the encoding has to give the same bytes every time.
QByteArray png() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

Response answer(const QByteArray &body) {
    Response response;
    response.body = body;
    response.contentType = "image/png";
    return response;
}

// Posters in an engine prepared as the player's, fetching by `network`'s rules.
class PosterScene {
public:
    explicit PosterScene(QQmlNetworkAccessManagerFactory *network) {
        // setData compiles the QML, so the engine has to be prepared before it. The factory is
        // handed over as a bare pointer; callers declare it before the scene, so that it outlives
        // the engine.
        prepareEngine(m_engine, network);
        m_poster.setData("import JelPlayer.Components\nPoster { width: 150; height: 200 }", QUrl());
    }

    // A poster showing `logo`; it must go before the scene.
    std::unique_ptr<QQuickItem> show(const QString &logo) {
        // The kind and logo are set as part of the creation, so the poster does not first appear
        // with an empty logo. If creation fails, the cast gives null, the errors are printed and
        // the caller receives null.
        std::unique_ptr<QQuickItem> poster(qobject_cast<QQuickItem *>(
            m_poster.createWithInitialProperties({{QStringLiteral("kind"), QStringLiteral("movie")},
                                                  {QStringLiteral("logo"), logo}})));
        if (!poster) qWarning() << m_poster.errorString();
        return poster;
    }

    // Reads the status of the inner item whose object name is "artwork". The poster must not be
    // null, and renaming that item in the QML breaks this lookup.
    static int status(const std::unique_ptr<QQuickItem> &poster) {
        return poster->findChild<QQuickItem *>(QStringLiteral("artwork"))
            ->property("status")
            .toInt();
    }
    static bool placeholderShown(const std::unique_ptr<QQuickItem> &poster) {
        // isVisible tells the effective visibility, so an icon under a hidden parent counts as not
        // shown.
        return poster->findChild<QQuickItem *>(QStringLiteral("placeholderIcon"))->isVisible();
    }

private:
    // Declared before the component, so the engine is built first and destroyed last.
    QQmlEngine m_engine;
    QQmlComponent m_poster{&m_engine};
};

} // namespace

class TestArtworkNetwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, and a failure here skips them all. The file must be open
    // before fill() is used, since a QTemporaryFile has no name until then, and flush() puts the
    // text on disk while it stays open. Its content is not empty, so a transfer that did read it
    // would deliver more than 0 bytes.
    void initTestCase() {
        QVERIFY(m_server.listening());
        QVERIFY(m_file.open());
        m_file.write("a local secret");
        m_file.flush();
    }

    // What a transfer delivers, and how it ends, against servers that misbehave.
    void rules_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("address");  // {server}: the fake provider; {file}: a local file
        QTest::addColumn<int>("error");        // QNetworkReply::NetworkError
        QTest::addColumn<QString>("why");      // the rule that ended it; "" for the client's own
        QTest::addColumn<qint64>("delivered"); // bytes, or -1 for "at most the limit"
        const qint64 limit = shortLimits().maxBytes;
        const auto atMost = qint64(-1);
        const QString tooLarge = QStringLiteral("The answer is larger than %1 bytes").arg(limit);
        const QString silence = QStringLiteral("The server stopped answering");
        const QString notWeb = QStringLiteral("Only web addresses are fetched: %1");
        const auto ok = int(QNetworkReply::NoError);
        const auto refused = int(QNetworkReply::ProtocolUnknownError);
        const auto large = int(QNetworkReply::UnknownContentError);
        const auto late = int(QNetworkReply::TimeoutError);

        QTest::newRow("image") << answer(png()) << "{server}/image" << ok << ""
                               << qint64(png().size());
        // Exactly the limit is still allowed; one byte more is not.
        QTest::newRow("body of the full size")
            << answer(QByteArray(limit, 'x')) << "{server}/full" << ok << "" << limit;
        Response endless = answer(QByteArray(16 << 10, 'x'));
        // Copies of the response share this object, so the test can see through its own copy that
        // the server noticed the client leaving.
        endless.endless = std::make_shared<EndlessBody>();
        QTest::newRow("endless body")
            << endless << "{server}/endless" << large << tooLarge << atMost;
        Response announced = answer("x");
        // The server declares 262,145 bytes and then sends none of them. Only the announced length
        // can end this transfer as too large; waiting for the body would end it as a silent server
        // instead.
        announced.declaredLength = limit + 1;
        announced.stallAfterBytes = 0;
        QTest::newRow("announced length too large")
            << announced << "{server}/announced" << large << tooLarge << qint64(0);
        Response chunked = answer(QByteArray(limit + 1, 'x'));
        // A chunked answer carries no length in advance, so the excess shows only once the bytes
        // are counted.
        chunked.chunked = true;
        QTest::newRow("chunked past the limit")
            << chunked << "{server}/chunked" << large << tooLarge << atMost;
        // A megabyte of zeros shrinks to a small fraction of the limit under gzip. Counting the
        // bytes on the wire would let it through, so the limit has to apply to the inflated data.
        Response inflated = answer(test::gzipped(QByteArray(4 * limit, '\0')));
        inflated.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        QTest::newRow("past the limit once inflated")
            << inflated << "{server}/inflated" << large << tooLarge << atMost;
        Response silent;
        silent.stallBeforeHeaders = true;
        QTest::newRow("silent server")
            << silent << "{server}/silent" << late << silence << qint64(0);
        Response stalling = answer(QByteArray(1000, 'x'));
        // The 100 bytes sent before the stall are still delivered, although the transfer ends in
        // an error.
        stalling.stallAfterBytes = 100;
        QTest::newRow("stalls in the body")
            << stalling << "{server}/stalling" << late << silence << qint64(100);
        // This address goes past the fake server. The expected text is that of a failed connection
        // and not of a silent server, which tells the two rules apart although both wait one
        // second.
        QTest::newRow("server that never accepts")
            << Response() << "http://127.0.0.1:{unanswered}/logo.png" << late
            << "Connection timed out" << qint64(0);
        QTest::newRow("file address") << Response() << "file://{file}" << refused
                                      << notWeb.arg(QStringLiteral("file")) << qint64(0);
        QTest::newRow("data address") << Response() << "data:text/plain,secret" << refused
                                      << notWeb.arg(QStringLiteral("data")) << qint64(0);
        // The client refuses this redirect itself.
        Response toFile;
        toFile.status = 302;
        // The file name is not filled in here; rules() replaces the placeholder in header values
        // as well as in the address.
        toFile.headers.append({QByteArray("Location"), QByteArray("file://{file}")});
        QTest::newRow("redirect to a file")
            << toFile << "{server}/to-file" << refused << "" << qint64(0);
        Response toImage;
        toImage.status = 302;
        // A relative target, which rules() serves for every row. Only the bytes of the final image
        // count as delivered.
        toImage.headers.append({QByteArray("Location"), QByteArray("/image")});
        QTest::newRow("redirect to an image")
            << toImage << "{server}/to-image" << ok << "" << qint64(png().size());
        Response missing;
        missing.status = 404;
        QTest::newRow("not found") << missing << "{server}/missing"
                                   << int(QNetworkReply::ContentNotFoundError) << "" << atMost;
    }
    void rules() {
        QFETCH(Response, response);
        QFETCH(QString, address);
        QFETCH(qint64, delivered);
        address = fill(address);
        // Changes the row's fetched copy of the response; the table keeps its placeholders.
        for (auto &[name, value] : response.headers)
            value = fill(QString::fromLatin1(value)).toLatin1();
        m_server.route(QUrl(address).path(), response);
        m_server.route(QStringLiteral("/image"), answer(png()));

        ArtworkNetwork network(shortLimits());
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(address)));
        qint64 received = 0;
        // Emptying the reply as data comes in keeps little in its buffer, so the limit must hold
        // for the running total and not just for what is waiting to be read.
        connect(reply, &QNetworkReply::readyRead, reply,
                [&received, reply] { received += reply->readAll().size(); });
        // The spy is attached after get() has returned, so finished must come later, from the
        // event loop. A reply that emitted it inside get() would be missed and the wait would run
        // out.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(patience));
        // Picks up what arrived after the last readyRead; without it the count could fall short.
        received += reply->readAll().size();

        QTEST(int(reply->error()), "error");
        QFETCH(QString, why);
        // An empty text means that the wording is the client's own, and only the error code is
        // checked.
        if (!why.isEmpty()) QCOMPARE(reply->errorString(), why);
        if (delivered < 0)
            QVERIFY2(received <= shortLimits().maxBytes, QByteArray::number(received));
        else
            QCOMPARE(received, delivered);
        // The server of an endless body hears the client hang up.
        if (response.endless) QTRY_VERIFY_WITH_TIMEOUT(response.endless->hungUp, patience);
    }

    // Posters show the placeholder for what fails, and only what loads for the rest.
    void poster_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("status");
        Response endless = answer(QByteArray(16 << 10, 'x'));
        endless.endless = std::make_shared<EndlessBody>();
        QTest::newRow("image") << answer(png()) << "{server}/poster/image.png" << int(ready);
        QTest::newRow("endless logo") << endless << "{server}/poster/endless.png" << int(error);
        Response silent;
        silent.stallBeforeHeaders = true;
        QTest::newRow("silent server") << silent << "{server}/poster/silent.png" << int(error);
        // The status is null and not error: Image is given no source at all, so the address is
        // dropped before any loading starts.
        QTest::newRow("file logo") << answer(png()) << "file://{file}" << int(null);
    }
    void poster() {
        QFETCH(Response, response);
        QFETCH(QString, logo);
        QFETCH(int, status);
        logo = fill(logo);
        m_server.route(QUrl(logo).path(), response);
        ArtworkNetworkFactory network(shortLimits());
        PosterScene scene(&network);

        // Declared after the scene, so the poster is destroyed before the engine it came from.
        const std::unique_ptr<QQuickItem> poster = scene.show(logo);
        QVERIFY(poster);
        QTRY_COMPARE_WITH_TIMEOUT(PosterScene::status(poster), status, patience);
        // The placeholder stands in for a logo that failed and for one that was not asked for;
        // only a loaded image hides it.
        QCOMPARE(PosterScene::placeholderShown(poster), status != ready);
        if (response.endless) QTRY_VERIFY_WITH_TIMEOUT(response.endless->hungUp, patience);
    }

    // Logos of a server whose answers hang hold their places only until their time is up: a
    // good logo of the same server, asked for right after them, still loads.
    void goodArtworkLoadsPastStalledArtwork() {
        Response silent;
        silent.stallBeforeHeaders = true;
        // The route stays with the server after this test returns, so the handler keeps its own
        // copy of the response.
        m_server.routeUnder(QStringLiteral("/stalled"),
                            [silent](const test::Request &) { return silent; });
        m_server.route(QStringLiteral("/good/logo.png"), answer(png()));
        // Only the whole transfer is timed, and briefly: a logo left waiting in the client's
        // own queue, time running, would run out of it with the ones that hang.
        ArtworkLimits limits;
        limits.transferTimeout = std::chrono::seconds(3);
        ArtworkNetwork network(limits);

        QList<QNetworkReply *> stalled;
        // Qt's client runs at most six HTTP requests to one host at a time, so six that hang are
        // enough to fill it.
        for (int i = 0; i < 6; ++i)
            stalled.append(network.get(
                QNetworkRequest(m_server.url(QStringLiteral("/stalled/%1.png").arg(i)))));
        QNetworkReply *good =
            network.get(QNetworkRequest(m_server.url(QStringLiteral("/good/logo.png"))));

        QTRY_VERIFY_WITH_TIMEOUT(good->isFinished(), patience);
        QCOMPARE(good->error(), QNetworkReply::NoError);
        QCOMPARE(good->readAll(), png());
        // The good logo is waited for first. The others must then end by time-out, which shows
        // that their places came free that way and not because the replies were dropped.
        for (QNetworkReply *reply : std::as_const(stalled)) {
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), patience);
            QCOMPARE(reply->error(), QNetworkReply::TimeoutError);
        }
    }

    // Posters taken away while their logos load, as a grid scrolls on, give their places on the
    // server back at once, long before any time-out.
    void droppedPostersGiveTheirPlacesBack() {
        Response silent;
        silent.stallBeforeHeaders = true;
        m_server.routeUnder(QStringLiteral("/dropped"),
                            [silent](const test::Request &) { return silent; });
        m_server.route(QStringLiteral("/kept/logo.png"), answer(png()));
        ArtworkLimits limits;
        // An hour is far beyond the minute that the test waits, so no time-out can free a place
        // and hide a poster that kept its own.
        limits.connectTimeout = limits.silenceTimeout = limits.transferTimeout =
            std::chrono::hours(1);
        ArtworkNetworkFactory network(limits);
        PosterScene scene(&network);

        std::vector<std::unique_ptr<QQuickItem>> dropped;
        // As many posters as one server may have transfers, so every place is taken and the next
        // logo depends on one being given back.
        for (int i = 0; i < limits.perServer; ++i)
            dropped.push_back(
                scene.show(m_server.base() + QStringLiteral("/dropped/%1.png").arg(i)));
        // The posters may go only after the server has heard every request; dropped sooner, some
        // might not have taken a place yet.
        QTRY_COMPARE_WITH_TIMEOUT(asked(u"/dropped/"), qsizetype(limits.perServer), patience);
        dropped.clear();
        const std::unique_ptr<QQuickItem> kept =
            scene.show(m_server.base() + QStringLiteral("/kept/logo.png"));

        QTRY_COMPARE_WITH_TIMEOUT(PosterScene::status(kept), int(ready), patience);
    }

    // The player's own images are read from the resources, not through the network rules.
    void ownImagesStillLoad() {
        ArtworkNetworkFactory network(shortLimits());
        QQmlEngine engine;
        // The engine gets the same factory as the posters do, and its rules refuse addresses that
        // are not web ones. A qrc image that went through them would end in error and not ready.
        prepareEngine(engine, &network);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { source: \"qrc:/assets/brand/jel-mark.png\" }",
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), int(ready), patience);
    }

private:
    // Requests the server heard for paths under `folder`.
    [[nodiscard]] qsizetype asked(QStringView folder) const {
        // Requests pile up for as long as the server lives, and repeated ones count again, so a
        // folder should belong to a single test.
        return std::count_if(
            m_server.requests().cbegin(), m_server.requests().cend(),
            [folder](const test::Request &request) { return request.path.startsWith(folder); });
    }

    // Takes its text by value because replace() works in place. "{server}/image" becomes the
    // server's base address followed by /image, and text without placeholders comes back
    // unchanged.
    QString fill(QString text) const {
        return text.replace(QLatin1String("{server}"), m_server.base())
            .replace(QLatin1String("{file}"), m_file.fileName())
            .replace(QLatin1String("{unanswered}"), QString::number(m_unanswered.port()));
    }

    FakeProvider m_server;
    test::UnansweredPort m_unanswered;
    // Kept open from initTestCase on; QTemporaryFile removes the file from disk when it is
    // destroyed.
    QTemporaryFile m_file;
};

// Quick items and images need a GUI application, which a core-only test main would not create.
QTEST_MAIN(TestArtworkNetwork)
#include "tst_artworknetwork.moc"
