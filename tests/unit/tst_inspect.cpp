/*
 * Runs the program at JEL_INSPECT as a child process and judges it by exit code, standard output
 * and standard error. Commands on local content go through inspect(), which hands the content over
 * as a temporary file. Commands that may need the fake provider use an event loop in this process,
 * since the provider answers from the same thread that waits for the child. JSON output is read
 * back with json(), and several tests write a printed item to a file and give it to a later
 * command, so the order of their runs matters.
 */
#include "compressed.h"
#include "fakeprovider.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exit code starts at -1, which no test expects, so a Run returned before the program was
// started fails its first check.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks the thread until the child ends, so it suits only commands that need nothing from this
// process. The path goes last, after the options in args.
Run inspect(const QStringList &args, const QByteArray &fileContent) {
    // Declared before the process, so it is destroyed after it: the input file stays in place for
    // as long as the child may read it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    // A short write counts as a failure too, because the child would otherwise be tested on
    // cut-off content.
    if (!file.open(QIODevice::WriteOnly) || file.write(fileContent) != fileContent.size())
        return {};
    // Flushes the buffered bytes to disk. Without it the child could find an empty or partial
    // file.
    file.close();
    QProcess process;
    process.start(QStringLiteral(JEL_INSPECT), QStringList(args) << path);
    // Waits up to 60 seconds without running an event loop, which is why a FakeProvider in this
    // thread could not answer here.
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs jel-inspect while this test's event loop keeps the fake provider answering.
Run inspectOnline(const QStringList &args, const QByteArray &input = {}) {
    // The same steps as inspect(), except that waiting happens in loop.exec(), where the
    // provider's sockets are served as well. The input is sent to the child's standard input.
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(JEL_INSPECT), args);
    process.write(input);
    // Marks the end of the input once the written bytes are through. A child that reads standard
    // input to its end would otherwise wait for more while this loop waits for the child.
    process.closeWriteChannel();
    loop.exec();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The file goes when dir does, so the caller keeps dir alive until the last command that reads the
// path has ended.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    return path;
}

// Text that is not valid JSON, or whose root is not an object, gives an empty object. Lookups in
// it yield undefined values, so the comparisons that follow fail instead of reading something half
// parsed.
QJsonObject json(const QByteArray &out) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one it is named after. The children are new for each test, but the
// environment is shared: what one slot sets with qputenv stays set for the slots after it.
class TestInspect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One entry with awkward input: a byte order mark before the header, a space inside the
    // channel number, and a lone 0xE9 byte that is not valid UTF-8. None of them may stop the
    // entry from being read.
    void playlistAsJson() {
        const Run run =
            inspect({"m3u", "--json"},
                    "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://g/e.xml\"\n"
                    "#EXTINF:-1 tvg-id=\"c1\" tvg-chno=\" 5\" tvg-logo=\"http://l/1.png\" "
                    "group-title=\"Films\",Caf\xE9\n"
                    "#EXTVLCOPT:http-referrer=http://r/\n#EXTVLCOPT:http-user-agent=UA\n"
                    "http://a/1.mkv\n");
        QCOMPARE(run.exitCode, 0);
        const QJsonObject root = json(run.out);
        QCOMPARE(root.value("guideUrl").toString(), QStringLiteral("http://g/e.xml"));
        const QJsonArray items = root.value("items").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items[0].toObject();
        // The fifteen keys are the six nulls checked next plus the nine values compared after
        // them. A new field in the output means changing this count.
        QCOMPARE(item.keys().size(), 15);
        // isNull() is false for a key that is not there, as QJsonObject::value() then gives
        // undefined. So these fields must be printed as an explicit null and not left out.
        for (const char *absent : {"seriesId", "streamId", "added", "year", "rating", "catchup"})
            QVERIFY(item.value(absent).isNull());
        // Only the length of the id is fixed here, not its content.
        QCOMPARE(item.value("id").toString().size(), 64);
        QCOMPARE(item.value("name").toString(),
                 QString::fromUtf8("Caf\xEF\xBF\xBD")); // malformed byte replaced
        QCOMPARE(item.value("url").toString(), QStringLiteral("http://a/1.mkv"));
        // The entry states no kind, so it has to be derived from the rest, such as the .mkv ending
        // of the address or the group.
        QCOMPARE(item.value("kind").toString(), QStringLiteral("movie"));
        QCOMPARE(item.value("group").toString(), QStringLiteral("Films"));
        QCOMPARE(item.value("logo").toString(), QStringLiteral("http://l/1.png"));
        QCOMPARE(item.value("epgId").toString(), QStringLiteral("c1"));
        // The attribute was " 5": the space is dropped and the value printed as a JSON number.
        QCOMPARE(item.value("number").toInteger(), 5);
        QCOMPARE(item.value("headers").toObject().value("Referer").toString(),
                 QStringLiteral("http://r/"));
        // Headers keep their insertion order in the text.
        QVERIFY(run.out.indexOf("\"Referer\"") < run.out.indexOf("\"User-Agent\""));
    }

    // Each row is an input that opens and reads normally but cannot be used, with the sentence the
    // user is to see.
    void failuresAsJson_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sentence"); // "" = any
        // A stream manifest begins with the same #EXTM3U line as a channel playlist, so the second
        // tag is what has to give it away.
        QTest::newRow("manifest")
            << "m3u" << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:4\n")
            << "This is a video stream manifest. Add a channel playlist instead.";
        // A header with no entries is a failure with its own sentence, not a success with an empty
        // list.
        QTest::newRow("no channels") << "m3u" << QByteArray("#EXTM3U\n")
                                     << "No playable channels were found in this playlist.";
        // Apart from the DOCTYPE this is a well-formed, empty guide, so the declaration alone
        // causes the refusal.
        QTest::newRow("doctype") << "xmltv" << QByteArray("<!DOCTYPE tv><tv/>")
                                 << "This guide contains unsupported XML declarations.";
        // The tv element is never closed. The wording is left open, and the test asks only for an
        // error.
        QTest::newRow("malformed") << "xmltv" << QByteArray("<tv>") << "";
    }

    // With --json a failure is still JSON on standard output, together with exit code 1.
    void failuresAsJson() {
        QFETCH(QString, format);
        QFETCH(QByteArray, content);
        QFETCH(QString, sentence);
        const Run run = inspect({format, "--json"}, content);
        QCOMPARE(run.exitCode, 1);
        const QJsonObject root = json(run.out);
        // Comparing the whole key list also shows that no partial items or programmes are printed
        // beside the error.
        QCOMPARE(root.keys(), QStringList{"error"});
        if (!sentence.isEmpty()) QCOMPARE(root.value("error").toString(), sentence);
    }

    // Covers the two conversions a guide needs: times with an offset become Unix seconds in UTC,
    // and XML entities become plain characters.
    void guideAsJson() {
        const Run run =
            inspect({"xmltv", "--json"},
                    "<tv><programme start=\"20260101000000 +0100\" stop=\"20260101010000 +0100\" "
                    "channel=\"one.tv\"><title>A &amp; B</title></programme></tv>");
        QCOMPARE(run.exitCode, 0);
        const QJsonArray programmes = json(run.out).value("programmes").toArray();
        QCOMPARE(programmes.size(), 1);
        const QJsonObject p = programmes[0].toObject();
        QCOMPARE(p.value("channel").toString(), QStringLiteral("one.tv"));
        QCOMPARE(p.value("title").toString(), QStringLiteral("A & B"));
        // Midnight on 1 January 2026 at +0100 is 23:00 UTC the day before: 1767225600 - 3600 =
        // 1767222000. The stop, one hour later, falls on midnight UTC.
        QCOMPARE(p.value("start").toInteger(), 1767222000);
        QCOMPARE(p.value("stop").toInteger(), 1767225600);
    }

    void guideFromTheNetwork() {
        jel::test::FakeProvider provider;
        jel::test::Response response;
        // These times carry no offset, unlike those in guideAsJson(), so the default zone is
        // tested as well.
        response.body = "<tv><programme start=\"20260101000000\" stop=\"20260101010000\" "
                        "channel=\"c\"><title>T</title></programme></tv>";
        provider.route(QStringLiteral("/xmltv.php"), response);
        // The provider answers from this test's event loop, so the program is awaited there.
        QProcess process;
        QEventLoop loop;
        // The connection outlives the first run, so the same process and loop serve the second run
        // below without connecting again.
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(JEL_INSPECT),
                      {QStringLiteral("guide"),
                       provider.url(QStringLiteral("/xmltv.php")).toString(),
                       QStringLiteral("--json")});
        loop.exec();
        QCOMPARE(process.exitCode(), 0);
        const QJsonArray programmes =
            json(process.readAllStandardOutput()).value("programmes").toArray();
        QCOMPARE(programmes.size(), 1);
        // Without an offset the time counts as UTC: 2026-01-01 00:00 is 1767225600, an hour later
        // than the same digits at +0100.
        QCOMPARE(programmes[0].toObject().value("start").toInteger(), 1767225600);

        // No route was set for /missing, so this address gives the failing case. The first run has
        // ended and its output has been read, so the process can be started again.
        process.start(QStringLiteral(JEL_INSPECT),
                      QStringList{QStringLiteral("guide"),
                                  provider.url(QStringLiteral("/missing")).toString(),
                                  QStringLiteral("--json")});
        loop.exec();
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(json(process.readAllStandardOutput()).value("error").toString(),
                 QStringLiteral("The provider is unavailable. Try again later."));
    }

    // --guide fetches every guide the playlist lists, compressed or not, as the player does,
    // and reports each and the merged totals.
    void loadWithItsGuides() {
        jel::test::FakeProvider provider;
        // Programme i runs from 00:00 to 01:00 on day i + 1, so those of one guide never overlap.
        // For two programmes the starts are 20260101000000 and 20260102000000. The day is a single
        // digit after a fixed 0, which limits a guide to nine programmes.
        const auto guide = [](const QByteArray &channel, int programmes) {
            QByteArray xml = "<tv>";
            for (int i = 0; i < programmes; ++i)
                xml += "<programme start=\"2026010" + QByteArray::number(i + 1) +
                       "000000\" stop=\"2026010" + QByteArray::number(i + 1) +
                       "010000\" channel=\"" + channel + "\"><title>T</title></programme>";
            return xml + "</tv>";
        };
        jel::test::Response first;
        // Served compressed, while the second guide is plain XML, so that one load has to cope
        // with both.
        first.body = jel::test::gzipped(guide("a", 2));
        provider.route(QStringLiteral("/a.xml.gz"), first);
        jel::test::Response second;
        second.body = guide("b", 3);
        provider.route(QStringLiteral("/b.xml"), second);
        jel::test::Response playlist;
        // The header lists three guides separated by commas, one of them followed by a space. The
        // middle one has no route, which shows whether a failed guide keeps the next from being
        // fetched.
        playlist.body = "#EXTM3U x-tvg-url=\"" + provider.base().toUtf8() + "/a.xml.gz, " +
                        provider.base().toUtf8() + "/missing.xml.gz," + provider.base().toUtf8() +
                        "/b.xml\"\n#EXTINF:-1 tvg-id=\"a\",A\n" + provider.base().toUtf8() +
                        "/a.ts\n";
        provider.route(QStringLiteral("/list.m3u"), playlist);
        const Run run =
            inspectOnline({"load", "m3u", provider.base() + "/list.m3u", "--guide", "--json"});
        // A guide that fails does not fail the command: the playlist was read, so the exit code
        // stays 0.
        QCOMPARE(run.exitCode, 0);
        const QJsonObject read = json(run.out);
        QCOMPARE(read.value("items").toArray().size(), 1);
        const QJsonArray guides = read.value("guides").toArray();
        // There is one entry per listed address, in the playlist's order, and the failed one keeps
        // its place with an error in it.
        QCOMPARE(guides.size(), 3);
        QCOMPARE(guides[0].toObject().value("programmes").toInteger(), 2);
        QCOMPARE(guides[0].toObject().value("channels").toInteger(), 1);
        QCOMPARE(guides[1].toObject().value("error").toString(),
                 QStringLiteral("The provider is unavailable. Try again later."));
        QCOMPARE(guides[2].toObject().value("url").toString(), provider.base() + "/b.xml");
        QCOMPARE(guides[2].toObject().value("programmes").toInteger(), 3);
        // The totals are 2 + 3 programmes and the channels a and b. The playlist has an entry for
        // a alone, so channels without an entry count too.
        QCOMPARE(read.value("programmes").toInteger(), 5);
        QCOMPARE(read.value("channels").toInteger(), 2);

        const Run text = inspectOnline({"load", "m3u", provider.base() + "/list.m3u", "--guide"});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.contains("Guides merged: 5 programmes, 2 channels"));
    }

    // Takes one account through load, episodes and details. Items printed by a load are written to
    // files and passed on, so the printed form must hold all that the later commands need.
    void providerCommands() {
        jel::test::FakeProvider provider;
        jel::test::FakeAccount account;
        // The space makes the password differ from its encoded form in an address, so a missing
        // encoding step would show.
        account.password = QStringLiteral("s3cret pass");
        // Answers are stored by the action asked for, with the id after a colon where the request
        // concerns one item. The rating, year and added time are strings here, yet are expected as
        // numbers in the output.
        account.answers.insert(
            QStringLiteral("get_vod_streams"),
            jel::test::FakeAccount::json("[{\"stream_id\":42,\"name\":\"Heat\",\"rating\":\"7.5\","
                                         "\"year\":\"1995\",\"added\":\"17\"}]"));
        account.answers.insert(
            QStringLiteral("get_series"),
            jel::test::FakeAccount::json("[{\"series_id\":7,\"name\":\"The Wire\"}]"));
        account.answers.insert(
            QStringLiteral("get_series_info:7"),
            jel::test::FakeAccount::json(
                "{\"episodes\":{\"1\":[{\"id\":\"70\",\"episode_num\":1,\"title\":\"Pilot\"}]}}"));
        account.answers.insert(QStringLiteral("get_vod_info:42"),
                               jel::test::FakeAccount::json(
                                   "{\"info\":{\"plot\":\"A heist.\",\"duration_secs\":600}}"));
        provider.serveAccount(account);

        // Inline, with the password on standard input.
        const Run inline_ =
            inspectOnline({"load", "xtream", provider.base(), "user", "--json"}, "s3cret pass\n");
        QCOMPARE(inline_.exitCode, 0);
        const QJsonArray items = json(inline_.out).value("items").toArray();
        // The movie comes first and the series second. The indexes 0 and 1 used below rely on that
        // order.
        QCOMPARE(items.size(), 2);
        const QJsonObject heat = items[0].toObject();
        QCOMPARE(heat.value("streamId").toString(), QStringLiteral("42"));
        // A movie has a streamId and no seriesId. The missing fields are explicit nulls, as in
        // playlistAsJson().
        QVERIFY(heat.value("seriesId").isNull());
        QVERIFY(heat.value("number").isNull());
        QCOMPARE(heat.value("rating").toDouble(), 7.5);
        QCOMPARE(heat.value("year").toInteger(), 1995);
        QCOMPARE(heat.value("added").toInteger(), 17);
        // The provider's answer names no file extension, so the address ends in .mp4. The
        // password's part of the path is replaced by three asterisks.
        QCOMPARE(heat.value("url").toString(),
                 provider.base() + QStringLiteral("/movie/user/***/42.mp4"));
        QCOMPARE(json(inline_.out).value("guideUrl").toString(),
                 provider.base() + QStringLiteral("/xmltv.php?username=user&password=***"));

        // The same account from a stored source, then its series and movie.
        QTemporaryDir dir;
        const QString source = writeFile(
            dir, QStringLiteral("source.json"),
            "{\"name\":\"Mine\",\"kind\":\"xtream\",\"url\":\"" + provider.base().toUtf8() +
                "\",\"username\":\"user\",\"password\":\"s3cret pass\",\"epgUrl\":\"\"}");
        const Run stored = inspectOnline({"load", source, "--json"});
        // Nothing is typed this time, as the password comes from the file. The raw bytes are
        // compared, so the ids, the order and the formatting have to match the inline run exactly.
        QCOMPARE(stored.out, inline_.out);
        // Cuts the series out of the printed items and saves it by itself, which is the form the
        // episodes command reads.
        const QString series = writeFile(
            dir, QStringLiteral("series.json"),
            QJsonDocument(json(stored.out).value("items").toArray()[1].toObject()).toJson());
        const Run episodes = inspectOnline({"episodes", source, series, "--json"});
        QCOMPARE(episodes.exitCode, 0);
        const QJsonObject pilot = json(episodes.out).value("items").toArray()[0].toObject();
        // Episodes are printed in a shorter form of five keys, without the nulls of a full item.
        // QJsonObject sorts its keys, hence the alphabetical list.
        QCOMPARE(pilot.keys(), (QStringList{"group", "id", "logo", "name", "url"}));
        // The name is put together from the season, which is the key "1" in the answer, the
        // episode_num and the title.
        QCOMPARE(pilot.value("name").toString(),
                 QString::fromUtf8("S1 \xC2\xB7 E1 \xE2\x80\x94 Pilot"));
        const QString movie =
            writeFile(dir, QStringLiteral("movie.json"), QJsonDocument(heat).toJson());
        const Run details = inspectOnline({"details", source, movie, "--json"});
        QCOMPARE(details.exitCode, 0);
        const QJsonObject read = json(details.out);
        QCOMPARE(read.value("plot").toString(), QStringLiteral("A heist."));
        // The answer gives duration_secs 600, and 600 / 60 = 10 minutes.
        QCOMPARE(read.value("runtime").toString(), QStringLiteral("10 min"));
        QCOMPARE(read.value("year").toInteger(), 1995); // the item's
        // The details answer holds no rating either, so this one comes from the movie file as
        // well.
        QCOMPARE(read.value("rating").toDouble(), 7.5);

        // A wrong password is the provider's refusal, as the player would show it.
        const Run refused =
            inspectOnline({"load", "xtream", provider.base(), "user", "--json"}, "wrong\n");
        // Being refused is an ordinary failure with exit code 1 and a sentence in the JSON, like
        // an unreachable provider.
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(json(refused.out).value("error").toString(),
                 QStringLiteral("The provider rejected these account details."));
    }

    // The password typed on standard input, or kept in the keyring, never reaches the output:
    // not in the addresses of the guide or of the player API, nor in the streams' paths.
    void passwordsAreNeverPrinted() {
        // Child processes inherit the environment, so this has to come before the first run. The
        // add-source and saved commands are separate processes and must all see the same profile.
        qputenv("JEL_PROFILE", "inspect-test");
        jel::test::FakeProvider provider;
        const QByteArray base = provider.base().toUtf8();
        jel::test::FakeAccount account;
        account.password = QStringLiteral("S3cret Pass");
        account.answers.insert(
            QStringLiteral("get_vod_streams"),
            jel::test::FakeAccount::json("[{\"stream_id\":42,\"name\":\"Heat\"}]"));
        account.answers.insert(QStringLiteral("get_vod_info:42"),
                               jel::test::FakeAccount::json("{\"info\":{\"plot\":\"A heist.\"}}"));
        // The account's M3U export, whose stream lines repeat the password.
        account.playlist.body =
            "#EXTM3U\n#EXTINF:-1,Heat\n" + base + "/movie/user/S3cret%20Pass/42.mp4\n";
        provider.serveAccount(account);
        QTemporaryDir dir;
        const QString accountFile =
            writeFile(dir, QStringLiteral("account.json"),
                      "{\"name\":\"Account\",\"kind\":\"xtream\",\"url\":\"" + base +
                          "\",\"username\":\"user\",\"password\":\"S3cret Pass\",\"epgUrl\":\"\"}");
        // Here the password sits inside the address, with the space written as a plus sign, and
        // the password field is empty. Masking therefore has to look into the address itself.
        const QString exportFile = writeFile(
            dir, QStringLiteral("export.json"),
            "{\"name\":\"Export\",\"kind\":\"m3u\",\"url\":\"" + base +
                "/get.php?username=user&password=S3cret+Pass&type=m3u\",\"username\":\"\","
                "\"password\":\"\",\"epgUrl\":\"\"}");

        const QByteArray typed = "S3cret Pass\n";
        // These runs cover text and JSON, with and without guides, for both sources. The two
        // add-source runs must come before saved, which lists what they stored.
        const Run text = inspectOnline({"load", "xtream", provider.base(), "user"}, typed);
        const Run guides =
            inspectOnline({"load", "xtream", provider.base(), "user", "--guide"}, typed);
        const Run asJson =
            inspectOnline({"load", "xtream", provider.base(), "user", "--guide", "--json"}, typed);
        const Run exported = inspectOnline({"load", exportFile, "--json"});
        const Run added = inspectOnline({"add-source", accountFile});
        const Run addedExport = inspectOnline({"add-source", exportFile});
        const Run saved = inspectOnline({"saved"});
        // Success is checked first, since a command that failed early might print no address at
        // all and pass the search for nothing. Both output channels are searched, as messages can
        // carry addresses too.
        for (const Run *run : {&text, &guides, &asJson, &exported, &added, &addedExport, &saved}) {
            QCOMPARE(run->exitCode, 0);
            // "S3cret Pass", "S3cret+Pass" and "S3cret%20Pass" alike.
            QVERIFY2(!run->out.contains("S3cret"), run->out.constData());
            QVERIFY2(!run->err.contains("S3cret"), run->err.constData());
        }

        // What shows instead still tells the addresses apart.
        QVERIFY(text.out.contains("Guide: " + base + "/xmltv.php?username=user&password=***\n"));
        // The mask replaces just the password's value. The user name and the other parameters stay
        // readable.
        QVERIFY(guides.out.contains("Guide " + base + "/xmltv.php?username=user&password=***:"));
        QVERIFY(saved.out.contains("  Account  " + base));
        QVERIFY(saved.out.contains("  Export  " + base +
                                   "/get.php?username=user&password=***&type=m3u"));
        const QJsonObject heat = json(exported.out).value("items").toArray()[0].toObject();
        QCOMPARE(heat.value("url").toString(), provider.base() + "/movie/user/***/42.mp4");

        // An item of the export, printed masked, is still known for the account's movie.
        const QString item =
            writeFile(dir, QStringLiteral("heat.json"), QJsonDocument(heat).toJson());
        // The plot is found only in the account's get_vod_info answer for 42. Getting it means the
        // account was worked out from the export's address and the movie recognised although its
        // printed address is masked.
        const Run details = inspectOnline({"details", exportFile, item, "--json"});
        QCOMPARE(details.exitCode, 0);
        QCOMPARE(json(details.out).value("plot").toString(), QStringLiteral("A heist."));
    }

    // An entry's archive, printed with the server's zone, read back from the item and made into
    // the address of a programme.
    void catchupOfAPlaylist() {
        QTemporaryDir dir;
        // The header sets the kind and the number of days for the whole list, while the entry adds
        // its own source and correction. The printed archive has to combine the two.
        const QString playlist =
            writeFile(dir, QStringLiteral("list.m3u"),
                      "#EXTM3U catchup=\"default\" catchup-days=\"7\"\n"
                      "#EXTINF:-1 catchup-source=\"http://a/{utc}-{utcend}/{offset:60}\" "
                      "catchup-correction=\"1.5\",One\nhttp://a/1.ts\n");
        const Run load = inspectOnline({"m3u", playlist, "--json"});
        QCOMPARE(load.exitCode, 0);
        const QJsonObject item = json(load.out).value("items").toArray()[0].toObject();
        const QJsonObject catchup = item.value("catchup").toObject();
        // The archive is printed with all five keys, the zone among them, because the catchup
        // command below gets nothing but this item and the source.
        QCOMPARE(catchup.keys(), (QStringList{"correction", "days", "kind", "source", "zone"}));
        QCOMPARE(catchup.value("kind").toString(), QStringLiteral("default"));
        QCOMPARE(catchup.value("days").toInteger(), 7);
        QCOMPARE(catchup.value("source").toString(),
                 QStringLiteral("http://a/{utc}-{utcend}/{offset:60}"));
        QCOMPARE(catchup.value("correction").toDouble(), 1.5);
        QCOMPARE(catchup.value("zone").toString(), QStringLiteral("UTC"));

        // This test starts no provider, so the archive address has to come from the two files and
        // the times alone.
        const QString source = writeFile(dir, QStringLiteral("source.json"),
                                         "{\"name\":\"List\",\"kind\":\"m3u\",\"url\":"
                                         "\"http://127.0.0.1:9/list.m3u\"}");
        const QString itemFile =
            writeFile(dir, QStringLiteral("item.json"), QJsonDocument(item).toJson());
        // 2026-01-10 12:00 to 13:00 UTC, an hour and a half after it ended.
        const QStringList times = {"1768046400", "2026-01-10T14:00:00+01:00", "--now",
                                   "2026-01-10T14:30:00Z"};
        // The times are given once as Unix seconds and once as a date with an offset. Passing
        // --now fixes the clock, without which the result would depend on the day the test runs.
        const Run text = inspectOnline(QStringList{"catchup", source, itemFile} + times);
        QCOMPARE(text.exitCode, 0);
        // The correction of 1.5 hours adds 5400 seconds to both ends: 1768046400 becomes
        // 1768051800 and 1768050000 becomes 1768055400. The offset counts from the shifted start
        // to --now, 1768055400 - 1768051800 = 3600 seconds, and {offset:60} divides that by 60.
        QCOMPARE(text.out, "Address: http://a/1768051800-1768055400/60\n");
        const Run asJson =
            inspectOnline(QStringList{"catchup", source, itemFile, "--json"} + times);
        QCOMPARE(asJson.exitCode, 0);
        QCOMPARE(json(asJson.out).value("url").toString(),
                 QStringLiteral("http://a/1768051800-1768055400/60"));

        // Not yet started.
        const Run early = inspectOnline({"catchup", source, itemFile, "1768046400", "1768050000",
                                         "--now", "1768046000", "--json"});
        // The clock is set to 1768046000, 400 seconds before the start.
        QCOMPARE(early.exitCode, 1);
        QCOMPARE(json(early.out).value("error").toString(),
                 QStringLiteral("This programme is not available to watch again."));
        const Run plain =
            inspectOnline({"catchup", source, itemFile, "1768046400", "1768050000", "--now", "0"});
        QCOMPARE(plain.exitCode, 1);
        // Without --json the sentence goes to standard error as plain text instead of into an
        // error object on standard output.
        QCOMPARE(plain.err, "This programme is not available to watch again.\n");
        // A time that cannot be read gives exit code 2, which keeps wrong arguments apart from a
        // request that was understood but failed, which gives 1.
        QCOMPARE(inspectOnline({"catchup", source, itemFile, "1768046400", "tomorrow"}).exitCode,
                 2);
    }

    // An account's channel: the address carries the password typed on standard input, in the
    // server's zone.
    void catchupOfAnAccount() {
        jel::test::FakeProvider provider;
        jel::test::FakeAccount account;
        account.password = QStringLiteral("S3cret Pass");
        // The zone in this answer is the one place where Berlin enters the test, so finding it in
        // the item shows that it came from the server.
        account.answers[QString()] = jel::test::FakeAccount::json(
            R"({"user_info":{"auth":1,"status":"Active"},"server_info":{"timezone":"Europe/Berlin"}})");
        // The archive flag is a string and its length in days a number, and both have to be
        // understood. The stream has no name and must still be listed.
        account.answers.insert(
            QStringLiteral("get_live_streams"),
            jel::test::FakeAccount::json(
                R"([{"stream_id":5,"tv_archive":"1","tv_archive_duration":2}])"));
        provider.serveAccount(account);
        const Run load =
            inspectOnline({"load", "xtream", provider.base(), "user", "--json"}, "S3cret Pass\n");
        QCOMPARE(load.exitCode, 0);
        QVERIFY2(!load.out.contains("S3cret"), load.out.constData());
        const QJsonObject item = json(load.out).value("items").toArray()[0].toObject();
        QCOMPARE(item.value("url").toString(), provider.base() + "/live/user/***/5.ts");
        const QJsonObject catchup = item.value("catchup").toObject();
        QCOMPARE(catchup.value("kind").toString(), QStringLiteral("xc"));
        QCOMPARE(catchup.value("days").toInteger(), 2);
        // An account's channel has no address template and no correction. The printed source is
        // empty, and the address is built from the account, the zone and the stream's number.
        QCOMPARE(catchup.value("source").toString(), QString());
        QCOMPARE(catchup.value("correction").toDouble(), 0.0);
        QCOMPARE(catchup.value("zone").toString(), QStringLiteral("Europe/Berlin"));

        QTemporaryDir dir;
        // The stored password is empty, so the catchup command has to take it from standard input.
        const QString source = writeFile(
            dir, QStringLiteral("source.json"),
            "{\"name\":\"Mine\",\"kind\":\"xtream\",\"url\":\"" + provider.base().toUtf8() +
                "\",\"username\":\"user\",\"password\":\"\",\"epgUrl\":\"\"}");
        const QString itemFile =
            writeFile(dir, QStringLiteral("item.json"), QJsonDocument(item).toJson());
        // 29 March 2026 01:30 to 02:15 UTC: 03:30 in Berlin.
        const Run run = inspectOnline({"catchup", source, itemFile, "1774747800", "1774750500",
                                       "--now", "1774760000", "--json"},
                                      "S3cret Pass\n");
        QCOMPARE(run.exitCode, 0);
        // The length is 1774750500 - 1774747800 = 2700 seconds, or 45 minutes. Berlin moves to
        // summer time at 01:00 UTC that day, so 01:30 UTC is 03:30 there, where the winter offset
        // would give 02:30. The password stands here in full, percent-encoded, because a masked
        // address could not be played.
        QCOMPARE(json(run.out).value("url").toString(),
                 provider.base() + "/timeshift/user/S3cret%20Pass/45/2026-03-29:03-30/5.ts");
    }

    void summary() {
        // Bare addresses with neither a header nor #EXTINF lines still count as entries, and their
        // kind has to come from the address.
        const Run run = inspect({"m3u"}, "http://a/live/1.ts\nhttp://a/movie/2.mkv\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Items: 2 (live 1, movie 1, series 0)"), run.out.constData());
        // Only the label is checked, as the amount differs from run to run.
        QVERIFY(run.out.contains("Peak memory:"));
    }
};

// Creates a QCoreApplication, which the event loops and QProcess signals need, and asks for no
// display.
QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
