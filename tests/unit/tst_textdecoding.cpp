/*
 * Pins down how decodeText() turns raw bytes into valid UTF-8. One leading byte order mark is
 * dropped, valid text keeps its bytes, and ill-formed input becomes U+FFFD. The rows of
 * decode_data() feed decode(), which compares bytes with bytes.
 */
#include "services/textdecoding.h"

#include <QTest>

using namespace jel;

class TestTextDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray fffd = "\xEF\xBF\xBD";
        QTest::newRow("plain") << QByteArray("#EXTM3U\n") << QByteArray("#EXTM3U\n");
        QTest::newRow("bom removed") << QByteArray("\xEF\xBB\xBF#EXTM3U") << QByteArray("#EXTM3U");
        QTest::newRow("only the first bom")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QByteArray("\xEF\xBB\xBFx");
        QTest::newRow("valid multibyte kept") << QByteArray("caf\xC3\xA9 \xF0\x9F\x93\xBA")
                                              << QByteArray("caf\xC3\xA9 \xF0\x9F\x93\xBA");
        QTest::newRow("latin-1 byte") << QByteArray("caf\xE9!") << QByteArray("caf" + fffd + "!");
        // E2 82 is a proper start of a three-byte character, so both bytes together become one
        // U+FFFD.
        QTest::newRow("truncated sequence") << QByteArray("a\xE2\x82") << QByteArray("a" + fffd);
        QTest::newRow("truncated then ascii") << QByteArray("\xE2\x82z") << QByteArray(fffd + "z");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QByteArray(fffd + fffd);
        // After ED only 80 to 9F may follow, so A0 breaks the sequence at once and the three bytes
        // are replaced one by one.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray(fffd + fffd + fffd);
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QByteArray(fffd + fffd + fffd + fffd);
        QTest::newRow("stray continuation") << QByteArray("\x80x") << QByteArray(fffd + "x");
        // The mark goes even when the rest needs repair.
        QTest::newRow("bom after repair") << QByteArray("\xEF\xBB\xBF\xFF") << QByteArray(fffd);
    }

    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(decodeText(bytes), expected);
    }

    void validTextIsNotCopied() {
        const QByteArray bytes(1 << 16, 'a');
        QCOMPARE(decodeText(bytes).constData(), bytes.constData());
    }
};

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
