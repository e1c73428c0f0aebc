/*
 * Checks the arrow-key search over a fixed page of rectangles. The data slot names a starting
 * control, a key and the expected landing control; the test slot then turns names into rectangles
 * and the returned index back into a name. No widgets are built, so only the geometry and the key
 * decide the outcome.
 */
#include "focuswalk.h"

#include <QTest>

using jel::FocusWalk;

namespace {

// A page of three rows: three joined buttons; three cards; a button with a smaller one beside.
const QStringList names{"light",    "dark",  "system", "plain",
                        "gradient", "image", "choose", "remove"};
// Entry i is the rectangle of names[i], so both lists must keep the same order and length.
const QList<QRectF> places{{0, 0, 90, 40},    {90, 0, 90, 40},     {180, 0, 110, 40},
                           {0, 80, 180, 136}, {192, 80, 180, 136}, {384, 80, 180, 136},
                           {0, 230, 170, 40}, {182, 232, 120, 36}};

} // namespace

// Where the arrows lead on a page laid out in rows.
class TestFocusWalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nearest_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to"); // empty: nowhere

        QTest::newRow("down to the control below") << "dark" << int(Qt::Key_Down) << "plain";
        QTest::newRow("down, the most in line") << "system" << int(Qt::Key_Down) << "gradient";
        // Neither button below overlaps the image card, which spans x 384 to 564; "remove" ends at
        // 302 and "choose" at 170, so the closer one is expected.
        QTest::newRow("down, the nearest row first") << "image" << int(Qt::Key_Down) << "remove";
        QTest::newRow("up") << "gradient" << int(Qt::Key_Up) << "system";
        QTest::newRow("up from the first row") << "light" << int(Qt::Key_Up) << "";
        QTest::newRow("down from the last row") << "choose" << int(Qt::Key_Down) << "";
        QTest::newRow("right, the next in the row") << "light" << int(Qt::Key_Right) << "dark";
        QTest::newRow("right, a smaller control beside")
            << "choose" << int(Qt::Key_Right) << "remove";
        QTest::newRow("right at the end of the row") << "system" << int(Qt::Key_Right) << "";
        QTest::newRow("right stays in the row") << "remove" << int(Qt::Key_Right) << "";
        QTest::newRow("left") << "image" << int(Qt::Key_Left) << "gradient";
        QTest::newRow("left at the start of the row") << "plain" << int(Qt::Key_Left) << "";
        QTest::newRow("not an arrow") << "dark" << int(Qt::Key_Tab) << "";
    }
    void nearest() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        // The starting rectangle is itself in the list searched. A name missing from the list
        // would give index -1 here, so rows must spell names exactly.
        const int next = FocusWalk::nearest(places[names.indexOf(from)], places, key);
        QCOMPARE(next < 0 ? QString() : names[next], to);
    }
};

QTEST_MAIN(TestFocusWalk)
#include "tst_focuswalk.moc"
