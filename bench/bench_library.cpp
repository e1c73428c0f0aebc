// The library's lists over a 250 000-entry catalogue: building a section's items and category
// counts the first time, and recomputing the visible list for a new search text, category or
// sort (once the catalogue's orders, worked out in the background, are ready; their cost is
// the last figure).
//   ./build/bench/bench_library

#include "benchdata.h"
#include "fakeprovider.h"
#include "finish.h"
#include "libraryindex.h"
#include "memorystores.h"
#include "state/appstate.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int entries = 250'000;

// The catalogue, loaded through the application state from a loopback server, as at start.
struct Library {
    QThread thread;
    jel::test::FakeProvider *provider = new jel::test::FakeProvider;
    QTemporaryDir support;
    std::unique_ptr<jel::AppState> app;

    Library() {
        jel::test::Response playlist;
        playlist.body =
            jel::bench::onLoopback(jel::bench::generatePlaylist(entries), provider->base());
        provider->route(QStringLiteral("/big.m3u"), playlist);
        const QString url = provider->base() + "/big.m3u";
        provider->moveToThread(&thread);
        thread.start();
        auto secrets = std::make_shared<jel::test::MemorySecretStore>();
        secrets->values.insert(
            QStringLiteral("sources"),
            QString::fromUtf8(jel::playlistSourcesToJson(
                {{QStringLiteral("Big"), jel::SourceKind::m3u, url, {}, {}, {}}})));
        app = std::make_unique<jel::AppState>(
            jel::AppState::Stores{secrets, std::make_shared<jel::test::MemoryPreferenceStore>(),
                                  [this] { return support.path(); }});
        jel::test::finish(app->initialize());
        std::printf("catalogue: %lld items\n", qlonglong(app->items()->size()));
    }
};

Library &library() {
    static Library *shared = new Library;
    return *shared;
}

// An index that has shown the section once and has its catalogue's orders, as the library is
// a moment after a catalogue arrives.
void settle(jel::LibraryIndex &index, int section) {
    jel::BrowseOptions options;
    index.visible(*library().app, section, options);
    index.waitForOrders();
}

void BM_FirstSectionLists(benchmark::State &state) {
    const jel::AppState &app = *library().app;
    const int section = int(state.range(0));
    qsizetype items = 0;
    for (auto _ : state) {
        jel::LibraryIndex index;
        items = index.base(app, section).size();
        benchmark::DoNotOptimize(index.groups(app, section).order.size());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_FirstSectionLists)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each iteration asks for a combination not seen the time before.
void BM_VisibleForNewSearch(benchmark::State &state) {
    const jel::AppState &app = *library().app;
    jel::LibraryIndex index;
    settle(index, 1);
    jel::BrowseOptions options;
    const QStringList queries{QStringLiteral("news"), QStringLiteral("sport"),
                              QStringLiteral(" HD "), QStringLiteral("the")};
    int turn = 0;
    for (auto _ : state) {
        options.query = queries.at(turn++ % queries.size());
        benchmark::DoNotOptimize(index.visible(app, 1, options).size());
    }
}
BENCHMARK(BM_VisibleForNewSearch)->Unit(benchmark::kMillisecond);

void BM_VisibleForNewCategory(benchmark::State &state) {
    const jel::AppState &app = *library().app;
    jel::LibraryIndex index;
    settle(index, 1);
    jel::BrowseOptions options;
    const QStringList groups = index.groups(app, 1).order.mid(0, 8);
    int turn = 0;
    for (auto _ : state) {
        options.category = groups.at(turn++ % groups.size());
        benchmark::DoNotOptimize(index.visible(app, 1, options).size());
    }
}
BENCHMARK(BM_VisibleForNewCategory)->Unit(benchmark::kMillisecond);

// One order at a time; before each timed turn, an untimed one shows the catalogue's own order,
// so the timed one is never the list the index remembers.
void BM_VisibleForNewSort(benchmark::State &state, int section, jel::LibrarySort sort) {
    const jel::AppState &app = *library().app;
    jel::LibraryIndex index;
    jel::BrowseOptions options;
    settle(index, section);
    for (auto _ : state) {
        state.PauseTiming();
        options.sort = jel::LibrarySort::provider;
        benchmark::DoNotOptimize(index.visible(app, section, options).size());
        state.ResumeTiming();
        options.sort = sort;
        benchmark::DoNotOptimize(index.visible(app, section, options).size());
    }
}

void registerSorts() {
    const char *sectionNames[] = {"", "live", "movies"};
    const char *sortNames[] = {"provider", "az", "za", "recent", "rating", "year"};
    for (const int section : {1, 2})
        for (const jel::LibrarySort sort : jel::LibraryIndex::sortsOffered(section)) {
            if (sort == jel::LibrarySort::provider) continue; // a copy of the catalogue's order
            const std::string name = std::string("BM_VisibleForNewSort/") + sectionNames[section] +
                                     '/' + sortNames[int(sort)];
            benchmark::RegisterBenchmark(name.c_str(), BM_VisibleForNewSort, section, sort)
                ->Unit(benchmark::kMillisecond);
        }
}

// Every order of the whole catalogue, as worked out in the background once per catalogue.
void BM_CatalogueOrders(benchmark::State &state) {
    const jel::MediaList items = library().app->items();
    for (auto _ : state)
        benchmark::DoNotOptimize(jel::sortOrders(*items).az.size());
}
BENCHMARK(BM_CatalogueOrders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    library();
    registerSorts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
