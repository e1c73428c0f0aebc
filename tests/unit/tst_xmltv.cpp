/*
 * Feeds small documents, held in memory, to the XMLTV parser and compares what comes out, from
 * single time stamps to whole guides. Helpers build the markup and flatten the parsed programmes
 * into one string each, so a row can state its expected result as a list of lines. The rows draw a
 * line between two kinds of bad input: a programme with unusable times or channel is left out
 * quietly, while a document that is not well formed, or that carries declarations, is refused with
 * a FormatError. Further tests cover episode labels and the time span of merged guides.
 */
#include "models/errors.h"
#include "services/guidemerge.h"
#include "services/xmltvparser.h"

#include <QDateTime>
#include <QTest>

using namespace jel;

namespace {

// Seconds since 1970, taken in UTC so that the expected values do not depend on the time zone of
// the machine.
qint64 utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

// Puts its arguments into the markup unescaped. Callers write entities themselves where they need
// them, and can nest elements or whole programmes in `inner`.
QByteArray programme(const QByteArray &start, const QByteArray &stop, const QByteArray &channel,
                     const QByteArray &inner) {
    return "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"" + channel + "\">" +
           inner + "</programme>";
}

// Adds the declaration and a tv root. Rows that test the prologue, the root or the end of a
// document spell theirs out instead.
QByteArray guide(const QByteArray &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n" + body + "\n</tv>\n";
}

// channel|title|start|stop per programme
QStringList describe(const QList<Programme> &programmes) {
    // Keeps the parser's order, so comparing two lists checks the sorting along with the contents.
    QStringList out;
    for (const Programme &p : programmes)
        out << QStringLiteral("%1|%2|%3|%4").arg(p.channel, p.title()).arg(p.start).arg(p.stop);
    return out;
}

// The expected counterpart of describe(); the two patterns have to stay the same.
QString line(const QString &channel, const QString &title, qint64 start, qint64 stop) {
    return QStringLiteral("%1|%2|%3|%4").arg(channel, title).arg(start).arg(stop);
}

// t0 and s0 are the same moment as text and as number, and so are t1 and s1, half an hour or 1800
// seconds later.
const QByteArray t0 = "20260101000000 +0000";
const QByteArray t1 = "20260101003000 +0000";
const qint64 s0 = utc(2026, 1, 1, 0, 0);
const qint64 s1 = utc(2026, 1, 1, 0, 30);

} // namespace

class TestXmltv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void time_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("expected"); // -1: no time
        const qint64 none = -1;
        // An offset says how far the local clock is ahead of UTC, so it is subtracted: 12:00 at
        // +0100 is 11:00, and 12:00 at -0230 is 14:30.
        QTest::newRow("plus one hour")
            << QByteArray("20240101120000 +0100") << utc(2024, 1, 1, 11, 0);
        QTest::newRow("two and a half hours behind")
            << QByteArray("20240101120000 -0230") << utc(2024, 1, 1, 14, 30);
        QTest::newRow("no offset is UTC") << QByteArray("20240101120000") << utc(2024, 1, 1, 12, 0);
        QTest::newRow("offset without space")
            << QByteArray("20240101120000+0000") << utc(2024, 1, 1, 12, 0);
        QTest::newRow("blanks around")
            << QByteArray(" \t20240101120000  +0000\n") << utc(2024, 1, 1, 12, 0);
        // The offset is applied to the whole date and not just to the hour: half past midnight on
        // 1 January falls back into the old year.
        QTest::newRow("offset crosses the year")
            << QByteArray("20240101003000 +0100") << utc(2023, 12, 31, 23, 30);
        QTest::newRow("29 February of a leap year")
            << QByteArray("20240229235959") << utc(2024, 2, 29, 23, 59, 59);
        // Century years are leap years only when 400 divides them, so this date exists and 29
        // February 1900, further down, does not.
        QTest::newRow("29 February 2000") << QByteArray("20000229000000") << utc(2000, 2, 29, 0, 0);
        // Two seconds before 1970 gives -2. One second later would give -1, which this table uses
        // for no time.
        QTest::newRow("before 1970") << QByteArray("19691231235958") << qint64(-2);
        // The seconds are required: a shorter stamp is refused, not filled up with zeros.
        QTest::newRow("twelve digits") << QByteArray("202401011200") << none;
        QTest::newRow("twelve digits and offset") << QByteArray("202401011200 +0000") << none;
        QTest::newRow("offset with colon") << QByteArray("20240101120000 +01:00") << none;
        QTest::newRow("zone name") << QByteArray("20240101120000 UTC") << none;
        QTest::newRow("30 February") << QByteArray("20240230120000") << none;
        QTest::newRow("31 April") << QByteArray("20240431120000") << none;
        QTest::newRow("29 February 2023") << QByteArray("20230229120000") << none;
        QTest::newRow("29 February 1900") << QByteArray("19000229120000") << none;
        QTest::newRow("hour 24") << QByteArray("20240101240000") << none;
        QTest::newRow("minute 60") << QByteArray("20240101126000") << none;
        // Leap seconds are not accepted; 59 is the highest second.
        QTest::newRow("second 60") << QByteArray("20240101120060") << none;
        QTest::newRow("month 0") << QByteArray("20240001120000") << none;
        QTest::newRow("month 13") << QByteArray("20241301120000") << none;
        QTest::newRow("day 0") << QByteArray("20240100120000") << none;
        // The offset has ranges of its own: its hour stays below 24 and its minute below 60.
        QTest::newRow("offset hour 24") << QByteArray("20240101120000 +2400") << none;
        QTest::newRow("offset minute 60") << QByteArray("20240101120000 +0060") << none;
        QTest::newRow("trailing text") << QByteArray("20240101120000 +0000x") << none;
        QTest::newRow("fifteen digits") << QByteArray("202401011200001") << none;
        QTest::newRow("tab before offset")
            << QByteArray("20240101120000\t+0100") << utc(2024, 1, 1, 11, 0);
        // The bytes E3 80 80 are U+3000 in UTF-8, which counts as a blank here. U+0085 in the next
        // row, C2 85, does not, so the whole stamp is refused.
        QTest::newRow("ideographic space before offset")
            << QByteArray("20240101120000\xE3\x80\x80+0100") << utc(2024, 1, 1, 11, 0);
        QTest::newRow("next line before offset")
            << QByteArray("20240101120000\xC2\x85+0100") << none;
        QTest::newRow("minus zero offset")
            << QByteArray("20240101120000 -0000") << utc(2024, 1, 1, 12, 0);
        // The large number is the start of year 0. 29 February lies 31 + 28 = 59 days after it,
        // which holds only if the day exists in that year.
        QTest::newRow("year 0000 is a leap year")
            << QByteArray("00000229000000") << qint64(-62167219200) + 59 * 86400;
        QTest::newRow("empty") << QByteArray("") << none;
        // Thirteen ASCII digits and then an Arabic-Indic one. It is a digit in Unicode, yet only 0
        // to 9 count.
        QTest::newRow("non-ASCII digits") << QByteArray("2024010112000\xD9\xA1") << none;
    }

    void time() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, expected);
        QCOMPARE(xmltvTime(text).value_or(-1), expected);
    }

    void programmes_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("half an hour") << guide(programme(t0, t1, "one.tv", "<title>News</title>"))
                                      << QStringList{line("one.tv", "News", s0, s1)};
        // The stop has to lie after the start. A programme that breaks this is left out, and the
        // rest of the guide is still read.
        QTest::newRow("stop equal to start")
            << guide(programme(t0, t0, "one.tv", "<title>x</title>")) << QStringList{};
        QTest::newRow("stop before start")
            << guide(programme(t1, t0, "one.tv", "<title>x</title>")) << QStringList{};
        QTest::newRow("start without seconds")
            << guide(programme("202601010000", t1, "one.tv", "")) << QStringList{};
        // A missing channel and an empty one are treated alike: the programme is dropped.
        QTest::newRow("no channel") << guide("<programme start=\"" + t0 + "\" stop=\"" + t1 +
                                             "\"><title>x</title></programme>")
                                    << QStringList{};
        QTest::newRow("empty channel")
            << guide(programme(t0, t1, "", "<title>x</title>")) << QStringList{};
        QTest::newRow("no title") << guide(programme(t0, t1, "c", "<desc>d</desc>"))
                                  << QStringList{line("c", "Untitled programme", s0, s1)};
        QTest::newRow("empty title")
            << guide(programme(t0, t1, "c", "<title/>")) << QStringList{line("c", "", s0, s1)};
        // The five predefined entities and both forms of character reference are decoded, in the
        // channel attribute as well as in the text. 233 and E9 are the same letter.
        QTest::newRow("entities")
            << guide(
                   programme(t0, t1, "a&amp;b",
                             "<title>News &amp; Weather &#233;&#xE9; &lt;&gt;&quot;&apos;</title>"))
            << QStringList{
                   line("a&b", QString::fromUtf8("News & Weather \xC3\xA9\xC3\xA9 <>\"'"), s0, s1)};
        QTest::newRow("cdata") << guide(programme(t0, t1, "c",
                                                  "<title><![CDATA[A <b> & C]]></title>"))
                               << QStringList{line("c", "A <b> & C", s0, s1)};
        // The text of all levels is joined in document order and the comment adds nothing: "A ",
        // "B ", "C" and " D" make "A B C D".
        QTest::newRow("nested elements")
            << guide(programme(t0, t1, "c", "<title>A <i>B <b>C</b></i><!-- x --> D</title>"))
            << QStringList{line("c", "A B C D", s0, s1)};
        QTest::newRow("white space kept")
            << guide(programme(t0, t1, "c", "<title>\n  x  \n</title>"))
            << QStringList{line("c", "\n  x  \n", s0, s1)};
        // CR LF and a lone CR each become one LF, in attributes, text and CDATA alike, so
        // "3\r\r\n4" keeps two line ends. The CR written as &#13; is a reference and stays, which
        // gives "5\r\n6".
        QTest::newRow("line ends read as XML reads them")
            << guide(programme(t0, t1, "a\r\nb\rc",
                               "<title>1\r\n2\r3\r\r\n4&amp;\r\n5&#13;\n6<![CDATA[\r\n7\r]]>"
                               "</title>"))
            << QStringList{line("a\nb\nc", "1\n2\n3\n\n4&\n5\r\n6\n7\n", s0, s1)};
        QTest::newRow("first title only")
            << guide(programme(t0, t1, "c",
                               "<title lang=\"en\">Hello</title><title lang=\"de\">Hallo</title>"))
            << QStringList{line("c", "Hello", s0, s1)};
        QTest::newRow("title must be a direct child")
            << guide(programme(t0, t1, "c", "<x><title>Deep</title></x>"))
            << QStringList{line("c", "Untitled programme", s0, s1)};
        // Names are compared as written, prefix included. The prefix is declared nowhere, and the
        // document is still accepted.
        QTest::newRow("prefixed names do not match")
            << guide("<x:programme start=\"" + t0 + "\" stop=\"" + t1 + "\" channel=\"c\"/>" +
                     programme(t0, t1, "d", "<x:title>T</x:title>"))
            << QStringList{line("d", "Untitled programme", s0, s1)};
        // Given in the order 3, 1, 2. One stamp carries an offset and the others none, which must
        // not affect the order.
        QTest::newRow("sorted by start")
            << guide(programme("20260101020000", "20260101030000", "b", "<title>3</title>") +
                     programme("20260101000000", "20260101010000", "a", "<title>1</title>") +
                     programme("20260101010000 +0000", "20260101020000", "c", "<title>2</title>"))
            << QStringList{line("a", "1", s0, utc(2026, 1, 1, 1, 0)),
                           line("c", "2", utc(2026, 1, 1, 1, 0), utc(2026, 1, 1, 2, 0)),
                           line("b", "3", utc(2026, 1, 1, 2, 0), utc(2026, 1, 1, 3, 0))};
        // The name of the root does not matter, and programmes are found at any depth.
        QTest::newRow("root other than tv")
            << QByteArray("<guide><day>" + programme(t0, t1, "c", "<title>x</title>") +
                          "</day></guide>")
            << QStringList{line("c", "x", s0, s1)};
        // The bytes C3 A9 are one letter in UTF-8 and would be two in ISO-8859-1, so the expected
        // title shows that the declaration is ignored.
        QTest::newRow("declared encoding is not applied")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tv>" +
                          programme(t0, t1, "c", "<title>caf\xC3\xA9</title>") + "</tv>")
            << QStringList{line("c", QString::fromUtf8("caf\xC3\xA9"), s0, s1)};
        QTest::newRow("comments, instructions and single quotes")
            << QByteArray("<!-- a -->\n<?style x?>\n<tv><programme start='" + t0 + "' stop = '" +
                          t1 + "' channel='c' ><title>x</title></programme></tv>\n<!-- end -->")
            << QStringList{line("c", "x", s0, s1)};
        // References are decoded before the time is read: &#32; is the blank before the offset and
        // &#x32; is the digit 2 that begins the year.
        QTest::newRow("references in times and channel")
            << guide("<programme start=\"20260101000000&#32;+0000\" stop=\"&#x32;0260101003000\" "
                     "channel=\"&lt;c&gt;\"><title>x</title></programme>")
            << QStringList{line("<c>", "x", s0, s1)};
        // The inner programme counts on its own, and its text still belongs to the title around
        // it. Both start at s0, and the inner one, which closes first, is listed first.
        QTest::newRow("programme inside a title")
            << guide(programme(t0, t1, "outer",
                               "<title>A " + programme(t0, t1, "inner", "<title>B</title>") +
                                   " C</title>"))
            << QStringList{line("inner", "B", s0, s1), line("outer", "A B C", s0, s1)};
        // The inner programme has no times and no channel and is dropped. Its title must not pass
        // to the outer one, which has none of its own.
        QTest::newRow("title of a skipped programme is no one's")
            << guide(programme(t0, t1, "outer", "<programme><title>Inner</title></programme>"))
            << QStringList{line("outer", "Untitled programme", s0, s1)};
        // White space before the declaration is tolerated; a comment there is not, as
        // refused_data() shows.
        QTest::newRow("blank line before the declaration")
            << QByteArray("\n <?xml version=\"1.0\"?>\n<tv>" +
                          programme(t0, t1, "c", "<title>x</title>") + "</tv>")
            << QStringList{line("c", "x", s0, s1)};
        // Leading zeros do not make a reference too long or too large: this is 65, the letter A.
        QTest::newRow("long character reference")
            << guide(programme(t0, t1, "c", "<title>&#00000000000065;</title>"))
            << QStringList{line("c", "A", s0, s1)};
        // Forty different names are accepted. The same list with one name repeated is refused in
        // refused_data(), so the check for duplicates is tried at this size both ways.
        QTest::newRow("many attributes") << QByteArray("<tv" + [] {
            QByteArray a;
            for (int i = 0; i < 40; ++i)
                a += " a" + QByteArray::number(i) + "='x'";
            return a;
        }() + "/>") << QStringList{};
        QTest::newRow("no programmes") << QByteArray("<tv/>") << QStringList{};
    }

    // The names a guide gives its channels: every display name directly inside a channel with an
    // id, trimmed, with references decoded.
    void channelNames() {
        // Five display names go in and two come out. The others sit in a channel without an id,
        // one level too deep, and in a programme. That programme has no title but is kept all the
        // same.
        const XmltvGuide guide = parseXmltvGuide(
            "<tv><channel id=\"rn.br\"><display-name>Record News</display-name>"
            "<display-name lang=\"pt\"> Record &amp; Co\r\n</display-name><icon src=\"x\"/>"
            "</channel><channel><display-name>No id</display-name></channel>"
            "<channel id=\"b\"><x><display-name>Too deep</display-name></x></channel>"
            "<programme channel=\"rn.br\" start=\"20260101000000\" stop=\"20260101010000\">"
            "<display-name>Not a channel's</display-name></programme></tv>");
        QStringList names;
        for (const XmltvChannelName &name : guide.names)
            names.append(name.channel + u'=' + name.name);
        QCOMPARE(names, (QStringList{"rn.br=Record News", "rn.br=Record & Co"}));
        QCOMPARE(guide.programmes.size(), 1);
    }

    void programmes() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        // Comparing whole lists catches a missing, extra or misplaced programme as well as a wrong
        // field.
        QCOMPARE(describe(parseXmltv(document)), expected);
    }

    // Beside the title, a programme keeps the first of each text it repeats in other languages,
    // the first episode number in a form that can be shown, and its archive id.
    void textsKept_data() {
        QTest::addColumn<QByteArray>("inner");
        // Inserted directly behind the channel attribute, so a value has to begin with a blank.
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QStringList>(
            "expected"); // title|sub-title|desc|category|episode|system|catchup
        QTest::newRow("all of them")
            << QByteArray("<title>Match</title><sub-title>Final</sub-title>"
                          "<desc>Live &amp; <![CDATA[<uncut>]]></desc><category>Sport</category>"
                          "<episode-num system=\"xmltv_ns\">0.4.</episode-num>")
            << QByteArray(" catchup-id=\"arc&amp;42\"")
            << QStringList{"Match", "Final",    "Live & <uncut>", "Sport",
                           "0.4.",  "xmltv_ns", "arc&42"};
        // Position decides and not language: the German texts win because they come first, and of
        // three categories only the first is kept.
        QTest::newRow("languages: the first of each")
            << QByteArray("<title lang=\"de\">Spiel</title><title lang=\"en\">Game</title>"
                          "<sub-title lang=\"de\">Finale</sub-title><sub-title>Final</sub-title>"
                          "<desc lang=\"de\">Live</desc><desc lang=\"en\">Live!</desc>"
                          "<category lang=\"de\">Sport</category><category>Sports</category>"
                          "<category>Football</category>")
            << QByteArray() << QStringList{"Spiel", "Finale", "Live", "Sport", "", "", ""};
        // The first numbering is of a kind that is not shown. The second names no system and is
        // taken as onscreen, and since it comes first among the usable ones, the xmltv_ns entry
        // after it is ignored.
        QTest::newRow("numberings that cannot be shown are passed over")
            << QByteArray("<episode-num system=\"dd_progid\">EP0123.0045</episode-num>"
                          "<episode-num>S02E05</episode-num>"
                          "<episode-num system=\"xmltv_ns\">1.4.</episode-num>")
            << QByteArray()
            << QStringList{"Untitled programme", "", "", "", "S02E05", "onscreen", ""};
        // With nothing usable, both the number and its system stay empty.
        QTest::newRow("only a numbering that cannot be shown")
            << QByteArray("<episode-num system=\"dd_progid\">EP0123</episode-num>") << QByteArray()
            << QStringList{"Untitled programme", "", "", "", "", "", ""};
        QTest::newRow("texts must be direct children")
            << QByteArray("<x><desc>Deep</desc></x><credits><category>No</category></credits>")
            << QByteArray() << QStringList{"Untitled programme", "", "", "", "", "", ""};
        QTest::newRow("nested markup and line ends")
            << QByteArray("<desc>A <b>bold</b>\r\nline</desc>") << QByteArray()
            << QStringList{"Untitled programme", "", "A bold\nline", "", "", "", ""};
    }

    void textsKept() {
        QFETCH(QByteArray, inner);
        QFETCH(QByteArray, attributes);
        QFETCH(QStringList, expected);
        const QList<Programme> programmes =
            parseXmltv(guide("<programme start=\"" + t0 + "\" stop=\"" + t1 + "\" channel=\"c\"" +
                             attributes + ">" + inner + "</programme>"));
        // Checked first because the next line takes element 0.
        QCOMPARE(programmes.size(), 1);
        const Programme &p = programmes[0];
        // Turned into text so that the system fits into the one list compared below; anything but
        // the two known systems becomes an empty string.
        const QString system = p.episodeSystem() == EpisodeSystem::xmltvNs    ? "xmltv_ns"
                               : p.episodeSystem() == EpisodeSystem::onscreen ? "onscreen"
                                                                              : "";
        QCOMPARE((QStringList{p.title(), p.subTitle(), p.description(), p.category(), p.episode(),
                              system, p.catchupId()}),
                 expected);
    }

    void episodeLabels_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // The column holds plain numbers, which episodeLabels() casts back to the enum.
        const int ns = int(EpisodeSystem::xmltvNs), onscreen = int(EpisodeSystem::onscreen);
        // The xmltv_ns form counts from zero, so one is added to each number: "0.4." is season 1,
        // episode 5.
        QTest::newRow("ns season and episode") << ns << "0.4."
                                               << "S1 E5";
        // What follows a slash is a total and is ignored, as is the third part: 1 and 11 become S2
        // E12. Blanks around the numbers do no harm.
        QTest::newRow("ns with totals and part") << ns << " 1/3 . 11/12 . 0/1 "
                                                 << "S2 E12";
        QTest::newRow("ns episode alone") << ns << ".4."
                                          << "E5";
        QTest::newRow("ns season alone") << ns << "2.."
                                         << "S3";
        QTest::newRow("ns nothing") << ns << ".."
                                    << "";
        QTest::newRow("ns not numbers") << ns << "a.b."
                                        << "";
        // Two dots are required, even when the last part is empty.
        QTest::newRow("ns too few parts") << ns << "0.4"
                                          << "";
        // One bad number empties the whole label, although the episode beside it could be read.
        QTest::newRow("ns negative") << ns << "-1.4."
                                     << "";
        // Onscreen numbers already count from one and are used unchanged, apart from losing their
        // leading zeros.
        QTest::newRow("onscreen compact") << onscreen << "S01E05"
                                          << "S1 E5";
        QTest::newRow("onscreen spaced, lower case") << onscreen << "s1 e5"
                                                     << "S1 E5";
        QTest::newRow("onscreen words") << onscreen << "Season 2 Episode 10"
                                        << "S2 E10";
        QTest::newRow("onscreen crossed") << onscreen << "3x07"
                                          << "S3 E7";
        QTest::newRow("onscreen episode alone") << onscreen << "E12"
                                                << "E12";
        // Text that matches no known pattern is shown itself, with its ends trimmed and inner runs
        // of blanks reduced to one.
        QTest::newRow("onscreen text as it stands") << onscreen << " Folge  12 "
                                                    << "Folge 12";
        // Without a system the text is not interpreted, not even when it looks like an onscreen
        // number.
        QTest::newRow("no numbering") << int(EpisodeSystem::none) << "S01E05"
                                      << "";
    }

    void episodeLabels() {
        QFETCH(int, system);
        QFETCH(QString, text);
        QFETCH(QString, label);
        const QByteArray utf8 = text.toUtf8();
        Programme::Texts texts;
        texts.episode = utf8;
        texts.episodeSystem = EpisodeSystem(system);
        const Programme programme(QStringLiteral("c"), 0, 1, texts);
        QCOMPARE(episodeLabel(programme), label);
    }

    // The merged guide knows when its programmes begin and end, also after an earlier guide
    // takes a channel over from a later one.
    void mergedGuideSpan() {
        const auto guide = [](std::initializer_list<Programme> programmes) {
            XmltvGuide g;
            g.programmes = programmes;
            return g;
        };
        // The second argument of add() ranks the guides, and the lower number wins a channel.
        // Guide 1 spans 50 to 200. Guide 0 then takes over channel y, so its programme from 50 to
        // 80 goes and 100 to 400 remains. An emptied merge reports 0 for both ends.
        GuideMerge merge;
        merge.add(guide({Programme("y", "early", 50, 80), Programme("x", "x", 100, 200)}), 1);
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments, and the LL suffix gives both pairs the same type.
        QCOMPARE((std::pair{merge.firstStart(), merge.lastStop()}), (std::pair{50LL, 200LL}));
        merge.add(guide({Programme("y", "late", 300, 400)}), 0);
        QCOMPARE((std::pair{merge.firstStart(), merge.lastStop()}), (std::pair{100LL, 400LL}));
        merge.clear();
        QCOMPARE((std::pair{merge.firstStart(), merge.lastStop()}), (std::pair{0LL, 0LL}));
    }

    // Titles nested in titles repeat their text for every level; a guide built that way is
    // refused instead of taking memory without end.
    void nestedTitlesHaveABudget() {
        QByteArray open, close;
        for (int i = 0; i < 200; ++i) {
            open += "<programme start=\"" + t0 + "\" stop=\"" + t1 + "\" channel=\"c\"><title>";
            close += "</title></programme>";
        }
        // Each of the 200 open titles would collect the same 100000 characters, 20 million in all,
        // from a document of far smaller size.
        const QByteArray hostile = "<tv>" + open + QByteArray(100000, 'x') + close + "</tv>";
        QVERIFY_THROWS_EXCEPTION(FormatError, parseXmltv(hostile));
        // A few levels stay readable.
        const QByteArray shallow =
            "<tv>" + open.left(open.size() / 100) + "x" + close.left(close.size() / 100) + "</tv>";
        QCOMPARE(parseXmltv(shallow).size(), 2);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("declaration"); // the declaration sentence, else any sentence
        // Accepted when it stands alone, so the row that adds text after it fails for that text
        // only.
        const QByteArray ok = guide(programme(t0, t1, "c", "<title>x</title>"));
        QTest::newRow("doctype") << QByteArray("<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv/>") << true;
        QTest::newRow("doctype in lower case") << QByteArray("<!doctype tv>\n<tv/>") << true;
        // The search for declarations covers the raw document in any letter case, comments
        // included, so hiding one in a comment does not help.
        QTest::newRow("doctype inside a comment")
            << QByteArray("<tv><!-- <!DocType x> --></tv>") << true;
        // The escaped form is mere text; it is the one in the comment that gets this document
        // refused.
        QTest::newRow("entity declaration")
            << QByteArray("<tv>&lt;!ENTITY is text, but <!-- <!entity --></tv>") << true;
        // The letter C4 B1 is a dotless i whose upper case is a plain I, so a search that ignores
        // case has to find this spelling too.
        QTest::newRow("dotless i upper-cases to I")
            << QByteArray("<tv><!-- <!ent\xC4\xB1ty --></tv>") << true;
        // E1 BA 99 is a single letter whose upper case is two characters, Y and a combining ring.
        // Converting letter by letter to one character each would miss it.
        QTest::newRow("y with ring upper-cases to Y")
            << QByteArray("<tv><!-- <!entit\xE1\xBA\x99 --></tv>") << true;
        // The attribute a7 comes back after all forty, far from its first use, and still has to be
        // noticed.
        QTest::newRow("duplicate among many attributes") << QByteArray("<tv" + [] {
            QByteArray a;
            for (int i = 0; i < 40; ++i)
                a += " a" + QByteArray::number(i) + "='x'";
            return a + " a7='y'";
        }() + "/>") << false;
        QTest::newRow("declaration after content")
            << QByteArray("<!-- c --><?xml version='1.0'?><tv/>") << false;
        QTest::newRow("empty document") << QByteArray("") << false;
        QTest::newRow("mismatched tags") << QByteArray("<tv><programme></tv></programme>") << false;
        QTest::newRow("unclosed root") << QByteArray("<tv><programme/>") << false;
        QTest::newRow("two roots") << QByteArray("<tv/><tv/>") << false;
        QTest::newRow("text after root") << QByteArray(ok + "junk") << false;
        // This entity belongs to HTML; without declarations, XML knows just its five predefined
        // ones.
        QTest::newRow("unknown entity") << QByteArray("<tv>&nbsp;</tv>") << false;
        QTest::newRow("bare ampersand") << QByteArray("<tv>a & b</tv>") << false;
        QTest::newRow("reference to a non-character") << QByteArray("<tv>&#0;</tv>") << false;
        QTest::newRow("unquoted attribute") << QByteArray("<tv a=1/>") << false;
        QTest::newRow("duplicate attribute") << QByteArray("<tv a='1' a='2'/>") << false;
        QTest::newRow("< in attribute") << QByteArray("<tv a='<'/>") << false;
        QTest::newRow("attributes without space") << QByteArray("<tv a='1'b='2'/>") << false;
        QTest::newRow("late xml declaration") << QByteArray("<tv/><?xml version='1.0'?>") << false;
        QTest::newRow("cdata outside root") << QByteArray("<![CDATA[x]]><tv/>") << false;
        QTest::newRow("unterminated comment") << QByteArray("<tv><!-- x</tv>") << false;
        // The br element is never closed, so the end tag of the paragraph does not match. A web
        // page sent in place of a guide thus ends as an error and not as an empty guide.
        QTest::newRow("html error page")
            << QByteArray("<html><body><p>Error<br></p></body></html>") << false;
    }

    void refused() {
        QFETCH(QByteArray, document);
        QFETCH(bool, declaration);
        try {
            (void)parseXmltv(document);
            // Reached only if the parser accepted the document.
            QFAIL("parsed");
        } catch (const FormatError &error) {
            // Declarations must give exactly this sentence. For other faults the wording is left
            // open, but the user must be told something.
            if (declaration)
                QCOMPARE(error.message(),
                         QStringLiteral("This guide contains unsupported XML declarations."));
            else
                QVERIFY(!error.message().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestXmltv)
#include "tst_xmltv.moc"
