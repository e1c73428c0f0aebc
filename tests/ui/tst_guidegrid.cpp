/*
 * Checks the arithmetic behind the guide's grid without drawing anything: GuideTimeline turns
 * seconds into pixels, scroll positions, blocks and ruler marks, and GuideCursor moves over those
 * blocks. The larger cases are tables: a _data function fills the rows, and the function of the
 * same name runs once per row. Times are epoch seconds, with small round numbers where only the
 * arithmetic counts and Berlin dates where the calendar does. Those dates rely on initTestCase
 * having set the time zone first.
 */
#include "guidecursor.h"
#include "guidetimeline.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

namespace jel {
// Qt Test finds this overload through the argument's namespace, so it has to stay in jel. A block
// prints as, for example, [100, 200) #0, and the caller frees the string.
char *toString(const GuideTimeline::Block &block) {
    return QTest::toString(
        QStringLiteral("[%1, %2) #%3").arg(block.start).arg(block.stop).arg(block.programme));
}
} // namespace jel

// The macro specialises a template in the global namespace, so it stands outside jel and names the
// type in full.
Q_DECLARE_METATYPE(jel::GuideTimeline::Block)

using namespace jel;

namespace {

using Block = GuideTimeline::Block;

QList<Programme> programmes(const QList<std::pair<qint64, qint64>> &times) {
    QList<Programme> list;
    for (const auto &[start, stop] : times)
        list.append({QStringLiteral("c"), QStringLiteral("P"), start, stop});
    return list;
}

// Epoch seconds of a local wall clock time, so the result depends on the process's time zone: noon
// on 28 March and noon on 29 March are 82 800 seconds apart, not 86 400.
qint64 berlin(int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

} // namespace

class TestGuideGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Local time with a change of UTC offset: Berlin goes to summer time on 29 March.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again, as setting the variable alone does not promise that
        // local times follow it.
        tzset();
    }

    void scale() {
        const GuideTimeline timeline(1000, 1000 + 86400);
        // Positions count from the timeline's start, 1000, and half an hour takes 200 px.
        QCOMPARE(timeline.x(1000 + 1800), 200.0);
        QCOMPARE(timeline.timeAt(400.0), 1000 + 3600);
        QCOMPARE(timeline.width(), 48 * 200.0);
    }

    // Time scrolls only as far as it takes to show the focused block with room to spare.
    void revealed_data() {
        QTest::addColumn<double>("scroll");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("revealed");
        QTest::newRow("already shown") << 1000.0 << 1200.0 << 1400.0 << 1000.0;
        // The block keeps 48 px beside it: 600 - 48 = 552 here, and 2100 + 48 - 1000 = 1148 in the
        // next row. A block wider than the view goes by its start, 1100 - 48 = 1052. The last two
        // rows are held to the limits, 0 and 9600 - 1000 = 8600.
        QTest::newRow("before the view") << 1000.0 << 600.0 << 800.0 << 552.0;
        QTest::newRow("after the view") << 1000.0 << 1900.0 << 2100.0 << 1148.0;
        QTest::newRow("wider than the view") << 1000.0 << 1100.0 << 3000.0 << 1052.0;
        QTest::newRow("at the timeline's start") << 1000.0 << 10.0 << 200.0 << 0.0;
        QTest::newRow("at the timeline's end") << 0.0 << 9500.0 << 9600.0 << 8600.0;
    }
    void revealed() {
        QFETCH(double, scroll);
        QFETCH(double, start);
        QFETCH(double, end);
        // A timeline 9 600 px wide, a view 1 000 px wide.
        const GuideTimeline timeline(0, 86400);
        QTEST(timeline.revealed(scroll, 1000, start, end), "revealed");
    }

    // The span the rows ask for stays while the view is inside it, and moves to start a
    // quarter of a view before the view when it leaves it, never before the timeline.
    void keptSpan_data() {
        QTest::addColumn<double>("spanStart");
        QTest::addColumn<double>("scroll");
        QTest::addColumn<double>("kept");
        // A view 1 000 px wide: the span is 1 500 px.
        QTest::newRow("view inside") << 1000.0 << 1200.0 << 1000.0;
        // The span ends at 2500 and so does the view; touching the edge still counts as inside.
        // One pixel further the span moves to 1501 - 250 = 1251.
        QTest::newRow("view at both ends") << 1000.0 << 1500.0 << 1000.0;
        QTest::newRow("view past the end") << 1000.0 << 1501.0 << 1251.0;
        QTest::newRow("view before the start") << 1000.0 << 999.0 << 749.0;
        QTest::newRow("a day later") << 1000.0 << 10600.0 << 10350.0;
        QTest::newRow("near the timeline's start") << 1000.0 << 100.0 << 0.0;
    }
    void keptSpan() {
        QFETCH(double, spanStart);
        QFETCH(double, scroll);
        QTEST(GuideTimeline::keptSpan(spanStart, scroll, 1000), "kept");
    }

    // The blocks of a row in a visible span: programmes, and the gaps between them.
    void blocks_data() {
        QTest::addColumn<QList<Programme>>("row");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QList<Block>>("blocks");
        // A block's third number is the programme's index in the row, or -1 for a gap. The LL
        // literals are needed because a table cell must have exactly its column's type, here
        // qint64.
        const auto two = programmes({{100, 200}, {300, 400}});
        QTest::newRow("no programmes")
            << QList<Programme>() << 0LL << 50LL << QList<Block>{{0, 10000, -1}};
        QTest::newRow("the whole span")
            << two << 0LL << 10000LL
            << QList<Block>{
                   {0, 100, -1}, {100, 200, 0}, {200, 300, -1}, {300, 400, 1}, {400, 10000, -1}};
        // Blocks are cut to the timeline, not to the span asked for: 250 to 260 gives the whole
        // gap from 200 to 300.
        QTest::newRow("inside a gap") << two << 250LL << 260LL << QList<Block>{{200, 300, -1}};
        QTest::newRow("before the first") << two << 10LL << 20LL << QList<Block>{{0, 100, -1}};
        QTest::newRow("after the last") << two << 500LL << 600LL << QList<Block>{{400, 10000, -1}};
        QTest::newRow("from a gap into a programme")
            << two << 250LL << 350LL << QList<Block>{{200, 300, -1}, {300, 400, 1}};
        QTest::newRow("cut at the span's edges")
            << programmes({{-50, 50}, {9000, 12000}}) << 0LL << 10000LL
            << QList<Block>{{0, 50, 0}, {50, 9000, -1}, {9000, 10000, 1}};
        // Both programmes cover 250; the earlier one is given whole and the later one does not
        // appear.
        QTest::newRow("overlapping programmes") << programmes({{100, 300}, {200, 400}}) << 250LL
                                                << 251LL << QList<Block>{{100, 300, 0}};
        QList<std::pair<qint64, qint64>> many;
        for (qint64 i = 0; i < 100; ++i)
            many.append({i * 100, i * 100 + 100});
        // Stops are exclusive: programme 9 ends at 1000, where the span starts, and is left out,
        // while 11 runs past 1150 and is given whole.
        QTest::newRow("only what shows") << programmes(many) << 1000LL << 1150LL
                                         << QList<Block>{{1000, 1100, 10}, {1100, 1200, 11}};
    }
    void blocks() {
        QFETCH(QList<Programme>, row);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        const GuideTimeline timeline(0, 10000);
        QTEST(timeline.blocks(&row, from, to), "blocks");
    }

    // The ruler's marks are the local half hours, across midnight and the night the clocks
    // go forward.
    void marks() {
        const GuideTimeline timeline(berlin(3, 28, 0), berlin(3, 31, 0));
        // The end is exclusive as well, so 04:00 gets no mark.
        const QList<qint64> marks = timeline.marks(berlin(3, 28, 23, 10), berlin(3, 29, 4));
        QStringList local;
        for (const qint64 mark : marks)
            local.append(QDateTime::fromSecsSinceEpoch(mark).toString(u"d HH:mm"));
        // 02:00 and 02:30 do not exist that night, so 01:30 and 03:00 are neighbours, 1 800
        // seconds apart.
        QCOMPARE(local, (QStringList{"28 23:30", "29 00:00", "29 00:30", "29 01:00", "29 01:30",
                                     "29 03:00", "29 03:30"}));
    }

    // The span runs over whole local days, from the guide's first day (a week back at most)
    // to its last (two weeks ahead at most), today and tomorrow always.
    void span_data() {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("stop");
        QTest::newRow("no guide") << 0LL << 0LL << berlin(3, 28, 0) << berlin(3, 30, 0);
        QTest::newRow("two days of it")
            << berlin(3, 27, 6) << berlin(3, 29, 6) << berlin(3, 27, 0) << berlin(3, 30, 0);
        // Seven days back from 28 March is the 21st. Fourteen ahead is 11 April, taken whole, so
        // the stop is the midnight after it.
        QTest::newRow("a month each way")
            << berlin(2, 20, 6) << berlin(4, 28, 6) << berlin(3, 21, 0) << berlin(4, 12, 0);
        // A guide that ends exactly at midnight adds no further day: the stop stays 31 March.
        QTest::newRow("ending at midnight")
            << berlin(3, 28, 6) << berlin(3, 31, 0) << berlin(3, 28, 0) << berlin(3, 31, 0);
    }
    void span() {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const GuideTimeline timeline = GuideTimeline::around(berlin(3, 28, 20), first, last);
        QTEST(timeline.start(), "start");
        QTEST(timeline.stop(), "stop");
    }

    // The keyboard's travel through three rows: programmes, a gap, and a channel without any.
    void travel_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<Block>("block");
        // The anchor is the time the cursor holds while it changes rows; the block is the one that
        // covers that time in its row.
        QTest::addColumn<qint64>("anchor");
        QTest::newRow("the start") << "" << 0 << Block{1000, 3000, 1} << 1200LL;
        QTest::newRow("down keeps the time") << "down" << 1 << Block{500, 1500, 1} << 1200LL;
        QTest::newRow("a channel without programmes")
            << "down down" << 2 << Block{0, 10000, -1} << 1200LL;
        QTest::newRow("down stops at the last row")
            << "down down down" << 2 << Block{0, 10000, -1} << 1200LL;
        QTest::newRow("back up at the same time")
            << "down down up up" << 0 << Block{1000, 3000, 1} << 1200LL;
        QTest::newRow("up stops at the first row") << "up" << 0 << Block{1000, 3000, 1} << 1200LL;
        // A step sideways moves the anchor to the start of the block it reaches, 3000, and that
        // time picks the block from 2000 to 5000 in the row below.
        QTest::newRow("right, then down at the new time")
            << "right down" << 1 << Block{2000, 5000, 2} << 3000LL;
        QTest::newRow("right into a gap") << "down right" << 1 << Block{1500, 2000, -1} << 1500LL;
        QTest::newRow("and over it") << "down right right" << 1 << Block{2000, 5000, 2} << 2000LL;
        QTest::newRow("left stops at the span's start")
            << "left left left" << 0 << Block{0, 1000, 0} << 0LL;
        QTest::newRow("right stops at the span's end")
            << "right right right right" << 0 << Block{4000, 10000, -1} << 4000LL;
        // There is no block to step to, so the anchor stays at 1200 and does not fall back to the
        // block's start.
        QTest::newRow("left from a channel without programmes")
            << "down down left" << 2 << Block{0, 10000, -1} << 1200LL;
    }
    void travel() {
        QFETCH(QString, keys);
        const QList<QList<Programme>> rows{programmes({{0, 1000}, {1000, 3000}, {3000, 4000}}),
                                           programmes({{0, 500}, {500, 1500}, {2000, 5000}}),
                                           {}};
        // The cursor asks for a row's programmes through this function, where null means a channel
        // without any. The pointers lead into rows, which has to outlive the cursor.
        GuideCursor cursor(GuideTimeline(0, 10000), int(rows.size()), [&](int row) {
            return rows.at(row).isEmpty() ? nullptr : &rows.at(row);
        });
        cursor.place(0, 1200);
        for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
            if (key == u"down") cursor.moveRows(1);
            if (key == u"up") cursor.moveRows(-1);
            if (key == u"right") cursor.step(1);
            if (key == u"left") cursor.step(-1);
        }
        QTEST(cursor.row(), "row");
        QTEST(cursor.block(), "block");
        QTEST(cursor.anchor(), "anchor");
    }

    // A day on keeps the time of day by the calendar, over the night the clocks go forward,
    // and stops within the span.
    void days() {
        GuideCursor cursor(GuideTimeline(berlin(3, 27, 0), berlin(3, 30, 0)), 1,
                           [](int) { return nullptr; });
        cursor.place(0, berlin(3, 28, 12));
        // Only 23 hours lie between these two noons; adding 86 400 seconds would land on 13:00.
        cursor.moveDays(1);
        QCOMPARE(cursor.anchor(), berlin(3, 29, 12));
        // Noon on 30 March is past the stop, which is exclusive, so the anchor ends one second
        // before it.
        cursor.moveDays(1);
        QCOMPARE(cursor.anchor(), berlin(3, 30, 0) - 1);
        cursor.moveDays(-5);
        QCOMPARE(cursor.anchor(), berlin(3, 27, 0));
    }
};

QTEST_GUILESS_MAIN(TestGuideGrid)
#include "tst_guidegrid.moc"
