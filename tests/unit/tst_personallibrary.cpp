/*
 * Checks how AppState keeps favorites, watch progress, the continue-watching list and the current
 * guide entries. Each test builds its own Library, which serves a playlist and a guide from a fake
 * provider, initializes the app and returns once the guide is in. The tests then run the app's
 * coroutines to completion with test::finish and compare two views: what the app reports in memory
 * and what reached the preference store. Time comes from Library::now, so a test moves the clock
 * by assigning to it.
 */
#include "fakeprovider.h"
#include "finish.h"
#include "memorystores.h"
#include "state/appstate.h"

#include <QTemporaryDir>
#include <QTest>

using namespace jel;
using namespace std::chrono_literals;
using test::FakeProvider;
using test::MemoryPreferenceStore;
using test::MemorySecretStore;
using test::Response;

namespace {

// The guide's programmes are laid around this instant: 11:00 to 12:00, 12:00 to 13:00 and 13:00 to
// 14:00, all UTC.
const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

// A state holding a loaded catalogue of one live channel with a guide, and movies.
struct Library {
    FakeProvider server;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;
    // Declared after the server, the stores and the folder, so it is destroyed before them. Its
    // callbacks capture this struct's address, so a Library must stay where it was built.
    std::unique_ptr<AppState> app;
    // Read through the app's clock on each call, so a new value takes effect at once.
    QDateTime now = noon;

    explicit Library(int movies = 3) {
        // The header points the app at the guide on the same server, and the tvg-id "news" ties
        // the first channel to the guide's programmes. The second channel has no id and so gets
        // none.
        QByteArray playlist = "#EXTM3U url-tvg=\"" + server.base().toUtf8() +
                              "/guide.xml\"\n"
                              "#EXTINF:-1 tvg-id=\"news\",News\nhttp://127.0.0.1/live/news.ts\n"
                              "#EXTINF:-1,No guide\nhttp://127.0.0.1/live/other.ts\n";
        for (int i = 0; i < movies; ++i)
            playlist += "#EXTINF:-1,Movie " + QByteArray::number(i) +
                        "\nhttp://127.0.0.1/movie/u/p/" + QByteArray::number(i) + ".mp4\n";
        Response list;
        list.body = playlist;
        server.route("/list.m3u", list);
        Response guide;
        // Unsorted on purpose; the first ends exactly at noon.
        guide.body = "<tv>"
                     "<programme channel=\"news\" start=\"20261215130000 +0000\" "
                     "stop=\"20261215140000 +0000\"><title>Third</title></programme>"
                     "<programme channel=\"news\" start=\"20261215110000 +0000\" "
                     "stop=\"20261215120000 +0000\"><title>First</title></programme>"
                     "<programme channel=\"news\" start=\"20261215120000 +0000\" "
                     "stop=\"20261215130000 +0000\"><title>Second</title></programme>"
                     "</tv>";
        server.route("/guide.xml", guide);
        // The source list has to be stored before initialize() runs, as that is how the app learns
        // which playlist to load.
        secrets->values.insert(
            "sources", QString::fromUtf8(playlistSourcesToJson(
                           {{"List", SourceKind::m3u, server.base() + "/list.m3u", {}, {}, {}}})));
        app = std::make_unique<AppState>(
            AppState::Stores{secrets, preferences, [this] { return support.path(); }});
        app->clock = [this] { return now; };
        test::finish(app->initialize());
        // A count of zero could also mean a load that ended with nothing, so the guide must hold
        // something as well. qFatal aborts the whole run, because no test here means anything
        // without the catalogue.
        if (!QTest::qWaitFor([this] { return app->guideLoads() == 0; }, 5000) ||
            app->guide().isEmpty())
            qFatal("The test guide did not load.");
    }

    // Returns the first item of that name, and aborts on an unknown one so that a typo can't pass
    // as an empty item.
    [[nodiscard]] MediaItem item(const QString &name) const {
        for (const MediaItem &item : *app->items())
            if (item.name() == name) return item;
        qFatal("no item %s", qPrintable(name));
    }

    [[nodiscard]] QStringList continuing() const {
        QStringList names;
        for (const MediaItem &item : app->continuing())
            names.append(item.name());
        return names;
    }

    // The writes of one key, in the order they ended.
    [[nodiscard]] QList<QVariant> writesOf(const QString &key) const {
        QList<QVariant> values;
        for (const auto &[written, value] : preferences->writes)
            if (written == key) values.append(value);
        return values;
    }
};

// An item outside the catalogue, with just a kind and an id. An id that doesn't parse silently
// becomes the default digest, so pass the output of hexId().
MediaItem movie(const QString &id) {
    MediaItem::Fields fields;
    fields.kind = ContentKind::movie;
    const auto digest = digestFromHex(id);
    fields.id = digest.value_or(Digest{});
    return MediaItem(fields);
}

// Puts the two low bytes of n at the front of the digest, high byte first: 500 gives 1 and 244.
// Ids are distinct from 0 to 65535.
QString hexId(int n) {
    Digest digest{};
    digest[0] = quint8(n >> 8);
    digest[1] = quint8(n);
    return toHex(digest);
}

} // namespace

class TestPersonalLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toggleFavoriteWritesInOrder() {
        Library library;
        const MediaItem a = library.item("Movie 0");
        const MediaItem b = library.item("Movie 1");
        // The first write is the slowest: only the queue keeps them in order.
        library.preferences->behaviour.writeDelay = [](const QString &, const QVariant &value) {
            return value.toStringList().size() == 1 ? 60ms : 0ms;
        };
        // Left unfinished on purpose, so that the second toggle arrives while the first write is
        // still waiting. The check below shows that the change is visible before it is saved.
        auto first = library.app->toggleFavorite(a);
        QVERIFY(library.app->isFavorite(a.id()));
        test::finish(library.app->toggleFavorite(b));
        test::finish(std::move(first));
        test::finish(library.app->toggleFavorite(a)); // removed
        test::finish(library.app->toggleFavorite(a)); // back, now last
        // The list goes [a], [a, b], [b], [b, a]: removing and adding again moves an item to the
        // end.
        QCOMPARE(library.app->favorites(), (QStringList{b.id(), a.id()}));
        QCOMPARE(library.writesOf("favorites"),
                 (QList<QVariant>{QStringList{a.id()}, QStringList{a.id(), b.id()},
                                  QStringList{b.id()}, QStringList{b.id(), a.id()}}));
    }

    void failedWriteKeepsTheChangeAndTheQueueGoesOn() {
        Library library;
        const MediaItem a = library.item("Movie 0");
        const MediaItem b = library.item("Movie 1");
        // Only a list of one id fails, so the write of [a] is lost and the write of [a, b]
        // succeeds.
        library.preferences->behaviour.failWrite = [](const QString &, const QVariant &value) {
            return value.toStringList().size() == 1;
        };
        library.preferences->behaviour.writeDelay = [](const QString &, const QVariant &value) {
            return value.toStringList().size() == 1 ? 40ms : 0ms;
        };
        auto failing = library.app->toggleFavorite(a);
        const auto second = test::finish(library.app->toggleFavorite(b));
        QVERIFY(test::finish(std::move(failing)).otherError);
        QVERIFY(second.error.isEmpty());
        QVERIFY(library.app->isFavorite(a.id()));
        // Each write carries the whole list, so the second one also saves the favorite whose own
        // write failed.
        QCOMPARE(library.preferences->values.value("favorites"),
                 QVariant(QStringList{a.id(), b.id()}));
    }

    void record_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("positionMs");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<qint64>("seconds"); // 0: nothing recorded
        QTest::addColumn<qint64>("duration");
        QTest::newRow("live channel") << "News" << 60'000 << 0 << qint64(0) << qint64(0);
        QTest::newRow("under a second") << "Movie 0" << 900 << 60'000 << qint64(0) << qint64(0);
        // Both values are cut down to whole seconds, not rounded: 60'999 ms is saved as 60. In the
        // row above, 900 ms becomes 0 and nothing is saved.
        QTest::newRow("one second") << "Movie 0" << 1000 << 60'999 << qint64(1) << qint64(60);
        QTest::newRow("length unknown") << "Movie 0" << 12'500 << 0 << qint64(12) << qint64(0);
    }
    void record() {
        QFETCH(QString, name);
        QFETCH(int, positionMs);
        QFETCH(int, durationMs);
        QFETCH(qint64, seconds);
        QFETCH(qint64, duration);
        Library library;
        const MediaItem item = library.item(name);
        const auto outcome = test::finish(library.app->record(
            item, std::chrono::milliseconds(positionMs), std::chrono::milliseconds(durationMs)));
        QVERIFY(outcome.error.isEmpty());
        // These rows must leave both memory and store untouched, and still report no error.
        if (seconds == 0) {
            QVERIFY(library.app->progress().isEmpty());
            QVERIFY(library.writesOf("progress").isEmpty());
            return;
        }
        const WatchProgress saved = library.app->progress().value(item.id());
        QCOMPARE(saved.seconds, seconds);
        QCOMPARE(saved.duration, duration);
        QCOMPARE(saved.watched, noon);
        // Exactly one write, whose text is a JSON object keyed by item id.
        QCOMPARE(library.writesOf("progress"),
                 QList<QVariant>{
                     QString("{\"" + item.id() + "\":" + QString::fromUtf8(saved.toJson()) + "}")});
    }

    // The order follows the first save, not the latest viewing: a is recorded again a minute after
    // b and still comes first. Eviction uses this order to choose between equal times.
    void recordingAgainKeepsThePlace() {
        Library library;
        const MediaItem a = library.item("Movie 0");
        const MediaItem b = library.item("Movie 1");
        test::finish(library.app->record(a, 20s, 100s));
        test::finish(library.app->record(b, 20s, 100s));
        library.now = noon.addSecs(60);
        test::finish(library.app->record(a, 30s, 100s));
        QCOMPARE(library.app->progressOrder(), (QStringList{a.id(), b.id()}));
        QCOMPARE(library.app->progress().value(a.id()).seconds, 30);
        QCOMPARE(library.app->progress().value(a.id()).watched, noon.addSecs(60));
    }

    // The 501st item evicts the one watched longest ago (of equals, the one saved last), never
    // itself.
    void evictionAt501() {
        Library library(0);
        for (int i = 0; i < 500; ++i) {
            // 7 and 9 share the oldest time; 9 was saved later.
            library.now = noon.addSecs(i == 7 || i == 9 ? 0 : 1000 + i);
            test::finish(library.app->record(movie(hexId(i)), 10s, 0s));
        }
        QCOMPARE(library.app->progress().size(), 500);
        // Later than all the others, which lie at noon or between 1000 and 1499 seconds after it.
        library.now = noon.addSecs(5000);
        test::finish(library.app->record(movie(hexId(500)), 10s, 0s));
        QCOMPARE(library.app->progress().size(), 500);
        QVERIFY(library.app->progress().contains(hexId(500)));
        QVERIFY(library.app->progress().contains(hexId(7)));
        QVERIFY(!library.app->progress().contains(hexId(9)));
        // The order list has to lose the evicted id together with the map.
        QCOMPARE(library.app->progressOrder().size(), 500);
        QCOMPARE(library.app->progressOrder().last(), hexId(500));
    }

    void continuingThresholds_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("listed");
        QTest::newRow("9 s") << 9 << 0 << false;
        QTest::newRow("10 s, length unknown") << 10 << 0 << true;
        // With 31 seconds left the movie is still listed; with 30 left, in the next row, it counts
        // as finished.
        QTest::newRow("3569 of 3600") << 3569 << 3600 << true;
        QTest::newRow("3570 of 3600") << 3570 << 3600 << false;
    }
    void continuingThresholds() {
        QFETCH(int, seconds);
        QFETCH(int, duration);
        QFETCH(bool, listed);
        Library library;
        test::finish(library.app->record(library.item("Movie 1"), std::chrono::seconds(seconds),
                                         std::chrono::seconds(duration)));
        QCOMPARE(library.continuing(), listed ? QStringList{"Movie 1"} : QStringList{});
    }

    void continuingIsMostRecentFirst() {
        Library library;
        // This order differs from the catalogue's, so neither catalogue order nor save order could
        // give the expected result.
        for (const QString name : {"Movie 0", "Movie 2", "Movie 1"}) {
            library.now = library.now.addSecs(60);
            test::finish(library.app->record(library.item(name), 60s, 0s));
        }
        QCOMPARE(library.continuing(), (QStringList{"Movie 1", "Movie 2", "Movie 0"}));
    }

    void nowNext() {
        Library library;
        const auto titles = [&library](const QString &name) {
            QStringList out;
            for (const Programme &programme : library.app->nowNext(library.item(name)))
                out.append(programme.title());
            return out;
        };
        // "First" ends exactly now: it is over.
        QCOMPARE(titles("News"), (QStringList{"Second", "Third"}));
        // One second earlier "First" is still running, and "Third" drops out because at most the
        // current and the following programme are returned.
        library.now = noon.addSecs(-1);
        QCOMPARE(titles("News"), (QStringList{"First", "Second"}));
        // 15:00, an hour after the last programme ended.
        library.now = noon.addSecs(3 * 3600);
        QCOMPARE(titles("News"), QStringList{});
        QCOMPARE(titles("No guide"), QStringList{}); // an empty guide id
        QCOMPARE(titles("Movie 0"), QStringList{});
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPersonalLibrary)
#include "tst_personallibrary.moc"
