#include "player/languages.h"
#include "player/mediatracks.h"

#include <QTest>

using namespace jel;

namespace {

// Tracks written "id|title|language", with a trailing "|*" on the one in force.
QList<MediaTrack> tracks(const QStringList &written) {
    QList<MediaTrack> list;
    for (const QString &track : written) {
        const QStringList parts = track.split(u'|');
        list.append({parts.value(0), parts.value(1), parts.value(2), parts.value(3) == u"*"});
    }
    return list;
}

// Entries written "id:label", with a trailing " *" on the checked one.
QStringList written(const QList<TrackChoice> &choices) {
    QStringList out;
    for (const TrackChoice &choice : choices)
        out.append(choice.id + u':' + choice.label + (choice.checked ? " *" : ""));
    return out;
}

} // namespace

// The entries of the track dialog, their marks, and where its keyboard starts.
class TestMediaTracks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choices_data() {
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");

        QTest::newRow("audio: the file's tracks, the one playing checked")
            << false << QStringList{"1|English|eng|*", "2||fra"}
            << QStringList{"1:English *", "2:French"} << 0;
        QTest::newRow("audio: the second playing")
            << false << QStringList{"1|English|eng", "2||fra|*"}
            << QStringList{"1:English", "2:French *"} << 1;
        QTest::newRow("audio: none playing, the keyboard on the first")
            << false << QStringList{"1|English|eng", "2||fra"}
            << QStringList{"1:English", "2:French"} << 0;
        QTest::newRow("audio: languages in words, by every kind of code")
            << false << QStringList{"1||de", "2||ger", "3||DEU", "4||pt", "5||qaa", "6||und"}
            << QStringList{"1:German", "2:German", "3:German", "4:Portuguese", "5:qaa", "6:und"}
            << 0;
        QTest::newRow("audio: a track without title or language")
            << false << QStringList{"1|||*"} << QStringList{"1:Track 1 *"} << 0;
        QTest::newRow("audio: none at all") << false << QStringList{} << QStringList{} << -1;
        QTest::newRow("subtitles: off while none shows")
            << true << QStringList{"3|English CC|eng"} << QStringList{"no:Off *", "3:English CC"}
            << 0;
        QTest::newRow("subtitles: the one shown checked")
            << true << QStringList{"3|English CC|eng|*", "4||deu"}
            << QStringList{"no:Off", "3:English CC *", "4:German"} << 1;
        QTest::newRow("subtitles: none in the file, not even Off")
            << true << QStringList{} << QStringList{} << -1;
    }
    void choices() {
        QFETCH(bool, subtitles);
        QFETCH(QStringList, tracks);
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        MediaTracks media;
        (subtitles ? media.subtitles : media.audio) = ::tracks(tracks);
        // The other list has tracks of its own, which never show here.
        (subtitles ? media.audio : media.subtitles) = ::tracks({"9|Other|xxx|*"});
        const QList<TrackChoice> choices = trackChoices(media, subtitles);
        QCOMPARE(written(choices), entries);
        QCOMPARE(currentChoice(choices), current);
    }

    // The engine's order of languages: the one picked last, the system's, then English.
    void languageOrder_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("German system") << ""
                                       << "de_DE" << QStringList{"de", "deu", "ger", "en", "eng"};
        QTest::newRow("English system") << ""
                                        << "en_GB" << QStringList{"en", "eng"};
        QTest::newRow("a pick comes first")
            << "fra"
            << "de_AT" << QStringList{"fr", "fra", "fre", "de", "deu", "ger", "en", "eng"};
        QTest::newRow("a pick of the system's language")
            << "deu"
            << "de_DE" << QStringList{"de", "deu", "ger", "en", "eng"};
        QTest::newRow("a code that names no language")
            << "qaa"
            << "tr_TR" << QStringList{"tr", "tur", "en", "eng"};
        QTest::newRow("the C locale") << ""
                                      << "C" << QStringList{"en", "eng"};
    }
    void languageOrder() {
        QFETCH(QString, picked);
        QFETCH(QString, system);
        QFETCH(QStringList, order);
        QCOMPARE(preferredLanguages(picked, QLocale(system)), order);
    }
};

QTEST_MAIN(TestMediaTracks)
#include "tst_mediatracks.moc"
