// Large downloads from the loopback HTTPS server: 256 MiB streamed into a
// file through the program's watched stream, beside the same body taken
// into memory (the phone's way); and the file's SHA-256 beside one digest
// over the whole file mapped afresh, in turns. The RSS
// counters give how far each run rose above where it started.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "bench/support/mapped_digest.hpp"
#include "bench/support/paired.hpp"
#include "support/services/net/loopback.hpp"
#include "support/temp_dir.hpp"
#include "services/update/download.hpp"
#include "services/update/phone/get.hpp"

namespace {

using morvek_test::net::Loopback;

constexpr std::size_t SIZE = 256u << 20;

long rss_kib() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long v = 0;
            in >> v;
            return v;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

// The highest RSS while fn runs, less the RSS before it, in MiB.
template <class F>
double rss_rise(F&& fn) {
    long start = rss_kib();
    std::atomic<bool> done{false};
    std::atomic<long> peak{start};
    std::thread sampler([&] {
        while (!done) {
            long now = rss_kib();
            if (now > peak) peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    fn();
    done = true;
    sampler.join();
    return static_cast<double>(peak - start) / 1024.0;
}

Loopback& net() {
    static Loopback* n = [] {
        auto* l = new Loopback;
        morvek_test::net::Route r;
        r.generated = SIZE;
        l->server.route("/big", r);
        return l;
    }();
    return *n;
}

const morvek_test::TempDir& dir() {
    static morvek_test::TempDir d("bench-net");
    return d;
}

void BM_StreamIntoFile(benchmark::State& state) {
    net();
    double rise = 0;
    for (auto _ : state) {
        rise = std::max(rise, rss_rise([] {
                            auto s = update::stream_watched(
                                "https://site.test/big", dir() / "big.part", 0, 600, false, 0, [](std::uint64_t) {},
                                [] { return false; });
                            if (!s || update::file_size(dir() / "big.part") != SIZE) std::abort();
                        }));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SIZE));
    state.counters["rss_rise_MiB"] = rise;
}
BENCHMARK(BM_StreamIntoFile)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceIntoMemory(benchmark::State& state) {
    net();
    double rise = 0;
    for (auto _ : state) {
        rise = std::max(rise, rss_rise([] {
                            auto body = update::phone::get("https://site.test/big", 600, SIZE);
                            if (!body || body->size() != SIZE) std::abort();
                            benchmark::DoNotOptimize(body->data());
                        }));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SIZE));
    state.counters["rss_rise_MiB"] = rise;
}
BENCHMARK(BM_ReferenceIntoMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::filesystem::path& hashed_file() {
    static const std::filesystem::path p = [] {
        auto path = dir() / "hashed.bin";
        std::ofstream out(path, std::ios::binary);
        std::string piece(1 << 20, '\0');
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 131 + 7);
        for (std::size_t i = 0; i < SIZE / piece.size(); ++i)
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return path;
    }();
    return p;
}

// update::sha256_file against one digest over the file mapped afresh, in
// turns (aim: within 1.05x).
void BM_Sha256FileAgainstMapped(benchmark::State& state) {
    const auto& p = hashed_file();
    const auto ours = update::sha256_file(p);
    if (!ours || *ours != morvek_bench::mapped_digest(p)) return state.SkipWithError("the two digests differ");
    morvek_bench::paired(
        state, [&] { benchmark::DoNotOptimize(morvek_bench::mapped_digest(p)); },
        [&] { benchmark::DoNotOptimize(update::sha256_file(p)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SIZE));
}
BENCHMARK(BM_Sha256FileAgainstMapped)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace
