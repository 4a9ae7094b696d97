// The held-save list that every push, refresh and download builds (each
// save read, packed at level 9 and hashed twice) against hashing the same
// bytes alone: the exit's push must finish within its 4 seconds.
#include <benchmark/benchmark.h>

#include <random>

#include "services/cloud/sync.hpp"
#include "core/digest/sha256.hpp"
#include "support/services/cloud/fake_local.hpp"
#include "support/services/cloud/forget_held.hpp"

namespace {

// A save file is already compressed: bytes that look random to zstd, with
// a readable head like the save's metadata.
morvek_test::FakeLocal hundred_saves() {
    morvek_test::FakeLocal local;
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100; ++i) {
        std::string bytes(2 << 20, '\0');
        for (size_t j = 0; j < bytes.size(); j += 8) {
            const std::uint64_t r = rng();
            for (size_t k = 0; k < 8 && j + k < bytes.size(); ++k) bytes[j + k] = char(r >> (8 * k));
        }
        bytes.replace(0, 64, std::string(64, 'm'));
        local.add("/saves/" + std::to_string(i) + ".mvsave", bytes, std::uint64_t(i));
    }
    return local;
}

void HeldList(benchmark::State& state) {
    morvek_test::FakeLocal local = hundred_saves();
    const auto saves = local.saves();
    for (auto _ : state) benchmark::DoNotOptimize(cloud::sync::held(local, saves));
}
BENCHMARK(HeldList)->Unit(benchmark::kMillisecond);

// Later in the same run: the saves' stamps are known, nothing is read.
void HeldListAgain(benchmark::State& state) {
    morvek_test::FakeLocal local = hundred_saves();
    local.stamped = true;
    const auto saves = local.saves();
    morvek_test::cloud::forget_held();
    benchmark::DoNotOptimize(cloud::sync::held(local, saves));
    for (auto _ : state) benchmark::DoNotOptimize(cloud::sync::held(local, saves));
    morvek_test::cloud::forget_held();
}
BENCHMARK(HeldListAgain)->Unit(benchmark::kMillisecond);

// The reference: the same bytes hashed once each.
void HashingAlone(benchmark::State& state) {
    morvek_test::FakeLocal local = hundred_saves();
    for (auto _ : state)
        for (const auto& s : local.listed) benchmark::DoNotOptimize(digest::sha256(*local.read(s.path)));
}
BENCHMARK(HashingAlone)->Unit(benchmark::kMillisecond);

}  // namespace
