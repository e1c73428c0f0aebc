/*
 * Checks the address that catchupAddress builds for watching a past programme again, and the cases
 * where it refuses. A table gives each case a channel, the server's time zone, the programme's
 * start and stop, the moment of asking and the expected address. Qt Test fills that table first
 * and then runs the check once for each row. A separate test covers the programme id, which the
 * table rows leave empty.
 */
#include "models/errors.h"
#include "services/catchupaddress.h"

#include <QTest>

using namespace jel;

namespace {

const QString refused = QStringLiteral("This programme is not available to watch again.");

// 2026-01-10 12:00:00 UTC, an hour long, seen two hours and 30 seconds after it began.
constexpr qint64 start = 1'768'046'400;
constexpr qint64 stop = start + 3600;
// The programme ended 3630 seconds earlier. The odd 30 seconds make rounding visible: 7230 / 60 is
// 120.5, and the rows expect 120.
constexpr qint64 now = start + 7230;

// The correction is in minutes. The UTF-8 bytes sit in named locals so that they live until the
// item is built, even if Fields only refers to them.
MediaItem channel(CatchupKind kind, const QString &live, const QString &source = {}, int days = 3,
                  int correction = 0) {
    const QByteArray url = live.toUtf8();
    const QByteArray sourceText = source.toUtf8();
    MediaItem::Fields fields;
    fields.name = "Channel";
    fields.url = url;
    fields.catchupKind = kind;
    fields.catchupDays = days;
    fields.catchupSource = sourceText;
    fields.catchupCorrection = correction;
    return MediaItem(fields);
}

} // namespace

class TestCatchup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addresses_data() {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("address"); // "" = refused
        const QString live = QStringLiteral("http://h:8080/live/u/p/12.ts");
        const auto row = [](const char *name, const MediaItem &item, const QString &address,
                            qint64 from = start, qint64 to = stop, qint64 at = now,
                            const QByteArray &zone = "UTC") {
            // The values must go in the order of the addColumn calls, which differs from the order
            // of this lambda's parameters.
            QTest::newRow(name) << item << zone << from << to << at << address;
        };
        const auto fullAddress = [&](const QString &source, int correction = 0) {
            return channel(CatchupKind::fullAddress, live, source, 3, correction);
        };

        row("both families",
            fullAddress("http://a/{utc}/{utcend}/{lutc}/{duration}?s=${start}&e=${end}&n=${now}"
                        "&t=${timestamp}&d=${duration}&o=${offset}&again={utc}"),
            "http://a/1768046400/1768050000/1768053630/3600?s=1768046400&e=1768050000"
            "&n=1768053630&t=1768053630&d=3600&o=7230&again=1768046400");
        // The id is empty here, so its placeholder vanishes and the address ends in a slash.
        row("divided, written out",
            fullAddress("http://a/{duration:60}/{offset:60}/{Y}-{m}-{d}/{H}{M}{S}/"
                        "{utc:Y-m-d H:M:S}/{utcend:YmdHMS}/{catchup-id}"),
            "http://a/60/120/2026-01-10/120000/2026-01-10 12:00:00/20260110130000/");
        // A divisor of 0 or one that is no number leaves the placeholder as written. In {{utc}
        // only the inner part is replaced, and an unclosed brace stays.
        row("unknown placeholders kept",
            fullAddress("http://a/{foo}/${bar}/{duration:0}/{offset:x}/{{utc}/{utc"),
            "http://a/{foo}/${bar}/{duration:0}/{offset:x}/{1768046400/{utc");
        // 90 minutes add 5400 seconds to both start and stop. The offset shrinks to 7230 - 5400 =
        // 1830 seconds, which gives 30 whole minutes.
        row("correction +1.5 h", fullAddress("http://a/{utc}/{utcend}/{offset:60}/{H}{M}", 90),
            "http://a/1768051800/1768055400/30/1330");
        // A negative correction moves the start back 7200 seconds, so the offset grows to 14430
        // seconds, or 240 whole minutes.
        row("correction -2 h", fullAddress("http://a/{utc}/{utcend}/{offset:60}/{H}{M}", -120),
            "http://a/1768039200/1768042800/240/1000");
        row("no template", fullAddress(QString()), "");

        row("append", channel(CatchupKind::append, "http://a/ch/1.m3u8", "?b={utc}&e={utcend}"),
            "http://a/ch/1.m3u8?b=1768046400&e=1768050000");
        row("shift", channel(CatchupKind::shift, "http://a/ch/1.m3u8"),
            "http://a/ch/1.m3u8?utc=1768046400&lutc=1768053630");
        // The address already has a query, so the parameters are joined with & instead of a second
        // question mark.
        row("shift after a query", channel(CatchupKind::shift, "http://a/1.m3u8?token=x"),
            "http://a/1.m3u8?token=x&utc=1768046400&lutc=1768053630");

        // Start and length go into the file name, ahead of the extension, and the query with its
        // token stays at the end.
        row("flussonic hls", channel(CatchupKind::flussonic, "http://a/ch/index.m3u8?token=x"),
            "http://a/ch/index-1768046400-3600.m3u8?token=x");
        row("flussonic mpegts", channel(CatchupKind::flussonic, "http://a/ch/mpegts?token=x"),
            "http://a/ch/timeshift_abs-1768046400.ts?token=x");
        row("flussonic ts", channel(CatchupKind::flussonic, "http://a/ch/live.ts"),
            "http://a/ch/timeshift_abs-1768046400.ts");
        row("flussonic of no known form", channel(CatchupKind::flussonic, "http://a/ch/play"), "");

        row("xc", channel(CatchupKind::xc, live),
            "http://h:8080/timeshift/u/p/60/2026-01-10:12-00/12.ts");
        // 3600 + 1801 = 5401 seconds is just over 90 minutes, so 91 are asked for and the end
        // isn't cut off.
        row("xc without /live and extension, minutes rounded up",
            channel(CatchupKind::xc, "https://h/u/p/12"),
            "https://h/timeshift/u/p/91/2026-01-10:12-00/12.ts", start, stop + 1801);
        row("xc with the correction", channel(CatchupKind::xc, live, {}, 3, -120),
            "http://h:8080/timeshift/u/p/60/2026-01-10:10-00/12.ts");
        row("xc of no known form", channel(CatchupKind::xc, "http://h/ch/index.m3u8"), "");
        // The last path part must be a number once its extension is dropped.
        row("xc with no stream id", channel(CatchupKind::xc, "http://h/live/u/p/news.ts"), "");
        // Europe/Berlin leaves UTC+1 for UTC+2 at 01:00 UTC on 29 March 2026, and goes back at
        // 01:00 UTC on 25 October 2026.
        const qint64 springBefore = 1'774'744'200; // 00:30 UTC
        const qint64 autumnBefore = 1'792'888'200;
        // 00:30 UTC is 01:30 on a clock still at UTC+1.
        row("server zone before spring", channel(CatchupKind::xc, live),
            "http://h:8080/timeshift/u/p/30/2026-03-29:01-30/12.ts", springBefore,
            springBefore + 1800, springBefore + 7200, "Europe/Berlin");
        // An hour later the clock has skipped from 02:00 to 03:00, so 01:30 UTC reads 03:30.
        row("server zone after spring", channel(CatchupKind::xc, live),
            "http://h:8080/timeshift/u/p/30/2026-03-29:03-30/12.ts", springBefore + 3600,
            springBefore + 5400, springBefore + 7200, "Europe/Berlin");
        row("server zone before autumn", channel(CatchupKind::xc, live),
            "http://h:8080/timeshift/u/p/30/2026-10-25:02-30/12.ts", autumnBefore,
            autumnBefore + 1800, autumnBefore + 7200, "Europe/Berlin");
        // 01:30 UTC reads 02:30 again after the clock goes back, so this address equals that of
        // the row before, though the programmes are an hour apart.
        row("server zone after autumn", channel(CatchupKind::xc, live),
            "http://h:8080/timeshift/u/p/30/2026-10-25:02-30/12.ts", autumnBefore + 3600,
            autumnBefore + 5400, autumnBefore + 7200, "Europe/Berlin");

        const QString shifted = QStringLiteral("http://a/1?utc=%1&lutc=%2");
        const MediaItem threeDays = channel(CatchupKind::shift, "http://a/1");
        // Three days, the depth set on the channel, is 259200 seconds. The limit itself still
        // counts as available, and one second more is refused.
        const qint64 edge = now - 3 * 86'400;
        row("started the archive's depth ago", threeDays, shifted.arg(edge).arg(now), edge,
            edge + 3600);
        row("a second older", threeDays, "", edge - 1, edge + 3600);
        // Only the start has to lie in the past: a programme still running can be watched from its
        // beginning, but one starting this very second can't.
        row("on now", threeDays, shifted.arg(now - 1).arg(now), now - 1, now + 3600);
        row("starting now", threeDays, "", now, now + 3600);
        row("not yet started", threeDays, "", now + 60, now + 3600);
        row("a channel without archive", channel(CatchupKind::none, "http://a/1", {}, 0), "");
    }

    void addresses() {
        QFETCH(MediaItem, item);
        QFETCH(QByteArray, zone);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(qint64, at);
        QFETCH(QString, address);
        QString made;
        try {
            // When this throws, the address stays empty, which is what the refused rows expect.
            // The message is compared as well, so a refusal for another reason fails the row.
            made = catchupAddress(item, QTimeZone(zone), from, to, {}, at);
        } catch (const UserFacingError &error) {
            QCOMPARE(error.message(), refused);
        }
        QCOMPARE(made, address);
    }

    // The id holds a placeholder of its own, which must come out untouched: inserted text isn't
    // expanded again.
    void catchupIdIsPutIn() {
        const MediaItem item =
            channel(CatchupKind::fullAddress, "http://a/1", "http://a/archive/{catchup-id}.m3u8");
        QCOMPARE(catchupAddress(item, QTimeZone::utc(), start, stop, u"ep{utc}", now),
                 QStringLiteral("http://a/archive/ep{utc}.m3u8"));
    }
};

QTEST_GUILESS_MAIN(TestCatchup)
#include "tst_catchup.moc"
