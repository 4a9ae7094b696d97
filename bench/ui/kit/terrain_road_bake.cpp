// The road bake: the bucketed raster against the brute-force one (every
// texel against every segment and outline edge) on a 64² map of random
// roads, and the bucketed bake of a spiral across a 1024² map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"

namespace {

using namespace ui::terrain::road_bake;

std::vector<uint8_t> random_roads(uint32_t n) {
    std::mt19937 rng(7);
    std::vector<uint8_t> codes(size_t(n) * n, 5);
    // Random walks: roads as maps have them, few broad areas.
    for (int walk = 0; walk < 24; ++walk) {
        int64_t x = rng() % n, y = rng() % n;
        for (int step = 0; step < 80; ++step) {
            codes[size_t(y) * n + size_t(x)] = ROAD;
            if (rng() % 2) x = std::clamp<int64_t>(x + int64_t(rng() % 3) - 1, 0, n - 1);
            else y = std::clamp<int64_t>(y + int64_t(rng() % 3) - 1, 0, n - 1);
        }
    }
    return codes;
}

// The reference: the same curves, every texel against every segment and edge.
std::vector<uint8_t> brute_force(const std::vector<uint8_t>& codes, uint32_t n, const PathBake& b) {
    std::vector<Segment> segs;
    for (const Curve& c : b.curves) {
        const auto s = segments(c.points, c.closed);
        segs.insert(segs.end(), s.begin(), s.end());
    }
    auto road = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < n && y < n && codes[size_t(y) * n + size_t(x)] == ROAD;
    };
    std::vector<uint8_t> block(size_t(n) * n, 0);
    for (uint32_t y = 0; y + 1 < n; ++y)
        for (uint32_t x = 0; x + 1 < n; ++x)
            if (road(x, y) && road(x + 1, y) && road(x, y + 1) && road(x + 1, y + 1))
                block[size_t(y) * n + x] = block[size_t(y) * n + x + 1] = block[size_t(y + 1) * n + x] =
                    block[size_t(y + 1) * n + x + 1] = 1;
    std::vector<Segment> edges;
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            if (!block[size_t(y) * n + x]) continue;
            const float fx = float(x), fy = float(y);
            if (!road(int64_t(x) + 1, y)) edges.push_back({fx + 1, fy, fx + 1, fy + 1, 0});
            if (!road(x, int64_t(y) + 1)) edges.push_back({fx, fy + 1, fx + 1, fy + 1, 0});
            if (!road(int64_t(x) - 1, y)) edges.push_back({fx, fy, fx, fy + 1, 0});
            if (!road(x, int64_t(y) - 1)) edges.push_back({fx, fy, fx + 1, fy, 0});
        }
    const uint32_t t = b.t, tw = n * t;
    std::vector<uint8_t> out(size_t(tw) * tw);
    for (uint32_t ty = 0; ty < tw; ++ty)
        for (uint32_t tx = 0; tx < tw; ++tx) {
            const float qx = (float(tx) + 0.5f) / float(t), qy = (float(ty) + 0.5f) / float(t);
            float e = 1, s = 1;
            for (const Segment& g : edges) e = std::min(e, distance_sq(g, qx, qy));
            for (const Segment& g : segs) s = std::min(s, distance_sq(g, qx, qy));
            const float d = std::sqrt(e);
            out[size_t(ty) * tw + tx] = texel_byte(
                block[size_t(ty / t) * n + tx / t] ? std::max(0.5f - d, 0.0f) : std::min(std::sqrt(s), d + 0.5f));
        }
    return out;
}

void BM_RoadBake64(benchmark::State& state) {
    const auto codes = random_roads(64);
    for (auto _ : state) benchmark::DoNotOptimize(bake_for_map(codes.data(), codes.size(), 64, 64));
}
BENCHMARK(BM_RoadBake64)->Unit(benchmark::kMillisecond);

void BM_RoadBake64BruteForce(benchmark::State& state) {
    const auto codes = random_roads(64);
    const PathBake b = *bake_for_map(codes.data(), codes.size(), 64, 64);
    for (auto _ : state) benchmark::DoNotOptimize(brute_force(codes, 64, b));
}
BENCHMARK(BM_RoadBake64BruteForce)->Unit(benchmark::kMillisecond);

void BM_RoadBake1024Spiral(benchmark::State& state) {
    const int64_t n = 1024;
    std::vector<uint8_t> codes(size_t(n * n), 5);
    auto free_cell = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < n && y < n && codes[size_t(y * n + x)] != ROAD;
    };
    const int64_t dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    int64_t x = 0, y = 0, d = 0;
    codes[0] = ROAD;
    for (int turns = 0; turns < 2;) {
        const int64_t ax = x + dx[d], ay = y + dy[d];
        if (free_cell(ax, ay) && free_cell(ax + dx[d], ay + dy[d])) {
            x = ax;
            y = ay;
            codes[size_t(y * n + x)] = ROAD;
            turns = 0;
        } else {
            d = (d + 1) % 4;
            ++turns;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(bake_for_map(codes.data(), codes.size(), 1024, 1024));
}
BENCHMARK(BM_RoadBake1024Spiral)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
