#include "fakeprovider.h"
#include "testmedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QtEndian>

using namespace jel;
using test::TestMedia;

namespace {

// What ffprobe reads from `url`. The fake provider answers on this thread's event loop, so the
// loop keeps turning while ffprobe runs.
QJsonObject probe(const QUrl &url) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format=format_name,duration:stream=codec_type:stream_tags="
                                  "language,title"),
                   QStringLiteral("-of"), QStringLiteral("json"), url.toString()});
    if (!QTest::qWaitFor([&] { return ffprobe.state() == QProcess::NotRunning; }, 60'000)) {
        ffprobe.kill();
        ffprobe.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// Each stream as "type language title", in the file's order. MP4 gives every track a language,
// "und" when it has none, which libmpv reads as none too.
QStringList streams(const QJsonObject &probed) {
    QStringList described;
    for (const QJsonValue &stream : probed[u"streams"].toArray()) {
        const QJsonObject tags = stream[u"tags"].toObject();
        QString language = tags[u"language"].toString();
        if (language == u"und") language.clear();
        described.append(
            QStringList{stream[u"codec_type"].toString(), language, tags[u"title"].toString()}
                .join(u' ')
                .trimmed());
    }
    return described;
}

// The types of an MP4's outermost boxes, in order: each starts with its size (32 bits, big
// endian) and type.
QStringList topLevelBoxes(const QByteArray &mp4) {
    QStringList types;
    for (qsizetype at = 0; at + 8 <= mp4.size();) {
        const auto size = qFromBigEndian<quint32>(mp4.constData() + at);
        types.append(QString::fromLatin1(mp4.mid(at + 4, 4)));
        if (size < 8) break; // a box to the end of the file, or a 64-bit size: none here
        at += size;
    }
    return types;
}

} // namespace

class TestTestMedia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!test::haveFfmpeg()) QSKIP("ffmpeg is not installed (scripts/setup installs it)");
    }

    void movieIsServedWithItsTracks_data() {
        QTest::addColumn<TestMedia::Container>("container");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mp4") << TestMedia::Container::Mp4 << QStringLiteral("/movie.mp4")
                             << QByteArray("video/mp4")
                             << QStringList{"video", "audio eng", "audio fra", "subtitle eng"};
        QTest::newRow("matroska") << TestMedia::Container::Matroska << QStringLiteral("/movie.mkv")
                                  << QByteArray("video/x-matroska")
                                  << QStringList{"video", "audio eng English", "audio fra",
                                                 "subtitle eng English CC"};
    }

    void movieIsServedWithItsTracks() {
        QFETCH(TestMedia::Container, container);
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, expected);
        const QByteArray movie = TestMedia::movie(60, container);
        QVERIFY(!movie.isEmpty());
        QVERIFY2(movie.size() < 400'000, QByteArray::number(movie.size()).constData());
        // Made once, then reused: the same bytes, not a copy made again.
        QCOMPARE(TestMedia::movie(60, container).constData(), movie.constData());

        test::FakeProvider provider;
        provider.serveMedia(path, movie, contentType);
        const QJsonObject probed = probe(provider.url(path));
        QCOMPARE(streams(probed), expected);
        const double duration = probed[u"format"][u"duration"].toString().toDouble();
        QVERIFY2(qAbs(duration - 60) <= 0.2, QByteArray::number(duration).constData());
    }

    // The index comes before the media, so a player starts without reading the file's end.
    void mp4StartsFast() {
        const QStringList boxes = topLevelBoxes(TestMedia::movie());
        QVERIFY2(boxes.contains(u"mdat"), qPrintable(boxes.join(u' ')));
        QCOMPARE(boxes.mid(0, 2), (QStringList{"ftyp", "moov"}));
    }

    void channelIsTransportStream() {
        const QByteArray channel = TestMedia::channel();
        QVERIFY(!channel.isEmpty());
        QCOMPARE(channel.at(0), '\x47'); // the sync byte every TS packet starts with
        QCOMPARE(channel.size() % 188, 0);

        test::FakeProvider provider;
        provider.serveMedia(QStringLiteral("/live/1.ts"), channel);
        const QJsonObject probed = probe(provider.url(QStringLiteral("/live/1.ts")));
        QCOMPARE(probed[u"format"][u"format_name"].toString(), QStringLiteral("mpegts"));
        QCOMPARE(streams(probed), (QStringList{"video", "audio"}));
    }

    void lengthsAreKeptApart() {
        const QByteArray shorter = TestMedia::movie(3);
        const QByteArray longer = TestMedia::movie(6);
        QVERIFY(!shorter.isEmpty());
        QVERIFY(shorter.size() < longer.size());
    }
};

QTEST_GUILESS_MAIN(TestTestMedia)
#include "tst_testmedia.moc"
