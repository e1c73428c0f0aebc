/*
 * Checks the JSON reader through its two ways in: JsonDocument::parse(), which gives a tree of
 * JsonValue to walk, and forEachElement(), which hands the elements of a root array to a callback.
 * Values are compared by their text, because the reader keeps numbers as they were written.
 * Malformed input has to end in a FormatError, which decodes() turns into a plain yes or no for
 * the tests of what is refused.
 */
#include "models/errors.h"
#include "services/jsondocument.h"

#include <QTest>

using namespace jel;
using Type = JsonValue::Type;

namespace {

// Only a FormatError counts as a refusal. Any other exception passes through and fails the calling
// test.
bool decodes(const QByteArray &text) {
    try {
        (void)JsonDocument::parse(text);
        return true;
    } catch (const FormatError &) {
        return false;
    }
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesKeepTheirText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QByteArray("1234") << int(Type::number) << "1234";
        // Going through a double would turn this into 5, so the text has to be taken from the
        // input.
        QTest::newRow("decimal keeps its zero") << QByteArray("5.0") << int(Type::number) << "5.0";
        QTest::newRow("exponent") << QByteArray("-1.5E+3") << int(Type::number) << "-1.5E+3";
        QTest::newRow("beyond 64 bits") << QByteArray("123456789012345678901234567890")
                                        << int(Type::number) << "123456789012345678901234567890";
        QTest::newRow("string unescaped")
            << QByteArray("\"http:\\/\\/a.tv\\/x \\u00e9\\\"\"") << int(Type::string)
            << QString::fromUtf8("http://a.tv/x \xC3\xA9\"");
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83d\\ude00\"") << int(Type::string)
                                        << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("true") << QByteArray(" true ") << int(Type::boolean) << "true";
        QTest::newRow("null") << QByteArray("null") << int(Type::null) << "null";
        // An object's text is written without the white space around its tokens, with the members
        // in their original order.
        QTest::newRow("object in JSON form")
            << QByteArray("{ \"a\" : [1, \"x\", null], \"b\": {} }") << int(Type::object)
            << "{\"a\":[1,\"x\",null],\"b\":{}}";
    }

    void valuesKeepTheirText() {
        QFETCH(QByteArray, json);
        QFETCH(int, type);
        QFETCH(QString, text);
        const JsonDocument document = JsonDocument::parse(json);
        QCOMPARE(int(document.root().type()), type);
        QCOMPARE(document.root().text(), text);
    }

    void membersAndElements() {
        const JsonDocument document = JsonDocument::parse(
            "{\"list\":[1,[2,3],{\"k\":4},5],\"id\":1,\"id\":2,\"deep\":{\"x\":{\"y\":true}}}");
        const JsonValue root = document.root();
        // The repeated id counts twice: list, id, id and deep.
        QCOMPARE(root.size(), 4);
        QCOMPARE(root["id"].text(), QStringLiteral("2")); // the last of a repeated key
        QCOMPARE(root["deep"]["x"]["y"].text(), QStringLiteral("true"));

        QStringList elements;
        // Elements of an array come through the same children() as members do, but with an empty
        // key.
        for (const auto &[key, value] : root["list"].children()) {
            QVERIFY(key.empty());
            elements << value.text();
        }
        QCOMPARE(elements, (QStringList{"1", "[2,3]", "{\"k\":4}", "5"}));

        QStringList keys;
        for (const auto &[key, value] : root.children())
            keys << QString::fromUtf8(key.data(), qsizetype(key.size()));
        QCOMPARE(keys, (QStringList{"list", "id", "id", "deep"}));

        // Missing members read as null, also below values that are not objects.
        QCOMPARE(root["none"].type(), Type::missing);
        QVERIFY(root["none"].isAbsent());
        // Here list is an array. Its third element has a member k, but a lookup by key does not
        // search the elements.
        QCOMPARE(root["list"]["k"].text(), QStringLiteral("null"));
        QCOMPARE(root["id"]["k"].scalarUtf8(), QByteArrayView("null"));
    }

    // Most rows break one rule of the grammar. Several hold a complete value followed by more
    // text, so reading one value is not enough: the input has to end there.
    void malformedTextIsRefused_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("white space") << QByteArray("  \n");
        QTest::newRow("html page") << QByteArray("<html><body>Error</body></html>");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        QTest::newRow("trailing comma in object") << QByteArray("{\"a\":1,}");
        QTest::newRow("trailing comma in array") << QByteArray("[1,]");
        QTest::newRow("unclosed array") << QByteArray("[1,2");
        QTest::newRow("unclosed string") << QByteArray("[\"abc]");
        QTest::newRow("text after the value") << QByteArray("[] x");
        QTest::newRow("second value") << QByteArray("{} {}");
        QTest::newRow("extra bracket") << QByteArray("{\"a\":1}}");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare dot") << QByteArray("[1.]");
        QTest::newRow("plus sign") << QByteArray("[+1]");
        QTest::newRow("misspelt literal") << QByteArray("[tru]");
        QTest::newRow("literal with tail") << QByteArray("nullx");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("bad escape") << QByteArray("[\"\\x\"]");
        QTest::newRow("number then text at the root") << QByteArray("12 34");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
    }

    void malformedTextIsRefused() {
        QFETCH(QByteArray, json);
        QVERIFY(!decodes(json));
    }

    void arraysElementByElement() {
        QStringList seen;
        const auto collect = [&](const JsonValue &element) { seen << element.text(); };
        // A string element arrives without its quotes, as text() gives it elsewhere.
        QVERIFY(JsonDocument::forEachElement("[{\"a\":\"x\"}, 2, [3], \"s\"]", collect));
        QCOMPARE(seen, (QStringList{"{\"a\":\"x\"}", "2", "[3]", "s"}));

        // Valid JSON that is not an array: nothing is visited.
        seen.clear();
        // Returning false means valid JSON of another shape, which the caller can tell from broken
        // input because that throws.
        QVERIFY(!JsonDocument::forEachElement("{\"a\":[1]}", collect));
        QVERIFY(!JsonDocument::forEachElement("\"text\"", collect));
        QVERIFY(seen.isEmpty());

        // Broken JSON fails, whether it is an array or not.
        for (const QByteArray &broken : {QByteArray("[1,2"), QByteArray("[1] 2"),
                                         QByteArray("{\"a\":}"), QByteArray("[{\"a\" 1}]")}) {
            // The contents of seen are not compared here, so it stays open how many elements are
            // visited before the error is found.
            QVERIFY_THROWS_EXCEPTION(FormatError, JsonDocument::forEachElement(broken, collect));
        }
    }

    void deepNestingIsBounded() {
        const qsizetype depth = 100000; // far beyond any real answer
        // The brackets balance, so depth is the one reason to refuse this. It must end in a
        // FormatError and not in an exhausted stack.
        QVERIFY(!decodes(QByteArray(depth, '[') + QByteArray(depth, ']')));
        // Together with the next line this pins the limit: 1000 levels are read and 1001 are
        // refused.
        QVERIFY(decodes(QByteArray(1000, '[') + QByteArray(1000, ']')));
        QVERIFY(!decodes(QByteArray(1001, '[') + QByteArray(1001, ']')));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
