#include "fakeprovider.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
};

Run inspect(const QStringList &args, const QByteArray &fileContent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileContent) != fileContent.size())
        return {};
    file.close();
    QProcess process;
    process.start(QStringLiteral(JEL_INSPECT), QStringList(args) << path);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput()};
}

QJsonObject json(const QByteArray &out) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

} // namespace

class TestInspect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playlistAsJson() {
        const Run run = inspect(
            {"m3u", "--json"},
            "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://g/e.xml\"\n"
            "#EXTINF:-1 tvg-id=\"c1\" tvg-logo=\"http://l/1.png\" group-title=\"Films\",Caf\xE9\n"
            "#EXTVLCOPT:http-referrer=http://r/\n#EXTVLCOPT:http-user-agent=UA\n"
            "http://a/1.mkv\n");
        QCOMPARE(run.exitCode, 0);
        const QJsonObject root = json(run.out);
        QCOMPARE(root.value("guideUrl").toString(), QStringLiteral("http://g/e.xml"));
        const QJsonArray items = root.value("items").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items[0].toObject();
        QCOMPARE(item.keys().size(), 8);
        QCOMPARE(item.value("id").toString().size(), 64);
        QCOMPARE(item.value("name").toString(),
                 QString::fromUtf8("Caf\xEF\xBF\xBD")); // malformed byte replaced
        QCOMPARE(item.value("url").toString(), QStringLiteral("http://a/1.mkv"));
        QCOMPARE(item.value("kind").toString(), QStringLiteral("movie"));
        QCOMPARE(item.value("group").toString(), QStringLiteral("Films"));
        QCOMPARE(item.value("logo").toString(), QStringLiteral("http://l/1.png"));
        QCOMPARE(item.value("epgId").toString(), QStringLiteral("c1"));
        QCOMPARE(item.value("headers").toObject().value("Referer").toString(),
                 QStringLiteral("http://r/"));
        // Headers keep their insertion order in the text.
        QVERIFY(run.out.indexOf("\"Referer\"") < run.out.indexOf("\"User-Agent\""));
    }

    void failuresAsJson_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sentence"); // "" = any
        QTest::newRow("manifest")
            << "m3u" << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:4\n")
            << "This is a video stream manifest. Add a channel playlist instead.";
        QTest::newRow("no channels") << "m3u" << QByteArray("#EXTM3U\n")
                                     << "No playable channels were found in this playlist.";
        QTest::newRow("doctype") << "xmltv" << QByteArray("<!DOCTYPE tv><tv/>")
                                 << "This guide contains unsupported XML declarations.";
        QTest::newRow("malformed") << "xmltv" << QByteArray("<tv>") << "";
    }

    void failuresAsJson() {
        QFETCH(QString, format);
        QFETCH(QByteArray, content);
        QFETCH(QString, sentence);
        const Run run = inspect({format, "--json"}, content);
        QCOMPARE(run.exitCode, 1);
        const QJsonObject root = json(run.out);
        QCOMPARE(root.keys(), QStringList{"error"});
        if (!sentence.isEmpty()) QCOMPARE(root.value("error").toString(), sentence);
    }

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
        QCOMPARE(p.value("start").toInteger(), 1767222000);
        QCOMPARE(p.value("stop").toInteger(), 1767225600);
    }

    void guideFromTheNetwork() {
        jel::test::FakeProvider provider;
        jel::test::Response response;
        response.body = "<tv><programme start=\"20260101000000\" stop=\"20260101010000\" "
                        "channel=\"c\"><title>T</title></programme></tv>";
        provider.route(QStringLiteral("/xmltv.php"), response);
        // The provider answers from this test's event loop, so the program is awaited there.
        QProcess process;
        QEventLoop loop;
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
        QCOMPARE(programmes[0].toObject().value("start").toInteger(), 1767225600);

        process.start(QStringLiteral(JEL_INSPECT),
                      QStringList{QStringLiteral("guide"),
                                  provider.url(QStringLiteral("/missing")).toString(),
                                  QStringLiteral("--json")});
        loop.exec();
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(json(process.readAllStandardOutput()).value("error").toString(),
                 QStringLiteral("The provider is unavailable. Try again later."));
    }

    void summary() {
        const Run run = inspect({"m3u"}, "http://a/live/1.ts\nhttp://a/movie/2.mkv\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Items: 2 (live 1, movie 1, series 0)"), run.out.constData());
        QVERIFY(run.out.contains("Peak memory:"));
    }
};

QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
