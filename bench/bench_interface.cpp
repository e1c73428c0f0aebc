// How long the interface thread goes without drawing while large answers arrive, served on
// loopback from a thread of its own:
//   - a series of 1 500 000 episodes (a get_series_info answer of some 75 MB);
//   - a series of 20 000 episodes, each with 400 members besides those read;
//   - a playlist listing two guides of 400 000 programmes each (some 45 MB each).
//   build/bench/bench_interface [rounds]
// Each line gives the longest stall (a timer due every 4 ms notes the longest wait between
// its runs) and the time until the answer was ready, over `rounds` rounds (default 3).

#include "fakeprovider.h"
#include "finish.h"
#include "memoryapp.h"
#include "services/providerservice.h"
#include "stallwatch.h"
#include "state/appstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Builds whole seasons of 100, so the count is rounded up: 150 episodes would give 200. The
// callers ask for multiples of 100, which lets them check for the exact number. `episodes` must be
// positive, because the last chop expects a trailing comma to remove.
QByteArray seriesAnswer(int episodes, int members) {
    QByteArray extra;
    // Built once and pasted into each episode between its id and its number, so a reader meets all
    // of these members before it reaches the later ones it wants.
    for (int m = 0; m < members; ++m)
        extra += ",\"field" + QByteArray::number(m) + "\":\"value\"";
    constexpr int perSeason = 100;
    QByteArray answer = R"({"episodes":{)";
    answer.reserve(qsizetype(episodes) * (60 + extra.size()));
    // Seasons and episodes both run from the highest down, so the answer is in the reverse of its
    // natural order: 1 500 000 episodes start at season 15 000, episode 100.
    for (int season = (episodes + perSeason - 1) / perSeason; season >= 1; --season) {
        answer += '"' + QByteArray::number(season) + "\":[";
        for (int number = perSeason; number >= 1; --number) {
            // Unique, as the number within a season stays at or below 100: season 2, episode 5 is
            // 2005. The largest, 15 000 100, fits an int.
            const QByteArray id = QByteArray::number(season * 1000 + number);
            answer += "{\"id\":\"" + id + "\"" + extra +
                      ",\"episode_num\":" + QByteArray::number(number) + ",\"title\":\"Episode " +
                      id + "\"},";
        }
        // Removes the comma after the season's last episode, which JSON does not allow; the chop
        // after the loop does the same for the last season.
        answer.chop(1);
        answer += "],";
    }
    answer.chop(1);
    return answer + "}}";
}

QByteArray guide(int first, int channels, int perChannel) {
    QByteArray body = "<tv>";
    // An estimate that saves repeated regrowth: 2000 channels of 200 programmes at 115 bytes come
    // to 46 MB.
    body.reserve(qsizetype(channels) * perChannel * 115);
    for (int c = first; c < first + channels; ++c) {
        const QByteArray channel = "channel" + QByteArray::number(c);
        for (int p = 0; p < perChannel; ++p) {
            // One programme a minute from 1 December 2026: p = 199 gives 202612010319. It starts
            // at second 00 and stops at 59, so neighbours never overlap. Up to 44 640 programmes a
            // channel (31 days) keep the day valid.
            const QByteArray minute = "202612" +
                                      QByteArray::number(1 + p / 1440).rightJustified(2, '0') +
                                      QByteArray::number(p / 60 % 24).rightJustified(2, '0') +
                                      QByteArray::number(p % 60).rightJustified(2, '0');
            body += "<programme channel=\"" + channel + "\" start=\"" + minute +
                    "00 +0000\" stop=\"" + minute + "59 +0000\"><title>Programme " +
                    QByteArray::number(p) + "</title></programme>\n";
        }
    }
    return body + "</tv>";
}

// The fake provider, answering from a thread of its own.
class Server {
public:
    // All answers are built and registered on the constructing thread, before the provider is
    // handed over, so that generating them takes no part in the measured time and the routes are
    // complete when the thread starts.
    Server() {
        jel::test::FakeAccount account;
        account.answers.insert(QStringLiteral("get_series_info:1"),
                               jel::test::FakeAccount::json(seriesAnswer(1'500'000, 0)));
        account.answers.insert(QStringLiteral("get_series_info:2"),
                               jel::test::FakeAccount::json(seriesAnswer(20'000, 400)));
        m_provider.serveAccount(account);
        QByteArray playlist = "#EXTM3U x-tvg-url=\"" + m_provider.base().toUtf8() + "/0.xml," +
                              m_provider.base().toUtf8() + "/1.xml\"\n";
        // The ids channel0 to channel3999 are the ones the two guides cover between them, 2000
        // each, without overlap.
        for (int c = 0; c < 4000; ++c)
            playlist += "#EXTINF:-1 tvg-id=\"channel" + QByteArray::number(c) +
                        "\",Channel\nhttp://127.0.0.1/live/" + QByteArray::number(c) + ".ts\n";
        jel::test::Response list;
        list.body = playlist;
        m_provider.route(QStringLiteral("/list.m3u"), list);
        for (int g = 0; g < 2; ++g) {
            jel::test::Response xml;
            xml.body = guide(g * 2000, 2000, 200);
            m_provider.route(QStringLiteral("/%1.xml").arg(g), xml);
        }
        m_provider.moveToThread(&m_thread);
        m_thread.start();
    }
    [[nodiscard]] QString base() const { return m_provider.base(); }

private:
    jel::test::FakeProvider m_provider;
    QThread m_thread;
};

// `round` returns what it loaded, freed once the round is measured: the player keeps it while
// it shows it.
void report(const char *what, int rounds, const std::function<std::shared_ptr<void>()> &round) {
    qint64 longest = 0;
    qint64 slowest = 0;
    for (int r = 0; r < rounds; ++r) {
        // The results are read while `loaded` is still held, so freeing a large answer at the end
        // of the turn is not counted. Both figures keep the worst round, not an average.
        QElapsedTimer clock;
        clock.start();
        const jel::test::StallWatch watch;
        const std::shared_ptr<void> loaded = round();
        longest = std::max<qint64>(longest, watch.longest().count());
        slowest = std::max(slowest, clock.elapsed());
    }
    std::printf("%-44s longest stall %5lld ms   ready after %6lld ms\n", what, qlonglong(longest),
                qlonglong(slowest));
    // Shows each line as soon as its case ends, even through a pipe, and keeps it if a later case
    // aborts.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    // Text that is not a number converts to 0, and is raised to one round like 0 or a negative
    // count.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    Server server;
    const jel::PlaylistSource account{QStringLiteral("Bench"), jel::SourceKind::xtream,
                                      server.base(),           QStringLiteral("user"),
                                      QStringLiteral("pass"),  QString()};
    // The series id picks the prepared answer: "1" is the one with many episodes, "2" the one with
    // many members.
    const auto series = [](const QByteArray &id) {
        jel::MediaItem::Fields fields;
        fields.name = "Series";
        fields.kind = jel::ContentKind::series;
        fields.seriesId = id;
        return jel::MediaItem(fields);
    };

    report("Episodes, 1 500 000", rounds, [&] {
        const auto outcome =
            jel::test::finish(jel::ProviderService().episodes(account, series("1")));
        // A short or failed answer would give a flattering time, so anything but the exact count
        // aborts with the service's error.
        if (outcome.value.size() != 1'500'000) qFatal("%s", qPrintable(outcome.error));
        // The shared pointer to void still deletes the list as its real type. The copy shares the
        // list's data, so returning it adds no second list to the measured time.
        return std::make_shared<QList<jel::MediaItem>>(outcome.value);
    });
    report("Episodes, 20 000 with 400 members each", rounds, [&] {
        const auto outcome =
            jel::test::finish(jel::ProviderService().episodes(account, series("2")));
        if (outcome.value.size() != 20'000) qFatal("%s", qPrintable(outcome.error));
        return std::make_shared<QList<jel::MediaItem>>(outcome.value);
    });
    report("Two guides of 400 000 programmes", rounds, [&] {
        // New stores and a new state each round, so no round starts with what an earlier one
        // loaded into them.
        auto stores = std::make_shared<jel::test::MemoryApp>();
        stores->save({{QStringLiteral("List"), jel::SourceKind::m3u, server.base() + "/list.m3u",
                       QString(), QString(), QString()}});
        auto app = std::make_shared<jel::AppState>(stores->stores());
        jel::test::finish(app->initialize());
        // Initialization may finish before the guides do, hence the separate wait of at most 300
        // s. The 4000 is both guides' channels together, so one guide missing is caught as well.
        if (!QTest::qWaitFor([&] { return !app->guidePending(); }, 300'000) ||
            app->guide().size() != 4000)
            qFatal("the guides did not load");
        // Members of a pair are destroyed last to first, so the application state is released
        // before the stores it was made from.
        return std::make_shared<
            std::pair<std::shared_ptr<jel::test::MemoryApp>, std::shared_ptr<jel::AppState>>>(
            stores, app);
    });
    return 0;
}
