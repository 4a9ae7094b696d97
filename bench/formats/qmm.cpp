// Reading and writing 50 maps of realistic size (256×256 terrain, 200
// buildings, 100 events) against plain bzip2 decompression and compression
// of the same bodies and payloads through libbz2. Reading may add at most
// 10 % to the decompression, writing at most 20 % to the compression.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/qmm.hpp"

namespace {

using qm::qmm::Scenario;
using Bytes = std::vector<uint8_t>;

struct Lcg {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(s >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

std::string words(Lcg& r, size_t n) {
    static const char* const W[] = {"Старый", "мост", "через", "реку", "замок",    "барона",  "деревня", "у",
                                    "леса",   "the",  "north", "gate", "торговец", "оружием", "и",       "доспехами"};
    std::string t;
    for (size_t i = 0; i < n; ++i) t += std::string(i ? " " : "") + W[r.below(16)];
    return t;
}

Scenario realistic(uint32_t seed) {
    Lcg r{seed * 7919ull + 1};
    Scenario s;
    s.header.width = s.header.height = 256;
    s.header.hero_classes[0].start_x = 10;
    s.header.hero_classes[0].start_y = 12;
    s.terrain.resize(256 * 256);
    // Regions of a few codes with ragged edges, as painted maps have.
    for (uint32_t y = 0; y < 256; ++y) {
        uint32_t x = 0;
        while (x < 256) {
            const uint32_t run = 1 + r.below(24);
            const uint8_t code = static_cast<uint8_t>(((x / 32 + y / 32) % 5) + (r.below(8) == 0 ? 5 : 0));
            for (uint32_t k = 0; k < run && x < 256; ++k, ++x) s.terrain[y * 256 + x] = code;
        }
    }
    for (int i = 0; i < 600; ++i)
        s.objects.push_back({static_cast<uint16_t>(r.below(256)), static_cast<uint16_t>(r.below(256)),
                             static_cast<uint8_t>(r.below(8)), static_cast<uint8_t>(r.below(20))});
    for (int i = 0; i < 200; ++i) {
        qm::qmm::Building b;
        b.x = static_cast<uint16_t>(r.below(256));
        b.y = static_cast<uint16_t>(r.below(256));
        b.type_code = static_cast<uint8_t>(r.below(16));
        b.width = b.height = 2;
        for (int g = 0; g < 12; ++g) b.goods[g] = static_cast<uint16_t>(r.below(400));
        b.garrison[0] = {static_cast<uint8_t>(r.below(100)), 1, 10};
        b.name = words(r, 2);
        b.owner_name = words(r, 1);
        b.description = words(r, 12);
        s.buildings.push_back(b);
    }
    for (int i = 0; i < 60; ++i) {
        qm::qmm::Army a;
        a.id = static_cast<uint8_t>(i + 1);
        a.leader = static_cast<uint8_t>(r.below(100));
        a.troops[0] = {static_cast<uint8_t>(r.below(100)), 0, 5};
        a.name = words(r, 2);
        a.leader_name = words(r, 1);
        a.description = words(r, 8);
        s.armies.push_back(a);
    }
    for (int i = 0; i < 30; ++i) {
        qm::qmm::Point p;
        p.id = static_cast<uint8_t>(i + 1);
        p.model = 9;
        p.radius = 3;
        s.points.push_back(p);
    }
    for (int i = 0; i < 100; ++i) {
        qm::qmm::Event e;
        e.kind = static_cast<uint8_t>(1 + r.below(4));
        e.start_time = r.below(100000);
        e.results.gold = static_cast<uint16_t>(r.below(1000));
        e.title = words(r, 3) + (i % 4 == 0 ? "%+flag" + std::to_string(i) : "");
        e.question = words(r, 10);
        e.message = words(r, 30);
        e.flags = qm::qmm::FlagScript::from_title(e.title);
        if (i % 10 == 0) {
            Bytes pic = {48, 0, 48, 0};
            for (int k = 0; k < 48 * 48 * 2; ++k) pic.push_back(static_cast<uint8_t>(k / 96 + r.below(3)));
            e.picture = pic;
        }
        s.events.push_back(e);
    }
    s.texts = {words(r, 3), words(r, 40), words(r, 2), "next.qmm"};
    for (int i = 0; i < 12; ++i) s.named_characters.push_back({words(r, 1), static_cast<uint8_t>(r.below(100))});
    return s;
}

struct Maps {
    std::vector<Scenario> scenarios;
    std::vector<Bytes> payloads;
    std::vector<Bytes> files;
    size_t payload_bytes = 0;
    Maps() {
        for (uint32_t i = 0; i < 50; ++i) {
            scenarios.push_back(realistic(i));
            payloads.push_back(scenarios.back().to_payload());
            files.push_back(qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, payloads.back()));
            payload_bytes += payloads.back().size();
        }
    }
};

const Maps& maps() {
    static const Maps m;
    return m;
}

void read_maps(const Maps& m) {
    for (const auto& f : m.files) {
        auto s = Scenario::from_file_bytes(f);
        if (!s) std::abort();
        benchmark::DoNotOptimize(s);
    }
}

// The reference: libbz2 decompressing the same bodies, each into a fresh
// buffer of the known size (as any reader handing out the payload must).
void bunzip_bodies(const Maps& m) {
    for (size_t i = 0; i < m.files.size(); ++i) {
        const auto& f = m.files[i];
        unsigned len = static_cast<unsigned>(m.payloads[i].size());
        std::unique_ptr<char[]> out(new char[len]);
        if (BZ2_bzBuffToBuffDecompress(out.get(), &len, (char*)f.data() + 12, static_cast<unsigned>(f.size() - 12), 0,
                                       0) != BZ_OK)
            std::abort();
        benchmark::DoNotOptimize(out.get());
    }
}

void write_maps(const Maps& m) {
    for (const auto& s : m.scenarios) {
        auto f = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, s.to_payload());
        benchmark::DoNotOptimize(f.data());
    }
}

// The reference: libbz2 compressing the same payloads at block size 9.
void bzip_payloads(const Maps& m) {
    std::vector<char> out(1 << 22);
    for (const auto& p : m.payloads) {
        unsigned len = static_cast<unsigned>(out.size());
        if (BZ2_bzBuffToBuffCompress(out.data(), &len, (char*)p.data(), static_cast<unsigned>(p.size()), 9, 0, 0) !=
            BZ_OK)
            std::abort();
        benchmark::DoNotOptimize(out.data());
    }
}

template <void (*F)(const Maps&)>
void BM_Run(benchmark::State& state) {
    const auto& m = maps();
    for (auto _ : state) F(m);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.payload_bytes));
}

// This thread's processor time in nanoseconds: a busy machine stretches the
// wall clock of both sides unevenly, less so their processor time.
int64_t thread_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Both sides of a comparison in turns within one run; the counter is the
// overhead over the reference in percent.
template <void (*Ours)(const Maps&), void (*Reference)(const Maps&)>
void BM_Overhead(benchmark::State& state) {
    const auto& m = maps();
    int64_t ours = 0, reference = 0;
    for (auto _ : state) {
        const int64_t t0 = thread_ns();
        Ours(m);
        const int64_t t1 = thread_ns();
        Reference(m);
        ours += t1 - t0;
        reference += thread_ns() - t1;
    }
    state.counters["overhead_pct"] = 100.0 * (double(ours) / double(reference) - 1.0);
}

// The payload parts alone, for seeing where the time goes.
void parse_payloads(const Maps& m) {
    for (const auto& p : m.payloads) benchmark::DoNotOptimize(Scenario::parse_payload(p));
}

void to_payloads(const Maps& m) {
    for (const auto& s : m.scenarios) benchmark::DoNotOptimize(s.to_payload());
}

}  // namespace

BENCHMARK(BM_Run<read_maps>)->Name("read_maps")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run<bunzip_bodies>)->Name("reference_bunzip")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overhead<read_maps, bunzip_bodies>)->Name("read_overhead")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run<write_maps>)->Name("write_maps")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run<bzip_payloads>)->Name("reference_bzip9")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overhead<write_maps, bzip_payloads>)->Name("write_overhead")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run<parse_payloads>)->Name("parse_payloads")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Run<to_payloads>)->Name("to_payloads")->Unit(benchmark::kMillisecond);
