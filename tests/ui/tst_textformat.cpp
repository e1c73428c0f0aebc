#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Names and titles from providers and guides are shown as written: a label that reads them as
// markup fetches the address of an <img> tag the moment it shows, draws local files and takes
// the size and colour a <font> tag asks for. Every QML file of the interface is read here, so
// a label added later without its format is caught before it ships.

namespace {

// `source` with its comments and string literals blanked out; lines stay where they were.
QString withoutCommentsAndStrings(const QString &source) {
    QString out = source;
    QChar quote;
    bool lineComment = false;
    bool blockComment = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        if (lineComment) {
            if (c == u'\n')
                lineComment = false;
            else
                out[i] = u' ';
        } else if (blockComment) {
            if (c == u'*' && next == u'/') {
                blockComment = false;
                out[i + 1] = u' ';
            }
            if (c != u'\n') out[i] = u' ';
        } else if (!quote.isNull()) {
            if (c == u'\\' && next != u'\n') {
                out[i + 1] = u' ';
                out[i++] = u' ';
            } else if (c == quote) {
                quote = QChar();
            } else if (c != u'\n') {
                out[i] = u' ';
            }
        } else if (c == u'/' && next == u'/') {
            lineComment = true;
            out[i] = u' ';
        } else if (c == u'/' && next == u'*') {
            blockComment = true;
            out[i] = u' ';
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        }
    }
    return out;
}

// One object declaration, such as `Text {` or `contentItem: T.Label {`, with the properties it
// sets itself (not those of the objects inside it) and their values as written.
struct Declaration {
    QString type;
    int line = 0;
    QHash<QString, QString> properties;
};

QList<Declaration> declarations(const QString &source) {
    const QString code = withoutCommentsAndStrings(source);
    // A type name (capitalised, maybe qualified) right before the brace, or before "on x" of a
    // property value source. Anything else before a brace is a group of properties or script.
    static const QRegularExpression type(
        QStringLiteral(R"((?<![\w.])([A-Z]\w*(?:\.[A-Z]\w*)*)\s*(?:on\s+[\w.]+\s*)?$)"));
    static const QRegularExpression assignment(
        QStringLiteral(R"([ \t]*([A-Za-z_]\w*(?:\.\w+)*)[ \t]*:(?!:)([^;\n}]*))"));
    struct Frame {
        qsizetype declaration = -1; // into `found`, or -1 for a group or a block of script
        int brackets = 0;           // open ( and [ inside the frame
    };
    QList<Declaration> found;
    QList<Frame> frames;
    int line = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'{') {
            const qsizetype from = qMax<qsizetype>(0, i - 200);
            const QRegularExpressionMatch named = type.match(code.mid(from, i - from));
            Frame frame;
            if (named.hasMatch()) {
                frame.declaration = found.size();
                found.append({named.captured(1), line, {}});
            }
            frames.append(frame);
        } else if (c == u'}') {
            if (!frames.isEmpty()) frames.removeLast();
        } else if (!frames.isEmpty() && (c == u'(' || c == u'[')) {
            ++frames.last().brackets;
        } else if (!frames.isEmpty() && (c == u')' || c == u']')) {
            --frames.last().brackets;
        }
        if (c == u'\n') ++line;
        // A statement starts after an opening brace, a semicolon or a line break.
        if ((c == u'{' || c == u';' || c == u'\n') && !frames.isEmpty() &&
            frames.last().declaration >= 0 && frames.last().brackets == 0) {
            const QRegularExpressionMatch set =
                assignment.match(code, i + 1, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
            if (set.hasMatch())
                found[frames.last().declaration].properties.insert(set.captured(1),
                                                                   set.captured(2).trimmed());
        }
    }
    return found;
}

// What is wrong with the labels of one QML file, a line each; `style` holds the types the
// project's Controls style draws.
QStringList problems(const QString &source, const QSet<QString> &style) {
    // Qt Quick items that show text in the format they are given.
    static const QSet<QString> textItems{QStringLiteral("Text"), QStringLiteral("Label"),
                                         QStringLiteral("TextEdit"), QStringLiteral("TextArea")};
    // Controls whose own look shows text. One the style does not draw comes from a stock
    // style, whose labels take markup.
    static const QSet<QString> textControls{
        QStringLiteral("Button"),         QStringLiteral("CheckBox"),
        QStringLiteral("CheckDelegate"),  QStringLiteral("ComboBox"),
        QStringLiteral("DelayButton"),    QStringLiteral("Dialog"),
        QStringLiteral("GroupBox"),       QStringLiteral("ItemDelegate"),
        QStringLiteral("Label"),          QStringLiteral("MenuBarItem"),
        QStringLiteral("MenuItem"),       QStringLiteral("RadioButton"),
        QStringLiteral("RadioDelegate"),  QStringLiteral("RoundButton"),
        QStringLiteral("SwipeDelegate"),  QStringLiteral("Switch"),
        QStringLiteral("SwitchDelegate"), QStringLiteral("TabButton"),
        QStringLiteral("TextArea"),       QStringLiteral("ToolButton"),
        QStringLiteral("ToolTip"),        QStringLiteral("Tumbler")};
    static const QRegularExpression fixedStyle(
        QStringLiteral(R"(^\s*import\s+QtQuick\.Controls\.\w+)"),
        QRegularExpression::MultilineOption);

    QStringList out;
    if (const QRegularExpressionMatch import = fixedStyle.match(source); import.hasMatch())
        out << QStringLiteral("imports a Controls style of its own: ") +
                   import.captured().trimmed();
    for (const Declaration &declaration : declarations(source)) {
        const QString where =
            QStringLiteral("line %1, %2: ").arg(declaration.line).arg(declaration.type);
        const QString name = declaration.type.section(u'.', -1);
        const bool qualified = declaration.type.contains(u'.');
        const auto format = declaration.properties.constFind(QStringLiteral("textFormat"));
        if (format != declaration.properties.cend() && *format != u"Text.PlainText")
            out << where + QStringLiteral("textFormat is ") + *format;
        // An unqualified Label is the style's, which is plain: its own declaration is read too.
        if (textItems.contains(name) && (qualified || name != u"Label") &&
            format == declaration.properties.cend())
            out << where + QStringLiteral("shows text without textFormat: Text.PlainText");
        if (!qualified && textControls.contains(name) && !style.contains(name))
            out << where + QStringLiteral("comes from a stock style; draw it in src/ui/style");
    }
    return out;
}

QStringList qmlFiles() {
    QStringList out;
    QDirIterator files(QStringLiteral(JEL_UI_SOURCE), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        out.append(files.next());
    out.sort();
    return out;
}

QSet<QString> styledTypes() {
    QSet<QString> out;
    for (const QString &path : qmlFiles())
        if (QFileInfo(path).dir().dirName() == u"style") out.insert(QFileInfo(path).baseName());
    return out;
}

QString read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestTextFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The check itself: what it finds in small pieces of QML.
    void findsLabelsThatTakeMarkup_data() {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain text") << "Text {\n text: name\n textFormat: Text.PlainText\n}" << 0;
        QTest::newRow("text without a format") << "Item {\n Text { text: name }\n}" << 1;
        QTest::newRow("format set by a child only")
            << "Text {\n text: name\n Text { textFormat: Text.PlainText }\n}" << 1;
        QTest::newRow("a control's content item")
            << "T.Button {\n contentItem: Text {\n  text: control.text\n }\n}" << 1;
        QTest::newRow("several on a line")
            << "Text { text: name; textFormat: Text.PlainText; elide: Text.ElideRight }" << 0;
        QTest::newRow("inline component") << "Item {\n component Title: Text { }\n}" << 1;
        QTest::newRow("template label") << "T.Label {\n font.pixelSize: 14\n}" << 1;
        QTest::newRow("the style's label") << "Label {\n text: name\n}" << 0;
        QTest::newRow("rich label") << "Label {\n text: name\n textFormat: Text.StyledText\n}" << 1;
        QTest::newRow("words in strings and comments")
            << "Item {\n // Text {\n property string a: \"Text {\"\n}" << 0;
        QTest::newRow("script braces")
            << "Item {\n function f() { if (a) { return { x: 1 } } }\n Text { text: f() }\n}" << 1;
        QTest::newRow("stock control") << "TabButton {\n text: name\n}" << 1;
        QTest::newRow("styled control") << "Button {\n text: name\n}" << 0;
        QTest::newRow("fixed style") << "import QtQuick.Controls.Basic\nItem {}" << 1;
    }
    void findsLabelsThatTakeMarkup() {
        QFETCH(QString, qml);
        QFETCH(int, expected);
        const QStringList found =
            problems(qml, {QStringLiteral("Label"), QStringLiteral("Button")});
        QVERIFY2(found.size() == expected, qPrintable(found.join(u'\n')));
    }

    void everyQmlFileOfTheInterface_data() {
        QTest::addColumn<QString>("path");
        const QStringList files = qmlFiles();
        QVERIFY2(files.size() > 50, qPrintable(QStringLiteral(JEL_UI_SOURCE)));
        for (const QString &path : files)
            QTest::newRow(qPrintable(path.mid(qsizetype(strlen(JEL_UI_SOURCE)) + 1))) << path;
    }
    void everyQmlFileOfTheInterface() {
        QFETCH(QString, path);
        const QStringList found = problems(read(path), styledTypes());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTextFormat)
#include "tst_textformat.moc"
