/*
 * Runs the M3U playlist parser on small hand-written texts and compares the catalogue it returns
 * with expected entries, guide addresses, archives, ids and error sentences. Qt Test pairs each
 * slot whose name ends in _data with the slot of the same name without it: the first fills a
 * table, the second runs once per row and fetches its cells by column name. Parsed entries are
 * flattened into strings so that one comparison covers many fields. Most checks are repeated with
 * the text cut into a varying number of pieces, because the outcome must not depend on where the
 * cuts fall. The tests share no changing state, so they can run in any order.
 */
#include "models/errors.h"
#include "services/guidemerge.h"
#include "services/m3uparser.h"
#include "services/providermessages.h"

#include <QMessageAuthenticationCode>
#include <QTest>

using namespace jel;

namespace {

// This sentence and the next are compared whole with the error's message in failures(), so
// rewording either one in the parser fails rows there.
const QString manifest =
    QStringLiteral("This is a video stream manifest. Add a channel playlist instead.");
const QString noChannels = QStringLiteral("No playable channels were found in this playlist.");

// One line per item: name|url|kind|group|logo|epgId|headers
QStringList describe(const Catalogue &catalogue) {
    QStringList out;
    for (const MediaItem &i : *catalogue.items) {
        // Headers are joined in the order headers() yields them, so a row that expects two of them
        // also pins that order.
        QStringList headers;
        for (const auto &[name, value] : i.headers())
            headers << name + u'=' + value;
        out << QStringList{i.name(), i.url(),   contentKindName(i.kind()), i.group(),
                           i.logo(), i.epgId(), headers.join(u';')}
                   .join(u'|');
    }
    return out;
}

// An entry's archive: kind|days|source|correction in minutes, or "" for none.
QString catchupOf(const MediaItem &item) {
    // The null string returned here compares equal to an empty one, which is why rows can write ""
    // for an entry without an archive.
    if (item.catchupKind() == CatchupKind::none) return {};
    return QStringList{catchupKindName(item.catchupKind()), QString::number(item.catchupDays()),
                       item.catchupSource(), QString::number(item.catchupCorrection())}
        .join(u'|');
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new one must be a private slot. A slot
// whose name ends in _data is run as the table of its partner and not as a test.
class TestM3u : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("guide");

        // The three leading bytes must be skipped before the first line is matched, otherwise the
        // line would not begin with #EXTM3U and the guide address would be lost. The stream has no
        // #EXTINF line, so its name comes from its position.
        QTest::newRow("byte-order mark before header")
            << QByteArray("\xEF\xBB\xBF#EXTM3U url-tvg=\"http://g/x.xml\"\nhttp://a/1")
            << QStringList{"Channel 1|http://a/1|live|Uncategorized|||"} << "http://g/x.xml";
        // The title starts after the first comma outside quotes. The comma in the quoted group is
        // passed over, and the one in "Channel One, HD" stays in the title. The title also takes
        // precedence over tvg-name.
        QTest::newRow("single quotes and commas")
            << QByteArray("#EXTINF:-1 tvg-id='a.b' tvg-name='One' group-title='News, "
                          "Local',Channel One, HD\n"
                          "http://a/1")
            << QStringList{"Channel One, HD|http://a/1|live|News, Local||a.b|"} << "";
        QTest::newRow("double quotes and commas")
            << QByteArray("#EXTINF:-1 tvg-id=\"a.b\" tvg-name=\"One\" group-title=\"News, "
                          "Local\",Channel One, HD\n"
                          "http://a/1")
            << QStringList{"Channel One, HD|http://a/1|live|News, Local||a.b|"} << "";
        // The fallback depends on whether tvg-name is present, not on whether it has text: the
        // second entry lacks it and becomes "Channel 2", while the third has an empty one and
        // keeps an empty name.
        QTest::newRow("no title: tvg-name, then numbered")
            << QByteArray(
                   "#EXTINF:-1 tvg-name=\"Named\" tvg-logo=\"http://l/1.png\"\nhttp://a/1\n"
                   "#EXTINF:-1 tvg-id=\"x\"\nhttp://a/2\n#EXTINF:-1 tvg-name=\"\"\nhttp://a/3")
            << QStringList{"Named|http://a/1|live|Uncategorized|http://l/1.png||",
                           "Channel 2|http://a/2|live|Uncategorized||x|",
                           "|http://a/3|live|Uncategorized|||"}
            << "";
        QTest::newRow("numbering counts accepted items only")
            << QByteArray("#EXTINF:-1,A\nhttp://a/1\nrtmp://x/y\n#EXTINF:-1,B\nhttp://a/2\nhttp://"
                          "a/1\nhttp://a/3")
            << QStringList{"A|http://a/1|live|Uncategorized|||",
                           "B|http://a/2|live|Uncategorized|||",
                           "Channel 3|http://a/3|live|Uncategorized|||"}
            << "";
        // Duplicates are recognised by the text of the line and not by a normalised address, so
        // a.tv and A.tv give two items. The dropped repeat does not alter the group or name of the
        // first.
        QTest::newRow("first duplicate wins; host case makes a new line")
            << QByteArray("#EXTINF:-1 group-title=\"G1\",First\nhttp://a.tv/1\n"
                          "#EXTINF:-1 group-title=\"G2\",Second\nhttp://a.tv/1\n"
                          "#EXTINF:-1,Third\nhttp://A.tv/1")
            << QStringList{"First|http://a.tv/1|live|G1|||",
                           "Third|http://A.tv/1|live|Uncategorized|||"}
            << "";
        // A repeated option takes its last value, so r2 replaces r. Upper-case option names,
        // unknown options and options without an equals sign add nothing. An option with an empty
        // value does count and gives the second item an empty User-Agent. That item has no
        // Referer, because headers end with the stream they precede.
        QTest::newRow("player options")
            << QByteArray(
                   "#EXTVLCOPT:http-user-agent=Before\n#EXTINF:-1,A\n"
                   "#EXTVLCOPT:http-referrer=http://r/\n#EXTVLCOPT:http-user-agent=Foo/1.0\n"
                   "#EXTVLCOPT:http-referrer=http://r2/"
                   "\n#EXTVLCOPT:=x\n#EXTVLCOPT:network-caching=1000\n"
                   "#EXTVLCOPT:HTTP-USER-AGENT=upper\n#EXTVLCOPT:http-user-agent\nhttp://a/1\n"
                   "#EXTVLCOPT:http-user-agent=\nhttp://a/2")
            << QStringList{"A|http://a/1|live|Uncategorized|||Referer=http://r2/;User-Agent=Foo/"
                           "1.0",
                           "Channel 2|http://a/2|live|Uncategorized|||User-Agent="}
            << "";
        // A group line after #EXTINF replaces its group-title, and its value is trimmed. One that
        // comes before #EXTINF is forgotten when that line starts a new entry, so B has no group.
        // An empty group line leaves the default.
        QTest::newRow("group lines")
            << QByteArray(
                   "#EXTINF:-1 group-title=\"Old\",A\n#EXTGRP: Sports \nhttp://a/1\n"
                   "#EXTGRP:Before\n#EXTINF:-1,B\nhttp://a/2\n#EXTINF:-1,C\n#EXTGRP:\nhttp://a/3")
            << QStringList{"A|http://a/1|live|Sports|||", "B|http://a/2|live|Uncategorized|||",
                           "C|http://a/3|live|Uncategorized|||"}
            << "";
        QTest::newRow("other schemes and bare names drop their directives")
            << QByteArray("#EXTINF:-1 "
                          "group-title=\"G\",R\nrtmp://a/1\n#EXTINF:-1,U\nudp://@239.0.0.1:1234\n"
                          "#EXTINF:-1,S\nrtsp://a/2\n#EXTINF:-1,H\nexample.com/"
                          "x.ts\n#EXTINF:-1,E\nhttp:///x\n"
                          "http://a/ok")
            << QStringList{"Channel 1|http://a/ok|live|Uncategorized|||"} << "";
        // A lone carriage return, a CR LF pair and a lone LF each end a line. Trimming covers
        // Unicode blanks too: the no-break space after the first address, the byte-order mark
        // after B and the em space before the second address. The scheme matches in any case, but
        // the address keeps its spelling.
        QTest::newRow("line endings and white space")
            << QByteArray("#EXTM3U\r#EXTINF:-1,A\r\n \t http://a/1 \xC2\xA0\r\n\r\n#EXTINF:-1,  B  "
                          "\xEF\xBB\xBF\n"
                          "\xE2\x80\x83HTTPS://a/2")
            << QStringList{"A|http://a/1|live|Uncategorized|||",
                           "B|HTTPS://a/2|live|Uncategorized|||"}
            << "";
        // Finding the title and reading attributes are separate scans and can overlap. In the
        // first entry Bar is the title although the bare tvg-name value runs on through the comma.
        // In the second the unclosed quote hides the comma, so there is no title, and the value
        // read as bare, quote included, becomes the name. In the third ",Title" is the group and
        // "Title" the name.
        QTest::newRow("bare values and unclosed quotes")
            << QByteArray("#EXTINF:-1 tvg-name=Foo,Bar\nhttp://a/1\n#EXTINF:-1 "
                          "tvg-name=\"Foo,Title\nhttp://a/2\n"
                          "#EXTINF:-1 TVG-ID = \"up\" group-title=,Title\nhttp://a/3")
            << QStringList{"Bar|http://a/1|live|Uncategorized|||",
                           "\"Foo,Title|http://a/2|live|Uncategorized|||",
                           "Title|http://a/3|live|,Title||up|"}
            << "";
        QTest::newRow("dropped and duplicate lines discard pending headers")
            << QByteArray("http://a/1\n#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=U\nhttp://a/1\n"
                          "http://a/2\n#EXTVLCOPT:http-referrer=R\nnot an address\nhttp://a/3")
            << QStringList{"Channel 1|http://a/1|live|Uncategorized|||",
                           "Channel 2|http://a/2|live|Uncategorized|||",
                           "Channel 3|http://a/3|live|Uncategorized|||"}
            << "";
        // A group line works without #EXTINF, and the group also decides the kind: the word Films
        // makes this item a movie.
        QTest::newRow("group line without info line")
            << QByteArray("#EXTGRP:Films\nhttp://a/1")
            << QStringList{"Channel 1|http://a/1|movie|Films|||"} << "";
        // U+0085 is trimmed from lines but does not end a bare attribute value.
        QTest::newRow("next line character")
            << QByteArray("#EXTINF:-1 tvg-id=a\xC2\x85"
                          "b,T\xC2\x85\nhttp://a/1")
            << QStringList{QString::fromUtf8("T|http://a/1|live|Uncategorized||a\xC2\x85"
                                             "b,T|")}
            << "";
        // Attributes are read from the whole line, title included, and the last value of a key
        // wins. The id is therefore b and not a, while the title keeps the text that set it.
        QTest::newRow("attributes in the title count")
            << QByteArray("#EXTINF:-1 tvg-id=\"a\",Show tvg-id=b\nhttp://a/1")
            << QStringList{"Show tvg-id=b|http://a/1|live|Uncategorized||b|"} << "";
        // A header may list several addresses separated by commas. The blanks around each are
        // removed, and guideUrl holds the first.
        QTest::newRow("guide address: first of a list")
            << QByteArray("#EXTM3U x-tvg-url=' a.xml , b.xml '\nhttp://a/1")
            << QStringList{"Channel 1|http://a/1|live|Uncategorized|||"} << "a.xml";
        // The choice between the two attributes depends on presence, not content: the empty
        // x-tvg-url hides g/2 beside it. As the later header also replaces the earlier one, g/1 is
        // gone too and no address remains.
        QTest::newRow("guide address: later header wins, empty x-tvg-url beats url-tvg")
            << QByteArray("#EXTM3U url-tvg=\"http://g/1\"\nhttp://a/1\n#EXTM3U x-tvg-url=\"\" "
                          "url-tvg=\"http://g/2\"")
            << QStringList{"Channel 1|http://a/1|live|Uncategorized|||"} << "";
        QTest::newRow("guide address: url-tvg")
            << QByteArray("#EXTM3U url-tvg=http://g/3\nhttp://a/1")
            << QStringList{"Channel 1|http://a/1|live|Uncategorized|||"} << "http://g/3";
    }

    void parse() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, items);
        QFETCH(QString, guide);
        // Read whole, and cut into pieces read on several threads: the result is the same.
        for (qsizetype parts = 1; parts <= 5; ++parts) {
            // Some rows have just two lines, so asking for five parts also covers texts with fewer
            // lines than pieces.
            const Catalogue catalogue = parseM3uInParts(text, parts);
            QCOMPARE(describe(catalogue), items);
            QCOMPARE(catalogue.guideUrl, guide);
        }
        QCOMPARE(describe(parseM3u(text)), items);
    }

    // A number counts when the trimmed value is a whole number from 1 to 99999. With any other
    // value the entry is kept and merely has no number, which the rows express as an empty
    // optional.
    void channelNumbers_data() {
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<std::optional<int>>("number");
        QTest::newRow("one") << QByteArray("tvg-chno=\"1\"") << std::optional(1);
        QTest::newRow("blanks around") << QByteArray("tvg-chno=\"  7 \"") << std::optional(7);
        QTest::newRow("unquoted, any case") << QByteArray("TVG-ChNo=12") << std::optional(12);
        QTest::newRow("highest") << QByteArray("tvg-chno='99999'") << std::optional(99999);
        QTest::newRow("none") << QByteArray() << std::optional<int>();
        QTest::newRow("empty") << QByteArray("tvg-chno=\"\"") << std::optional<int>();
        QTest::newRow("letters") << QByteArray("tvg-chno=\"abc\"") << std::optional<int>();
        QTest::newRow("zero") << QByteArray("tvg-chno=\"0\"") << std::optional<int>();
        QTest::newRow("negative") << QByteArray("tvg-chno=\"-3\"") << std::optional<int>();
        QTest::newRow("fraction") << QByteArray("tvg-chno=\"1.5\"") << std::optional<int>();
        QTest::newRow("trailing letter") << QByteArray("tvg-chno=\"12a\"") << std::optional<int>();
        QTest::newRow("two numbers") << QByteArray("tvg-chno=\"1 2\"") << std::optional<int>();
        QTest::newRow("past the highest")
            << QByteArray("tvg-chno=\"100000\"") << std::optional<int>();
        // The value does not fit an int, so it must be refused as too large and not wrap round to
        // a number that looks valid.
        QTest::newRow("past any integer")
            << QByteArray("tvg-chno=\"99999999999999999999\"") << std::optional<int>();
    }

    // The number belongs to its own entry. The entry between two others is untitled, and the
    // first one's long title puts it in a later piece, whose entries named by number the merge
    // names anew.
    void channelNumbers() {
        QFETCH(QByteArray, attribute);
        QFETCH(std::optional<int>, number);
        // The middle entry has no comma after its attribute and thus no title, which forces a name
        // made from its position.
        const QByteArray text = "#EXTINF:-1," + QByteArray(100, 'B') + "\nhttp://a/1\n#EXTINF:-1 " +
                                attribute + "\nhttp://a/2\n#EXTINF:-1,After\nhttp://a/3\n";
        for (qsizetype parts = 1; parts <= 3; ++parts) {
            const Catalogue catalogue = parseM3uInParts(text, parts);
            const QList<MediaItem> &items = *catalogue.items;
            QCOMPARE(items.size(), 3);
            // The neighbours are checked for having no number, so that a value carried over from
            // one entry to the next, or moved by the merge, would show.
            QCOMPARE(items[0].number(), std::nullopt);
            // The name counts from the start of the playlist. A piece that begins with this entry
            // would count it as its first, and the merged result must still say 2.
            QCOMPARE(items[1].name(), QStringLiteral("Channel 2"));
            QCOMPARE(items[1].number(), number);
            QCOMPARE(items[2].number(), std::nullopt);
        }
    }

    void catchup_data() {
        QTest::addColumn<QByteArray>("header"); // attributes of the #EXTM3U line
        QTest::addColumn<QByteArray>("entry");  // and of the #EXTINF lines
        QTest::addColumn<QString>("catchup");
        // Corrections are written in hours and stored in minutes, so -0.5 here appears as -30 in
        // the rows below, and 1.5 as 90.
        const QByteArray defaults = "catchup=\"append\" catchup-days=\"5\" "
                                    "catchup-source=\"?u={utc}\" catchup-correction=\"-0.5\"";
        QTest::newRow("none") << QByteArray() << QByteArray() << "";
        QTest::newRow("the entry's own")
            << QByteArray()
            << QByteArray("catchup=\"default\" catchup-days=\"7\" "
                          "catchup-source=\"http://a/{utc}\" catchup-correction=1.5")
            << "default|7|http://a/{utc}|90";
        QTest::newRow("the header's") << defaults << QByteArray() << "append|5|?u={utc}|-30";
        // Entry and header are combined attribute by attribute: kind, days and correction come
        // from the entry, while the source, which it does not give, comes from the header.
        // catchup-type stands for catchup, and the kind is matched in any case.
        QTest::newRow("the entry's over the header's")
            << defaults << QByteArray("catchup-type=\"FS\" catchup-days=2 catchup-correction=2")
            << "flussonic|2|?u={utc}|120";
        QTest::newRow("three days unless told")
            << QByteArray() << QByteArray("CATCHUP=\"Xc\"") << "xc|3||0";
        // An entry's timeshift replaces both the header's kind and its days, giving shift and 4 in
        // place of append and 5. Source and correction are still inherited.
        QTest::newRow("timeshift over the header's")
            << defaults << QByteArray("timeshift=\"4\"") << "shift|4|?u={utc}|-30";
        QTest::newRow("tvg-rec") << QByteArray() << QByteArray("tvg-rec=\"2\"") << "shift|2||0";
        // tvg-rec and timeshift set the kind when the entry names none itself. Here xc stands, and
        // the days come from catchup-days, 9 and not 2.
        QTest::newRow("not over the entry's own kind")
            << QByteArray() << QByteArray("catchup=\"xc\" tvg-rec=\"2\" catchup-days=\"9\"")
            << "xc|9||0";
        QTest::newRow("timeshift 0") << QByteArray() << QByteArray("timeshift=\"0\"") << "";
        // timeshift has an effect on an entry but none on the header, unlike the catchup
        // attributes.
        QTest::newRow("timeshift of the header")
            << QByteArray("timeshift=\"4\"") << QByteArray() << "";
        // Too many days are cut to 9999 and the archive is kept, whereas a correction out of
        // range, further down, removes it.
        QTest::newRow("deeper than the most")
            << QByteArray() << QByteArray("catchup=shift catchup-days=100000") << "shift|9999||0";
        QTest::newRow("days abc") << QByteArray()
                                  << QByteArray("catchup=\"shift\" catchup-days=\"abc\"") << "";
        // An unreadable value on the entry removes the archive. It falls back neither on the
        // header's 5 days nor on the usual three.
        QTest::newRow("days abc over the header's")
            << defaults << QByteArray("catchup-days=\"abc\"") << "";
        QTest::newRow("no days") << QByteArray() << QByteArray("catchup=shift catchup-days=0")
                                 << "";
        // An unknown kind is treated the same way: the entry gets no archive, although the header
        // offers a valid one.
        QTest::newRow("kind weird") << defaults << QByteArray("catchup=\"weird\"") << "";
        QTest::newRow("correction x")
            << QByteArray("catchup=shift catchup-correction=\"x\"") << QByteArray() << "";
        // A week is 168 hours, so 200 is out of range and the entry has no archive.
        QTest::newRow("correction past a week")
            << QByteArray() << QByteArray("catchup=shift catchup-correction=\"200\"") << "";
    }

    // Every entry gets its archive in whichever piece it is read; the first one's long title
    // puts the others in later pieces.
    void catchup() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, entry);
        QFETCH(QString, catchup);
        // (A bare value runs to the next white space, the title's comma included.)
        const QByteArray text = "#EXTM3U " + header + "\n#EXTINF:-1 " + entry + " ," +
                                QByteArray(100, 'A') + "\nhttp://a/1\n#EXTINF:-1 " + entry +
                                " ,B\nhttp://a/2\n#EXTINF:-1 " + entry + " ,C\nhttp://a/3\n";
        for (qsizetype parts = 1; parts <= 4; ++parts) {
            const Catalogue catalogue = parseM3uInParts(text, parts);
            QCOMPARE(catalogue.items->size(), 3);
            for (const MediaItem &item : *catalogue.items)
                QCOMPARE(catchupOf(item), catchup);
        }
    }

    // An #EXTM3U line sets the defaults of the entries after it, also when it is not the first
    // line, in any piece.
    void catchupDefaultsAcrossPieces() {
        QByteArray text = "# a comment first\n#EXTM3U catchup=\"shift\"\n";
        for (int i = 0; i < 60; ++i) {
            text += "#EXTINF:-1,T" + QByteArray::number(i) + "\nhttp://a/" + QByteArray::number(i) +
                    "\n";
            // The line is added after the address of entry 20, so it first applies to entry 21.
            // Counting from zero, entries 0 to 20 have shift, 21 to 40 append and 41 to 59
            // nothing.
            if (i == 20) text += "#EXTM3U catchup=\"append\" catchup-source=\"?t={utc}\"\n";
            // A header without attributes clears the earlier defaults, so a piece that starts
            // after this line must not be given those of the first header.
            if (i == 40) text += "#EXTM3U\n";
        }
        const Catalogue whole = parseM3uInParts(text, 1);
        QCOMPARE(catchupOf(whole.items->at(20)), QStringLiteral("shift|3||0"));
        QCOMPARE(catchupOf(whole.items->at(21)), QStringLiteral("append|3|?t={utc}|0"));
        QCOMPARE(catchupOf(whole.items->at(41)), QString());
        for (qsizetype parts = 2; parts <= 8; ++parts) {
            const Catalogue pieces = parseM3uInParts(text, parts);
            QCOMPARE(pieces.items->size(), whole.items->size());
            // Whole items are compared here, not just their archives.
            for (qsizetype i = 0; i < whole.items->size(); ++i)
                QCOMPARE(pieces.items->at(i), whole.items->at(i));
        }
    }

    void piecesAgreeWithTheWhole() {
        // Duplicates across pieces, numbered names after them, guide headers in later pieces.
        QByteArray text = "#EXTM3U url-tvg=\"first\"\n";
        // Addresses repeat after 23 entries, so everything from entry 23 on is a duplicate and a
        // late piece may add no item at all. Every seventh entry is untitled; of these 0, 7, 14
        // and 21 survive and are named Channel 1, 8, 15 and 22.
        for (int i = 0; i < 60; ++i) {
            text += i % 7 == 0 ? "#EXTINF:-1\n" : "#EXTINF:-1,T" + QByteArray::number(i) + "\n";
            text += "http://a/" + QByteArray::number(i % 23) + "\n";
            if (i == 40) text += "#EXTM3U x-tvg-url=\"later\"\n";
        }
        const Catalogue whole = parseM3uInParts(text, 1);
        QCOMPARE(whole.items->size(), 23);
        QCOMPARE(whole.guideUrl, QStringLiteral("later"));
        for (qsizetype parts = 2; parts <= 8; ++parts) {
            const Catalogue pieces = parseM3uInParts(text, parts);
            QCOMPARE(describe(pieces), describe(whole));
            QCOMPARE(pieces.guideUrl, whole.guideUrl);
            // Ids are compared separately because describe() leaves them out. The comparison above
            // returns from the test when the lists differ, so indexing both lists by the same
            // position is sound here.
            for (qsizetype i = 0; i < whole.items->size(); ++i)
                QCOMPARE(pieces.items->at(i).id(), whole.items->at(i).id());
        }
    }

    // However few bytes they take, entries past the limit fail the playlist, whichever pieces
    // hold them; a repeated entry is one entry.
    void entriesPastTheLimit() {
        // Builds count entries whose addresses repeat after distinct ones: lines(6, 3) holds six
        // entries but three different addresses.
        const auto lines = [](int count, int distinct) {
            QByteArray text = "#EXTM3U\n";
            for (int i = 0; i < count; ++i)
                text += "#EXTINF:-1,T\nhttp://a/" + QByteArray::number(i % distinct) + "\n";
            return text;
        };
        const QString tooMany = QStringLiteral("This playlist has too many entries (maximum 3).");
        for (qsizetype parts = 1; parts <= 4; ++parts) {
            // The limit itself is allowed: three entries pass with a maximum of 3. In the next
            // line six entries pass as well, since repeats do not count, even when the copies fall
            // in different pieces.
            QCOMPARE(parseM3uInParts(lines(3, 3), parts, {}, 3).items->size(), 3);
            QCOMPARE(parseM3uInParts(lines(6, 3), parts, {}, 3).items->size(), 3);
            try {
                (void)parseM3uInParts(lines(4, 4), parts, {}, 3);
                // Reached when nothing was thrown. QFAIL records the failure and leaves the test
                // function.
                QFAIL("parsed");
            } catch (const ProviderException &error) {
                QCOMPARE(error.message(), tooMany);
            }
        }
        // Far more entries than the limit give the same sentence, which names the maximum and not
        // the number found.
        try {
            (void)parseM3uInParts(lines(20000, 20000), 2, {}, 3);
            QFAIL("parsed");
        } catch (const ProviderException &error) {
            QCOMPARE(error.message(), tooMany);
        }
        // A maximum of 0 means that no entry is allowed, not that there is no limit.
        try {
            (void)parseM3u(lines(1, 1), {}, 0);
            QFAIL("parsed");
        } catch (const ProviderException &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("This playlist has too many entries (maximum 0)."));
        }
    }

    void limitSentences() {
        // Large numbers are written in groups of three digits, so 12345 reads "12 345". These
        // sentences also pin the limits themselves: changing one of the constants means changing
        // the text here.
        QCOMPARE(tooManyPlaylistEntries(Catalogue::maxItems).message(),
                 QStringLiteral("This playlist has too many entries (maximum 2 000 000)."));
        QCOMPARE(tooManyAccountEntries(Catalogue::maxItems).message(),
                 QStringLiteral("This account has too many entries (maximum 2 000 000)."));
        QCOMPARE(tooManyProgrammes(GuideMerge::maxProgrammes).message(),
                 QStringLiteral("This guide has too many programmes (maximum 5 000 000)."));
        QCOMPARE(tooManyProgrammes(12345).message(),
                 QStringLiteral("This guide has too many programmes (maximum 12 345)."));
    }

    // The first eight guide addresses are kept; the others are only counted.
    void guideAddressesPastEight_data() {
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("leftOut");
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("eight") << 8 << 0;
        QTest::newRow("nine") << 9 << 1;
        // Of thirty addresses eight are kept, so 22 are counted as left out.
        QTest::newRow("thirty") << 30 << 22;
    }
    void guideAddressesPastEight() {
        QFETCH(int, listed);
        QFETCH(int, leftOut);
        QStringList addresses;
        for (int i = 0; i < listed; ++i)
            addresses << QStringLiteral("http://g/%1.xml").arg(i);
        // The list ends with an extra comma. The empty piece after it must be neither kept nor
        // counted, otherwise the row with eight addresses would report one left out.
        const QByteArray text = "#EXTM3U x-tvg-url=\"" + addresses.join(" , ").toUtf8() +
                                " ,\"\n#EXTINF:-1,A\nhttp://a/1\n";
        const Catalogue catalogue = parseM3u(text);
        // The first address is held apart from the rest, so the two are joined again before
        // comparing. With nine listed and one left out, the first eight are expected, in their
        // original order.
        QCOMPARE(QStringList{catalogue.guideUrl} + catalogue.moreGuideUrls,
                 addresses.mid(0, listed - leftOut));
        QCOMPARE(catalogue.guideUrlsLeftOut, leftOut);
    }

    void idsAreHashesOfTheTrimmedLine() {
        // The blanks around the address must not enter the hash, while the query must: the
        // expected id is that of the bare address with ?x=1.
        const Catalogue catalogue = parseM3u("  http://a/1?x=1  \n");
        QCOMPARE(catalogue.items->first().id(), stableId(QStringLiteral("http://a/1?x=1")));
    }

    // Stream lines that carry an account's password: keyed ids are neither their plain
    // digests nor alike under two keys, stay the same under one key, and still drop duplicates.
    void keyedIdsRevealNoLine() {
        const QByteArray lines[] = {"http://tv.example.com/live/alice/S3cretPass/1.ts",
                                    "http://tv.example.com/movie/alice/S3cretPass/2.mkv"};
        QByteArray text = "#EXTM3U\n";
        // Each line is written twice, so the four entries must shrink to two with keyed ids just
        // as with plain ones.
        for (int copy = 0; copy < 2; ++copy)
            for (const QByteArray &line : lines)
                text += "#EXTINF:-1,T\n" + line + "\n";
        const QByteArray key(32, '\x01');
        const Catalogue plain = parseM3u(text);
        const Catalogue keyed = parseM3u(text, HmacKey(key));
        // Three pieces with the same key must yield the same ids as the whole text, so each piece
        // has to hash with the key that was passed in.
        const Catalogue again = parseM3uInParts(text, 3, HmacKey(key));
        const Catalogue other = parseM3u(text, HmacKey(QByteArray(32, '\x02')));
        for (const Catalogue *catalogue : {&plain, &keyed, &again, &other})
            QCOMPARE(catalogue->items->size(), 2);
        for (qsizetype i = 0; i < 2; ++i) {
            const QString id = keyed.items->at(i).id();
            QCOMPARE(plain.items->at(i).id(), stableId(QString::fromUtf8(lines[i])));
            // The expected id is worked out here with Qt's own HMAC: SHA-256 over the bytes of the
            // line, as lower-case hex. A change of algorithm, input or notation therefore fails
            // the test.
            QCOMPARE(id, QString::fromLatin1(QMessageAuthenticationCode::hash(
                                                 lines[i], key, QCryptographicHash::Sha256)
                                                 .toHex()));
            QVERIFY(id != plain.items->at(i).id());
            QVERIFY(id != other.items->at(i).id());
            QCOMPARE(again.items->at(i).id(), id);
        }
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << noChannels;
        // The #EXTINF line alone makes no item, because an entry comes into being with its
        // address.
        QTest::newRow("header and comments only")
            << QByteArray("#EXTM3U\n\n# note\n#EXTINF:-1,A\n\n") << noChannels;
        QTest::newRow("only other schemes")
            << QByteArray("rtmp://a/1\nudp://b\nfile:///c") << noChannels;
        // One manifest tag decides the matter, although the address below it would otherwise be
        // accepted as a channel.
        QTest::newRow("media manifest")
            << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\nhttp://a/seg1.ts") << manifest;
        // The tag also overrides a channel accepted before it. When the text is cut, the piece
        // with the channel may not contain the tag, yet the result must still be the manifest
        // error.
        QTest::newRow("master manifest after channels")
            << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://a/1\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttp:/"
                          "/a/hi.m3u8")
            << manifest;
        // There is no address here either, so both errors would fit; the manifest one takes
        // precedence.
        QTest::newRow("manifest tag before any channel is decisive")
            << QByteArray("#EXT-X-STREAM-INF:BANDWIDTH=1\n") << manifest;
    }

    void failures() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        for (qsizetype parts = 1; parts <= 3; ++parts) {
            try {
                (void)parseM3uInParts(text, parts);
                QFAIL("parsed");
            } catch (const FormatError &error) {
                QCOMPARE(error.message(), message);
            }
        }
    }

    // The kind follows from whole words in the path of the address and in the group, matched in
    // any case. Series words are considered before movie words, and without either the item is
    // live.
    void kinds_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("directive");
        QTest::addColumn<ContentKind>("kind");
        QTest::newRow("series path")
            << QByteArray("http://h/series/u/p/1.mp4") << QByteArray("") << ContentKind::series;
        QTest::newRow("series path, upper case")
            << QByteArray("http://h/SERIES/1.mp4") << QByteArray("") << ContentKind::series;
        QTest::newRow("series word in path")
            << QByteArray("http://h/my-series.mp4") << QByteArray("") << ContentKind::series;
        QTest::newRow("series word in group")
            << QByteArray("http://h/1.ts")
            << QByteArray("#EXTINF:-1 group-title=\"Series | Drama\",X") << ContentKind::series;
        QTest::newRow("series beats movie")
            << QByteArray("http://h/movie/1.mp4") << QByteArray("#EXTGRP:TV Series")
            << ContentKind::series;
        QTest::newRow("movie path")
            << QByteArray("http://h/movie/u/p/1.mkv") << QByteArray("") << ContentKind::movie;
        QTest::newRow("group Movies HD")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:Movies HD") << ContentKind::movie;
        QTest::newRow("group VOD")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:VOD: New") << ContentKind::movie;
        QTest::newRow("films word")
            << QByteArray("http://h/films/1.ts") << QByteArray("") << ContentKind::movie;
        // A word must match entirely: "Moviestar" contains "Movie" but is a different word.
        // Underscores and digits also count as part of a word, as the next two rows show, while
        // the hyphen in "my-series" separates.
        QTest::newRow("group Moviestar")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:Moviestar") << ContentKind::live;
        QTest::newRow("underscore joins words")
            << QByteArray("http://h/film_1.ts") << QByteArray("") << ContentKind::live;
        QTest::newRow("digits join words")
            << QByteArray("http://h/1series.ts") << QByteArray("") << ContentKind::live;
        QTest::newRow("query does not count") << QByteArray("http://h/play?type=movie&series=1")
                                              << QByteArray("") << ContentKind::live;
        QTest::newRow("host does not count")
            << QByteArray("http://movie.series.tv/1.ts") << QByteArray("") << ContentKind::live;
        QTest::newRow("non-ASCII letters are boundaries")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:\xC3\xA9series\xC3\xA9")
            << ContentKind::series;
        // U+212A becomes a plain k in lower case, so the group reads "kseries", a single word that
        // does not match. Looking for word boundaries before changing case would give another
        // result.
        QTest::newRow("kelvin sign lower-cases to k")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:\xE2\x84\xAAseries")
            << ContentKind::live;
        // In lower case U+0130 becomes an i followed by a combining dot. Before "vod" the dot is
        // the neighbour and acts as a boundary, so the word matches. In the next row the i
        // directly follows "vod" and extends the word, so it does not.
        QTest::newRow("dotted capital I ends a word")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:\xC4\xB0vod")
            << ContentKind::movie;
        QTest::newRow("dotted capital I continues a word")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTGRP:vod\xC4\xB0")
            << ContentKind::live;
        // %73 is the letter s, so the path reads /series/1.mp4. An escaped slash stays escaped, as
        // the next row shows, and its final F then joins "series" into a longer word.
        QTest::newRow("escaped letters are decoded")
            << QByteArray("http://h/%73eries/1.mp4") << QByteArray("") << ContentKind::series;
        QTest::newRow("escaped slash is not")
            << QByteArray("http://h/a%2Fseries%2F1.mp4") << QByteArray("") << ContentKind::live;
        // The path is reduced to /1.ts before words are sought, so the removed segment has no say.
        // In the next row /a/movie/1.ts remains and still matches.
        QTest::newRow("dot segments are removed")
            << QByteArray("http://h/series/../1.ts") << QByteArray("") << ContentKind::live;
        QTest::newRow("dot segments keep what remains")
            << QByteArray("http://h/a/./movie/x/../1.ts") << QByteArray("") << ContentKind::movie;
        // The title has no influence on the kind: "Movie night" stays live because neither path
        // nor group contains a matching word.
        QTest::newRow("Uncategorized group")
            << QByteArray("http://h/1.ts") << QByteArray("#EXTINF:-1,Movie night")
            << ContentKind::live;
    }

    void kinds() {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, directive);
        QFETCH(ContentKind, kind);
        // An empty directive just puts a blank line before the address, which the parser skips.
        QCOMPARE(parseM3u(directive + "\n" + url).items->first().kind(), kind);
    }

    void attributes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("expected"); // sorted key=value
        // A bare value ends at white space and not at a comma, so the last one takes the title
        // with it.
        QTest::newRow("mixed quoting") << QByteArray("#EXTINF:-1 a=\"1 2\" b='3' c=4,Title")
                                       << QStringList{"a=1 2", "b=3", "c=4,Title"};
        QTest::newRow("spaces around =")
            << QByteArray("#EXTM3U  X-TVG-URL = \"u\"") << QStringList{"x-tvg-url=u"};
        QTest::newRow("last value wins") << QByteArray("k=1 K=2") << QStringList{"k=2"};
        QTest::newRow("empty quoted") << QByteArray("k=\"\"") << QStringList{"k="};
        // An equals sign with nothing after it gives no entry at all, whereas the empty quotes in
        // the row above give a key with an empty value. Callers that test for presence rely on the
        // difference.
        QTest::newRow("dangling =") << QByteArray("k= ") << QStringList{};
        // With no closing quote the value is read as a bare one: it keeps its opening quote and
        // ends at the first blank.
        QTest::newRow("unclosed quote becomes bare") << QByteArray("k='a b") << QStringList{"k='a"};
        QTest::newRow("other quote inside")
            << QByteArray("k=\"it's\" j='say \"hi\"'") << QStringList{"j=say \"hi\"", "k=it's"};
    }

    void attributes() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, expected);
        QStringList actual;
        // The namespace is needed because this slot has the same name as the parser's function and
        // hides it.
        const QHash<QString, QString> map = jel::attributes(line);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            actual << it.key() + u'=' + it.value();
        // QHash has no fixed order, so the list is sorted before it is compared.
        actual.sort();
        QCOMPARE(actual, expected);
    }

    void titleSeparator_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("position");
        // Positions count from zero. "#EXTINF:-1" fills 0 to 9, which puts the comma at 10.
        QTest::newRow("plain") << QByteArray("#EXTINF:-1,T") << 10;
        QTest::newRow("comma in double quotes") << QByteArray("#EXTINF:-1 a=\"x,y\",T") << 18;
        QTest::newRow("other quote inside quotes") << QByteArray("#EXTINF:-1 a=\"it's,\",T") << 20;
        // A quote opens even in the middle of a word. This one is not closed, so the comma after
        // it counts as quoted and the result is -1, the same as for a line without a comma.
        QTest::newRow("apostrophe opens a quote") << QByteArray("#EXTINF:-1 Joe's, T") << -1;
        QTest::newRow("none") << QByteArray("#EXTINF:-1 tvg-id=\"x\"") << -1;
    }

    void titleSeparator() {
        QFETCH(QByteArray, line);
        QFETCH(int, position);
        // The column holds an int and the function returns qsizetype; QCOMPARE wants both sides to
        // have the same type, hence the conversion.
        QCOMPARE(_titleSeparator(line), qsizetype(position));
    }
};

// Provides a main() with a QCoreApplication, so the tests need no display. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
