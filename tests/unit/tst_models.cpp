#include "models/credentialmask.h"
#include "models/errors.h"
#include "models/mediaitem.h"
#include "models/networkuri.h"
#include "models/playlistsource.h"
#include "models/sortmedia.h"
#include "models/watchprogress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTest>

using namespace jel;

namespace {

MediaItem item(const QByteArray &name, const QString &key, std::optional<int> year = {},
               std::optional<qint64> added = {}, std::optional<double> rating = {}) {
    const QByteArray url = "http://example.com/" + key.toUtf8();
    MediaItem::Fields f;
    f.id = *digestFromHex(stableId(key));
    f.name = name;
    f.url = url;
    f.year = year;
    f.added = added;
    f.rating = rating;
    return MediaItem(f);
}

QStringList names(const QList<MediaItem> &items) {
    QStringList out;
    for (const MediaItem &i : items)
        out << i.name();
    return out;
}

QJsonValue json(const char *text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

} // namespace

class TestModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stableIdIsSha256Hex() {
        QCOMPARE(
            stableId(QString()),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(
            stableId(QStringLiteral("abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // UTF-8 bytes of the text, not UTF-16.
        QCOMPARE(
            stableId(QStringLiteral("é")),
            QStringLiteral("4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"));
        QCOMPARE(toHex(*digestFromHex(stableId(QStringLiteral("x")))),
                 stableId(QStringLiteral("x")));
        QVERIFY(!digestFromHex(stableId(QStringLiteral("x")).toUpper()));
    }

    // HMAC-SHA256 of RFC 4231: short and long keys (hashed first), short and long messages.
    void keyedDigestIsHmacSha256_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("RFC 4231 case 1")
            << QByteArray(20, '\x0b') << QByteArray("Hi There")
            << "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7";
        QTest::newRow("RFC 4231 case 2")
            << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
            << "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";
        QTest::newRow("RFC 4231 case 6, key longer than a block")
            << QByteArray(131, '\xaa')
            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
            << "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54";
    }
    void keyedDigestIsHmacSha256() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, message);
        QFETCH(QString, expected);
        Sha256 keyed{HmacKey(key)};
        QCOMPARE(toHex(keyed.digest(message)), expected);
        QCOMPARE(toHex(keyed.digest(message)), expected); // the states are reused, not used up
    }

    // Texts of every length around SHA-256's 64-byte blocks and their padding, against Qt's own
    // HMAC; the same hasher keeps working after each, and a null key is plain SHA-256.
    void keyedDigestAgreesWithQt() {
        const QByteArray key =
            QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
        Sha256 keyed{HmacKey(key)};
        Sha256 unkeyed{HmacKey()};
        for (int length = 0; length <= 200; ++length) {
            const QByteArray text(length, char('a' + length % 26));
            const Digest digest = keyed.digest(text);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(digest.data()), 32),
                     QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256));
            QCOMPARE(toHex(unkeyed.digest(text)), stableId(QString::fromLatin1(text)));
        }
        QVERIFY(HmacKey().isNull());
        QVERIFY(!HmacKey(key).isNull());
    }

    void maskCredentials_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("password"); // the playlist's, as maskCredentials is given it
        QTest::addColumn<QString>("shown");
        QTest::newRow("playlist export")
            << "http://tv.example.com:8080/get.php?username=alice&password=S3cret&type=m3u_plus"
            << ""
            << "http://tv.example.com:8080/get.php?username=alice&password=***&type=m3u_plus";
        QTest::newRow("guide, form-encoded")
            << "http://tv.example.com/xmltv.php?username=alice&password=s3cret+pass"
            << "s3cret pass"
            << "http://tv.example.com/xmltv.php?username=alice&password=***";
        QTest::newRow("query key in capitals, empty value kept")
            << "https://h.example/a?PASSWORD=x&password="
            << ""
            << "https://h.example/a?PASSWORD=***&password=";
        QTest::newRow("stream path") << "http://tv.example.com/live/alice/S3cret/1.ts"
                                     << "S3cret"
                                     << "http://tv.example.com/live/alice/***/1.ts";
        QTest::newRow("stream path, percent-encoded")
            << "http://tv.example.com/movie/alice/s3cret%20pass/42.mp4"
            << "s3cret pass"
            << "http://tv.example.com/movie/alice/***/42.mp4";
        QTest::newRow("path unknown without the password")
            << "http://tv.example.com/live/alice/S3cret/1.ts"
            << ""
            << "http://tv.example.com/live/alice/S3cret/1.ts";
        QTest::newRow("only whole segments") << "http://tv.example.com/S3cret.ts/S3cret"
                                             << "S3cret"
                                             << "http://tv.example.com/S3cret.ts/***";
        QTest::newRow("another query name with the password")
            << "http://tv.example.com/api?user=alice&pwd=S3cret"
            << "S3cret"
            << "http://tv.example.com/api?user=alice&pwd=***";
        QTest::newRow("user information") << "https://alice:S3cret@tv.example.com/list.m3u#top"
                                          << ""
                                          << "https://alice:***@tv.example.com/list.m3u#top";
        QTest::newRow("user without password") << "https://alice@tv.example.com/"
                                               << ""
                                               << "https://alice@tv.example.com/";
        QTest::newRow("an @ in the path is no user") << "http://tv.example.com/a:b@c"
                                                     << ""
                                                     << "http://tv.example.com/a:b@c";
        QTest::newRow("nothing secret") << "http://tv.example.com/guide.xml.gz"
                                        << "S3cret"
                                        << "http://tv.example.com/guide.xml.gz";
        QTest::newRow("not an address") << "S3cret"
                                        << "S3cret"
                                        << "***";
        QTest::newRow("a path holding an address") << "/play/S3cret?from=http://tv.example.com/"
                                                   << "S3cret"
                                                   << "/play/***?from=http://tv.example.com/";
        QTest::newRow("empty") << ""
                               << "S3cret"
                               << "";
    }
    void maskCredentials() {
        QFETCH(QString, address);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QCOMPARE(jel::maskCredentials(address, password), shown);
    }

    void passwordOfAPlaylist_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("password"); // the source's own
        QTest::addColumn<QString>("repeated");
        QTest::newRow("account") << int(SourceKind::xtream) << "http://tv.example.com"
                                 << "S3cret"
                                 << "S3cret";
        QTest::newRow("export") << int(SourceKind::m3u)
                                << "http://tv.example.com/get.php?username=a&password=s3cret+pass"
                                << ""
                                << "s3cret pass";
        QTest::newRow("user information")
            << int(SourceKind::m3u) << "http://a:S3cret@tv.example.com/list.m3u"
            << ""
            << "S3cret";
        QTest::newRow("plain playlist") << int(SourceKind::m3u) << "http://tv.example.com/l.m3u"
                                        << ""
                                        << "";
    }
    void passwordOfAPlaylist() {
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        const PlaylistSource source{"N", SourceKind(kind), url, "a", password, {}};
        QCOMPARE(passwordOf(source), repeated);
    }

    void networkUri_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "" = refused
        QTest::newRow("https with blanks") << " \t https://example.com/a?b=1 \n"
                                           << "https://example.com/a?b=1";
        QTest::newRow("upper-case scheme") << "HTTP://example.com"
                                           << "http://example.com";
        QTest::newRow("port and user") << "http://u:p@example.com:8080/x"
                                       << "http://u:p@example.com:8080/x";
        QTest::newRow("ipv6 literal") << "http://[::1]:8080/x"
                                      << "http://[::1]:8080/x";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("ftp") << "ftp://example.com/list.m3u"
                             << "";
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("no host, path") << "https:///list.m3u"
                                       << "";
        QTest::newRow("no scheme") << "example.com/list.m3u"
                                   << "";
        QTest::newRow("single slash") << "http:/example.com"
                                      << "";
        QTest::newRow("space in host") << "http://exa mple.com/"
                                       << "";
        QTest::newRow("port too large") << "http://example.com:99999/"
                                        << "";
        QTest::newRow("port not a number") << "http://example.com:80a/"
                                           << "";
        QTest::newRow("bad ipv6") << "http://[zz]/"
                                  << "";
        QTest::newRow("user but no host") << "http://user@/x"
                                          << "";
    }

    void networkUri() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (!expected.isEmpty()) {
            QCOMPARE(jel::networkUri(text).toString(), expected);
            return;
        }
        try {
            (void)jel::networkUri(text);
            QFAIL("accepted");
        } catch (const FormatError &error) {
            QCOMPARE(error.message(), QStringLiteral("Use a valid HTTP or HTTPS URL."));
        }
    }

    void sortLabels() {
        QCOMPARE(label(LibrarySort::provider), QStringLiteral("Provider order"));
        QCOMPARE(label(LibrarySort::az), QString::fromUtf8("Title A\u2013Z"));
        QCOMPARE(label(LibrarySort::za), QString::fromUtf8("Title Z\u2013A"));
        QCOMPARE(label(LibrarySort::recent), QStringLiteral("Recently added"));
        QCOMPARE(label(LibrarySort::rating), QStringLiteral("Highest rated"));
        QCOMPARE(label(LibrarySort::year), QStringLiteral("Release year"));
    }

    void sortMedia_data() {
        QTest::addColumn<QList<MediaItem>>("entries");
        QTest::addColumn<LibrarySort>("sort");
        QTest::addColumn<QStringList>("expected");

        const QList<MediaItem> fruit = {item("cherry", "c"), item("apple", "a"),
                                        item("Banana", "b")};
        QTest::newRow("az ignores case")
            << fruit << LibrarySort::az << QStringList{"apple", "Banana", "cherry"};
        QTest::newRow("za") << fruit << LibrarySort::za << QStringList{"cherry", "Banana", "apple"};
        QTest::newRow("provider keeps order and repeats")
            << QList<MediaItem>{item("b", "1"), item("a", "2"), item("b", "3")}
            << LibrarySort::provider << QStringList{"b", "a", "b"};
        QTest::newRow("year, missing last, ties by name")
            << QList<MediaItem>{item("none", "n"), item("old", "o", 1999), item("Zed", "z", 2021),
                                item("alpha", "a", 2021)}
            << LibrarySort::year << QStringList{"alpha", "Zed", "old", "none"};
        QTest::newRow("recent") << QList<MediaItem>{item("a", "a", {}, 5), item("b", "b"),
                                                    item("c", "c", {}, 9)}
                                << LibrarySort::recent << QStringList{"c", "a", "b"};
        QTest::newRow("rating") << QList<MediaItem>{item("a", "a", {}, {}, 7.5), item("b", "b"),
                                                    item("c", "c", {}, {}, 8.0)}
                                << LibrarySort::rating << QStringList{"c", "a", "b"};
        // Lower-casing follows Unicode; comparison is by UTF-16 code units.
        QTest::newRow("unicode names")
            << QList<MediaItem>{item("\xC3\x89t\xC3\xA9", "1"), item("zoo", "2"),
                                item("\xC3\xA9"
                                     "cole",
                                     "3")}
            << LibrarySort::az
            << QStringList{"zoo",
                           QString::fromUtf8("\xC3\xA9"
                                             "cole"),
                           QString::fromUtf8("\xC3\x89t\xC3\xA9")};
    }

    void sortMedia() {
        QFETCH(QList<MediaItem>, entries);
        QFETCH(LibrarySort, sort);
        QFETCH(QStringList, expected);
        const QList<MediaItem> before = entries;
        QCOMPARE(names(jel::sortMedia(entries, sort)), expected);
        QVERIFY(entries == before);
    }

    void sortMediaTiesByIdText() {
        const MediaItem a = item("same", "first");
        const MediaItem b = item("Same", "second");
        const QList<MediaItem> sorted = jel::sortMedia(QList<MediaItem>{a, b}, LibrarySort::az);
        QVERIFY(sorted[0].id() < sorted[1].id());
        QCOMPARE(jel::sortMedia(QList<MediaItem>{b, a}, LibrarySort::year)[0].id(), sorted[0].id());
    }

    // The whole-catalogue orders agree with sorting directly, with repeated names in any case
    // and fields often missing.
    void sortOrdersAgreeWithSorting() {
        const QList<QByteArray> names{
            "b", "A", "a", "c", "B", "", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"};
        QList<MediaItem> entries;
        for (int i = 0; i < 300; ++i) {
            const int n = (i * 7919) % 97;
            entries.append(item(names.at(n % names.size()), QString::number(i),
                                n % 3 ? std::optional<int>(1990 + n % 5) : std::nullopt,
                                n % 4 ? std::optional<qint64>(n % 6) : std::nullopt,
                                n % 5 ? std::optional<double>((n % 3) * 2.5) : std::nullopt));
        }
        const jel::SortOrders orders = jel::sortOrders(entries);
        // A to Z is the name order itself; the others are worked out from it.
        for (const LibrarySort sort :
             {LibrarySort::za, LibrarySort::recent, LibrarySort::rating, LibrarySort::year})
            QVERIFY2(orders.of(sort) == jel::sortOrder(entries, sort), qPrintable(label(sort)));
    }

    void mediaItemFields() {
        MediaItem::Fields f;
        f.name = "Name";
        f.url = "http://x/1";
        f.logo = "http://x/l.png";
        f.seriesId = "";
        f.rating = 10.5;
        f.year = 2001;
        f.number = 7;
        const MediaItem i(f);
        QCOMPARE(i.group(), QStringLiteral("Uncategorized"));
        QCOMPARE(i.seriesId(), std::optional<QString>(QString()));
        QCOMPARE(i.streamId(), std::nullopt);
        QCOMPARE(i.rating(), std::nullopt); // outside 0–10: never stored
        QCOMPARE(i.year(), std::optional<int>(2001));
        QCOMPARE(i.number(), std::optional<int>(7));
        const MediaItem copy = i.withLogo(QStringLiteral("file:///art.png"));
        QCOMPARE(copy.logo(), QStringLiteral("file:///art.png"));
        QCOMPARE(copy.name(), i.name());
        QCOMPARE(copy.url(), i.url());
        QCOMPARE(copy.year(), i.year());
        QCOMPARE(copy.number(), i.number());
        QVERIFY(!(copy == i));
        QVERIFY(copy.withLogo(i.logo()) == i);
        f.number = 8;
        QVERIFY(!(MediaItem(f) == i));
        for (const int outside : {0, -1, maxChannelNumber + 1}) {
            f.number = outside;
            QCOMPARE(MediaItem(f).number(), std::nullopt); // never stored
        }
    }

    void playlistSourceStoredForm() {
        const PlaylistSource source{QStringLiteral("Home \"TV\""),
                                    SourceKind::xtream,
                                    QStringLiteral("http://panel.example"),
                                    QStringLiteral("me"),
                                    QStringLiteral("s3cret"),
                                    QString()};
        const QByteArray text = playlistSourcesToJson({source});
        QCOMPARE(text,
                 QByteArray("[{\"name\":\"Home "
                            "\\\"TV\\\"\",\"kind\":\"xtream\",\"url\":\"http://panel.example\","
                            "\"username\":\"me\",\"password\":\"s3cret\",\"epgUrl\":\"\"}]"));
        QCOMPARE(playlistSourcesFromJson(text), QList<PlaylistSource>{source});

        const PlaylistSource minimal =
            PlaylistSource::fromJson(json("{\"name\":\"A\",\"kind\":\"m3u\",\"url\":\"http://a/"
                                          "x.m3u\",\"password\":null,\"extra\":1}"));
        QCOMPARE(minimal.kind, SourceKind::m3u);
        QCOMPARE(minimal.username, QString());
        QCOMPARE(minimal.password, QString());
        QCOMPARE(minimal.epgUrl, QString());
    }

    void playlistSourceReadFailures_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not an object") << QByteArray("\"x\"");
        QTest::newRow("no name") << QByteArray("{\"kind\":\"m3u\",\"url\":\"u\"}");
        QTest::newRow("no url") << QByteArray("{\"name\":\"n\",\"kind\":\"m3u\"}");
        QTest::newRow("unknown kind")
            << QByteArray("{\"name\":\"n\",\"kind\":\"ftp\",\"url\":\"u\"}");
        QTest::newRow("kind in other case")
            << QByteArray("{\"name\":\"n\",\"kind\":\"M3U\",\"url\":\"u\"}");
        QTest::newRow("name not a string")
            << QByteArray("{\"name\":1,\"kind\":\"m3u\",\"url\":\"u\"}");
        QTest::newRow("username not a string")
            << QByteArray("{\"name\":\"n\",\"kind\":\"m3u\",\"url\":\"u\",\"username\":5}");
    }

    void playlistSourceReadFailures() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, PlaylistSource::fromJson(json(text)));
        QVERIFY_THROWS_EXCEPTION(FormatError, playlistSourcesFromJson("[" + text + "]"));
    }

    void playlistSourceListFailures() {
        QVERIFY_THROWS_EXCEPTION(FormatError, playlistSourcesFromJson("{}"));
        QVERIFY_THROWS_EXCEPTION(FormatError, playlistSourcesFromJson("[{"));
        QCOMPARE(playlistSourcesFromJson("[]"), QList<PlaylistSource>());
    }

    void watchProgressStoredForm() {
        const WatchProgress progress{
            754, 5400, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 45), Qt::LocalTime)};
        const QByteArray text = progress.toJson();
        QCOMPARE(
            text,
            QByteArray(
                "{\"seconds\":754,\"duration\":5400,\"watched\":\"2026-03-01T10:20:30.045\"}"));
        QCOMPARE(WatchProgress::fromJson(QJsonDocument::fromJson(text).object()), progress);
    }

    void isoLocalTextYears_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four digits") << QDate(812, 5, 6) << "0812-05-06T01:02:03.000";
        QTest::newRow("after 9999") << QDate(12345, 1, 2) << "+012345-01-02T01:02:03.000";
        QTest::newRow("before year 0") << QDate(-44, 3, 15) << "-000044-03-15T01:02:03.000";
    }

    void isoLocalTextYears() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        const QDateTime time(date, QTime(1, 2, 3), Qt::LocalTime);
        QCOMPARE(isoLocalText(time), expected);
    }

    void watchedTimesRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime local(QDate(2026, 3, 1), QTime(10, 20, 30, 45), Qt::LocalTime);
        QTest::newRow("written form") << "2026-03-01T10:20:30.045" << local;
        QTest::newRow("microseconds") << "2026-03-01T10:20:30.045678" << local;
        QTest::newRow("utc")
            << "2026-03-01T10:20:30.045Z"
            << QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 45), Qt::UTC).toLocalTime();
        QTest::newRow("offset")
            << "2026-03-01T12:20:30+02:00"
            << QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC).toLocalTime();
        QTest::newRow("date only")
            << "2026-03-01" << QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime);
    }

    void watchedTimesRead() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(parseIsoDateTime(text), std::optional<QDateTime>(expected));
    }

    void watchProgressReadFailures_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("fractional seconds") << QByteArray(
            "{\"seconds\":12.5,\"duration\":60,\"watched\":\"2026-01-01T00:00:00.000\"}");
        QTest::newRow("seconds as text") << QByteArray(
            "{\"seconds\":\"12\",\"duration\":60,\"watched\":\"2026-01-01T00:00:00.000\"}");
        QTest::newRow("no duration")
            << QByteArray("{\"seconds\":12,\"watched\":\"2026-01-01T00:00:00.000\"}");
        QTest::newRow("no watched") << QByteArray("{\"seconds\":12,\"duration\":60}");
        QTest::newRow("watched not a date")
            << QByteArray("{\"seconds\":12,\"duration\":60,\"watched\":\"yesterday\"}");
        QTest::newRow("impossible date")
            << QByteArray("{\"seconds\":12,\"duration\":60,\"watched\":\"2026-02-30T00:00:00\"}");
        QTest::newRow("watched as number")
            << QByteArray("{\"seconds\":12,\"duration\":60,\"watched\":0}");
        QTest::newRow("not an object") << QByteArray("[]");
    }

    void watchProgressReadFailures() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, WatchProgress::fromJson(json(text)));
    }
};

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
