/*
 * A table test of the function that turns a key, the current index and the shape of a view into
 * the index to go to. Each row gives the input and the expected index, where -1 means there is
 * nowhere to go.
 */
#include "viewkeys.h"

#include <QTest>

using jel::ViewKeys;

// Where Home, End, Page Up and Page Down lead in lists and grids.
class TestViewKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void target_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("expected");

        QTest::newRow("Home") << int(Qt::Key_Home) << 500 << 10000 << 9 << 1 << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 10000 << 9 << 1 << 9999;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 10 << 10000 << 9 << 1 << 19;
        // 9995 + 9 would be 10004, past the end, so the last index is the answer.
        QTest::newRow("Page Down near the end")
            << int(Qt::Key_PageDown) << 9995 << 10000 << 9 << 1 << 9999;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 19 << 10000 << 9 << 1 << 10;
        QTest::newRow("Page Up near the start") << int(Qt::Key_PageUp) << 4 << 10000 << 9 << 1 << 0;
        // 17 entries in view make 17 / 5 = 3 whole lines, so the step is 15 and 6 leads to 21,
        // still in column 1.
        QTest::newRow("grid: a page of whole lines")
            << int(Qt::Key_PageDown) << 6 << 100 << 17 << 5 << 21;
        // A step of 15 from 8 would pass the start; the answer is the first line in the same
        // column, 3, not index 0.
        QTest::newRow("grid: Page Up keeps the column")
            << int(Qt::Key_PageUp) << 8 << 100 << 15 << 5 << 3;
        // 3 / 5 gives no whole line, so the step is raised to one line: 2 + 5 = 7.
        QTest::newRow("grid: less than a line in view moves a line")
            << int(Qt::Key_PageDown) << 2 << 100 << 3 << 5 << 7;
        // With no current entry the page is counted from index 0, giving 9 and not 8.
        QTest::newRow("nothing current yet") << int(Qt::Key_PageDown) << -1 << 50 << 9 << 1 << 9;
        QTest::newRow("empty view") << int(Qt::Key_End) << 0 << 0 << 9 << 1 << -1;
        QTest::newRow("another key") << int(Qt::Key_Down) << 0 << 10 << 9 << 1 << -1;
    }
    void target() {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, perPage);
        QFETCH(int, columns);
        QFETCH(int, expected);
        QCOMPARE(ViewKeys::target(key, current, count, perPage, columns), expected);
    }
};

QTEST_MAIN(TestViewKeys)
#include "tst_viewkeys.moc"
