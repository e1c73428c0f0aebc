// Loading a provider account end to end over loopback HTTP, and its JSON decoding alone. The
// account has 200 000 live channels, 200 000 movies and 20 000 series. Also a large guide,
// plain and compressed.
//   ./build/bench/bench_provider
//   ./build/bench/bench_provider --serve    serves the account until stopped, for a client in
//                                           another process: jel-inspect load xtream URL user
//                                           (password "pass" on standard input)

#include "benchdata.h"
#include "compressed.h"
#include "fakeprovider.h"
#include "finish.h"
#include "services/accountitems.h"
#include "services/providerservice.h"

#include <QCoreApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>

namespace {

const QHash<QString, QByteArray> &answers() {
    static const QHash<QString, QByteArray> account =
        jel::bench::generateAccount(200'000, 200'000, 20'000);
    return account;
}

// The fake provider, answering from a thread of its own.
class Server {
public:
    Server() {
        jel::test::FakeAccount account;
        for (auto it = answers().cbegin(); it != answers().cend(); ++it)
            account.answers.insert(it.key(), jel::test::FakeAccount::json(it.value()));
        m_provider.serveAccount(account);
        m_provider.moveToThread(&m_thread);
        m_thread.start();
    }
    [[nodiscard]] jel::PlaylistSource source() const {
        return {QStringLiteral("Bench"), jel::SourceKind::xtream, m_provider.base(),
                QStringLiteral("user"),  QStringLiteral("pass"),  QString()};
    }

private:
    jel::test::FakeProvider m_provider;
    QThread m_thread;
};

// Shared by the benchmarks and left to the end of the process.
Server &server() {
    static Server *server = new Server;
    return *server;
}

// The largest answer alone: what the download costs without decoding.
void BM_DownloadMovieList(benchmark::State &state) {
    const QUrl address =
        jel::ProviderService::_api(server().source(), QStringLiteral("get_vod_streams"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const jel::ProviderService service;
        bytes = jel::test::finish(service._get(address)).value.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_DownloadMovieList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAccount(benchmark::State &state) {
    const Server &server = ::server();
    qsizetype items = 0;
    for (auto _ : state) {
        jel::ProviderService service;
        const auto outcome = jel::test::finish(service.load(server.source()));
        if (!outcome.error.isEmpty()) state.SkipWithError(qPrintable(outcome.error));
        items = outcome.value.items->size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}
BENCHMARK(BM_LoadAccount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DecodeJson(benchmark::State &state) {
    const QByteArray &text = answers()[QStringLiteral("get_live_streams")];
    for (auto _ : state)
        benchmark::DoNotOptimize(jel::JsonDocument::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * 200'000);
}
BENCHMARK(BM_DecodeJson)->Unit(benchmark::kMillisecond);

// A guide of 63 MiB, plain and compressed with gzip, served from a thread of its own.
class GuideServer {
public:
    GuideServer() {
        const QByteArray guide = jel::bench::generateGuide(qsizetype(63) << 20);
        jel::test::Response plain;
        plain.body = guide;
        plain.contentType = "application/xml";
        m_provider.route(QStringLiteral("/guide.xml"), plain);
        jel::test::Response packed;
        packed.body = jel::test::gzipped(guide);
        packed.contentType = "application/gzip";
        m_provider.route(QStringLiteral("/guide.xml.gz"), packed);
        std::fprintf(stderr, "guide: %lld bytes, %lld compressed\n", qlonglong(guide.size()),
                     qlonglong(packed.body.size()));
        m_provider.moveToThread(&m_thread);
        m_thread.start();
    }
    [[nodiscard]] QString url(bool compressed) const {
        return m_provider.base() + (compressed ? "/guide.xml.gz" : "/guide.xml");
    }

private:
    jel::test::FakeProvider m_provider;
    QThread m_thread;
};

// A guide downloaded and read, as the player does. Run the two alone to compare their peak
// memory: --benchmark_filter=BM_Guide/plain, then /gzip.
void BM_Guide(benchmark::State &state, bool compressed) {
    static const GuideServer *guides = new GuideServer;
    qsizetype programmes = 0;
    for (auto _ : state) {
        const jel::ProviderService service;
        const auto outcome = jel::test::finish(service.guide(guides->url(compressed)));
        if (!outcome.error.isEmpty()) state.SkipWithError(qPrintable(outcome.error));
        programmes = outcome.value.size();
    }
    state.counters["programmes"] = double(programmes);
    state.counters["peak_rss_MB"] = jel::bench::processMemoryKb("VmHWM") / 1024.0;
}
BENCHMARK_CAPTURE(BM_Guide, plain, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Guide, gzip, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Decoding a stream list and making its items, as one kind of a load does on its worker.
void BM_ReadMovieList(benchmark::State &state) {
    const QByteArray &text = answers()[QStringLiteral("get_vod_streams")];
    const jel::JsonDocument categories =
        jel::JsonDocument::parse(answers()[QStringLiteral("get_vod_categories")]);
    const jel::PlaylistSource source{
        QStringLiteral("Bench"), jel::SourceKind::xtream, QStringLiteral("http://127.0.0.1:1"),
        QStringLiteral("user"),  QStringLiteral("pass"),  QString()};
    qsizetype items = 0;
    for (auto _ : state) {
        jel::AccountItems reader(source, jel::accountKinds()[1], categories.root(), {});
        jel::JsonDocument::forEachElement(text, [&](const jel::JsonValue &e) { reader.add(e); });
        items = reader.take().size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}
BENCHMARK(BM_ReadMovieList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve"))) {
        const Server &server = ::server();
        std::printf("Serving the account at %s (user \"user\", password \"pass\")\n",
                    qPrintable(server.source().url));
        std::fflush(stdout);
        return app.exec();
    }
    // As in bench_parsers: freed memory stays in the process, so iterations after the first
    // measure the work rather than the kernel handing out fresh pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
