// Parser throughput on generated playlists and guides.
//   ./build/bench/bench_parsers
// The "floor" splits the playlist into lines and hashes every stream line: the least any
// parser that derives ids must do. The second argument 1 keys the ids, as the player does.

#include "benchdata.h"
#include "models/stableid.h"
#include "services/m3uparser.h"
#include "services/xmltvparser.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

const QByteArray &playlist(int entries) {
    static QByteArray small = jel::bench::generatePlaylist(100'000);
    static QByteArray large = jel::bench::generatePlaylist(1'000'000);
    return entries == 100'000 ? small : large;
}

// Any key does: the benchmark measures the keyed hashing, not the key.
jel::HmacKey idKey(bool keyed) {
    return keyed ? jel::HmacKey(QByteArray(32, '\x5a')) : jel::HmacKey();
}

void setCounters(benchmark::State &state, qsizetype bytes, qsizetype items) {
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

void BM_Floor(benchmark::State &state) {
    const QByteArray &text = playlist(int(state.range(0)));
    jel::Sha256 sha(idKey(state.range(1) != 0));
    for (auto _ : state) {
        qsizetype pos = 0;
        int lines = 0;
        while (pos < text.size()) {
            qsizetype end = text.indexOf('\n', pos);
            if (end < 0) end = text.size();
            const QByteArrayView line(text.constData() + pos, end - pos);
            if (!line.isEmpty() && line[0] != '#') benchmark::DoNotOptimize(sha.digest(line));
            ++lines;
            pos = end + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    setCounters(state, text.size(), state.range(0));
}
BENCHMARK(BM_Floor)->ArgsProduct({{100'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ParseM3u(benchmark::State &state) {
    const QByteArray &text = playlist(int(state.range(0)));
    const jel::HmacKey key = idKey(state.range(1) != 0);
    qsizetype items = 0;
    for (auto _ : state) {
        const jel::Catalogue catalogue = jel::parseM3u(text, key);
        items = catalogue.items->size();
        benchmark::DoNotOptimize(items);
    }
    setCounters(state, text.size(), items);
}
// The parser splits large playlists over every core: the time is the wall clock's, the CPU
// column the whole process's, and the rates follow the wall clock.
BENCHMARK(BM_ParseM3u)
    ->ArgsProduct({{100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_ParseXmltv(benchmark::State &state) {
    static const QByteArray text = jel::bench::generateGuide(64 << 20);
    qsizetype items = 0;
    for (auto _ : state) {
        const QList<jel::Programme> programmes = jel::parseXmltv(text);
        items = programmes.size();
        benchmark::DoNotOptimize(items);
    }
    setCounters(state, text.size(), items);
}
BENCHMARK(BM_ParseXmltv)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // A running player reuses the memory of the catalogue it replaces; keep freed memory in the
    // process so that every iteration after the first measures parsing, not the kernel handing
    // out fresh pages (expensive on virtual machines).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
