/*
 * Checks that ProviderService downloads a programme guide, inflates it when it is packed with
 * gzip, parses it, and reports what went wrong at any of these steps. A test builds a Response
 * with document, routes it on a FakeProvider and asks through guide, which waits for the
 * programmes or the error. The size limit is a member of the service, so tests that need a small
 * one set it before asking.
 */
#include "compressed.h"
#include "fakeprovider.h"
#include "finish.h"
#include "models/errors.h"
#include "services/providerservice.h"

#include <QCoroTask>
#include <QTest>

using namespace jel;
using test::FakeProvider;
using test::gzipped;
using test::Response;

namespace {

// The wait happens in here, so a temporary service passed by the caller lives long enough.
test::Outcome<QList<Programme>> guide(const ProviderService &service, const QString &address) {
    return test::finish(service.guide(address));
}

Response document(const QByteArray &xml, int status = 200) {
    Response response;
    response.status = status;
    response.body = xml;
    return response;
}

const QByteArray oneProgramme =
    "<tv><programme start=\"20260101000000 +0000\" stop=\"20260101003000 +0000\" "
    "channel=\"one.tv\"><title>News</title></programme></tv>";

} // namespace

class TestGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void downloadsAndParses() {
        FakeProvider provider;
        // The route names only the path; the query in the address asked for does not keep it from
        // matching.
        provider.route(QStringLiteral("/xmltv.php"), document(oneProgramme));
        const auto outcome = guide(
            ProviderService(), provider.url(QStringLiteral("/xmltv.php?username=u")).toString());
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value.size(), 1);
        QCOMPARE(outcome.value[0].channel, QStringLiteral("one.tv"));
        // Half an hour gives 1800, so programme times are in seconds.
        QCOMPARE(outcome.value[0].stop - outcome.value[0].start, 1800);
    }

    // Guides come compressed with gzip, whatever their address or type says; the limit holds
    // for the inflated guide.
    void compressedGuides_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QByteArray packed = gzipped(oneProgramme);
        QTest::newRow("gzip") << packed << "";
        // A gzip file may hold several members in a row. Byte 40 falls inside the start time, so
        // reading only the first member would leave broken XML.
        QTest::newRow("two members")
            << gzipped(oneProgramme.first(40)) + gzipped(oneProgramme.sliced(40)) << "";
        QTest::newRow("a bomb: 64 kB that inflate to 50 MB")
            << gzipped(QByteArray(50 << 20, ' ') + oneProgramme)
            << "Programme guide is too large (maximum 1 MB).";
        // The first ten bytes are the gzip header, so the body is taken for gzip and fails while
        // being inflated.
        QTest::newRow("corrupt") << packed.first(10) + QByteArray(40, 'x')
                                 << "This guide could not be read.";
        QTest::newRow("cut short")
            << packed.first(packed.size() / 2) << "This guide could not be read.";
        // One byte is too short to show the two-byte gzip mark, so it goes to the parser as plain
        // text, whatever its type says.
        QTest::newRow("one byte, not compressed")
            << QByteArray("<") << "This guide is not well-formed XML.";
    }
    void compressedGuides() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        FakeProvider provider;
        Response response = document(body);
        response.contentType = "application/gzip";
        response.chunked = true; // in pieces, as a large file arrives
        // With seven bytes to a piece even the ten-byte header is split, so inflating has to carry
        // on from one piece to the next.
        response.chunkSize = 7;
        provider.route(QStringLiteral("/guide.xml.gz"), response);
        ProviderService service;
        service.maxGuideBytes = 1 << 20;
        const auto outcome =
            guide(service, provider.url(QStringLiteral("/guide.xml.gz")).toString());
        QCOMPARE(outcome.error, error);
        if (error.isEmpty()) {
            QCOMPARE(outcome.value.size(), 1);
            QCOMPARE(outcome.value[0].title(), QStringLiteral("News"));
        }
    }

    // The flag is true when the address or the content is wrong, and false when the provider fails
    // or the guide is too large.
    void failuresReachTheCallerUnchanged_data() {
        QTest::addColumn<QString>("path"); // "" = a bad address
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("formatError");
        QTest::newRow("bad address")
            << "" << Response{} << "Use a valid HTTP or HTTPS URL." << true;
        QTest::newRow("declaration") << "/g" << document("<!DOCTYPE tv><tv/>")
                                     << "This guide contains unsupported XML declarations." << true;
        // The br element is never closed, so the page breaks as XML at the end of body.
        QTest::newRow("html page") << "/g" << document("<html><body>Error<br></body></html>")
                                   << "This guide is not well-formed XML." << true;
        QTest::newRow("not found") << "/g" << document("", 404)
                                   << "The provider is unavailable. Try again later." << false;
        QTest::newRow("too large") << "/g" << document(QByteArray(2000, ' ') + oneProgramme)
                                   << "Programme guide is too large (maximum 1 MB)." << false;
    }

    void failuresReachTheCallerUnchanged() {
        QFETCH(QString, path);
        QFETCH(Response, response);
        QFETCH(QString, error);
        QFETCH(bool, formatError);
        FakeProvider provider;
        provider.route(QStringLiteral("/g"), response);
        ProviderService service;
        // The 2000 blanks of the last row pass this limit, while the other bodies stay well below
        // it and fail for their own reasons.
        service.maxGuideBytes = 1000;
        const auto outcome =
            guide(service, path.isEmpty() ? QStringLiteral("ftp://guide.example/x.xml")
                                          : provider.url(path).toString());
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.formatError, formatError);
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"
