// The tilted camera's hot paths: Bend::point with the memoised sines against
// the same point with plain sinf/cosf per call, and a bent pick against a
// flat one under the same screen points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ui/kit/layers/view25/camera.hpp"

namespace {

using namespace ui::view25;

constexpr Rect VP{0, 0, 1280, 800};

Bend down_bend() {
    Bend b;
    b.centre = {40, 30};
    b.yaw = 23;
    b.flat = 2.5f;
    b.radius = 60;
    b.angle = -60;
    return b.with_horizon({45, 12, 50});
}

std::vector<Vec2> ground_points() {
    std::vector<Vec2> pts;
    for (int i = 0; i < 100000; ++i) pts.push_back({float(i % 317) * 0.3f, float(i / 317) * 0.3f});
    return pts;
}

void BM_BendPointMemo(benchmark::State& state) {
    const Bend b = down_bend();
    const auto pts = ground_points();
    for (auto _ : state)
        for (const Vec2 p : pts) benchmark::DoNotOptimize(b.point(p.x, p.y));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size()));
}
BENCHMARK(BM_BendPointMemo)->Unit(benchmark::kMillisecond);

// The reference: the cylinder point with the yaw's sine and cosine taken per call.
// Out of line like Bend::point, so the two differ only in their trigonometry.
[[gnu::noinline]] Vec3 point_plain(const Bend& b, float x, float y) {
    const float r = b.yaw * 0.017453292f;
    const float sy = std::sin(r), cy = std::cos(r);
    const float ex = x - b.centre.x, ey = y - b.centre.y;
    float g = std::min(-(ex * sy + ey * cy), b.horizon);
    const float l = ex * cy - ey * sy;
    float a = g, h = 0;
    if (g > b.flat) {
        const float u = std::fabs(b.angle) * 0.017453292f, th = (g - b.flat) / b.radius;
        if (th <= u) a = b.flat + b.radius * std::sin(th), h = -b.radius * (1 - std::cos(th));
        else
            a = b.flat + b.radius * std::sin(u) + b.radius * (th - u) * std::cos(u),
            h = -(b.radius * (1 - std::cos(u)) + b.radius * (th - u) * std::sin(u));
    }
    return {b.centre.x - a * sy + l * cy, h, b.centre.y - a * cy - l * sy};
}

void BM_BendPointPlainTrig(benchmark::State& state) {
    const Bend b = down_bend();
    const auto pts = ground_points();
    for (auto _ : state)
        for (const Vec2 p : pts) {
            // Each call takes its own sine and cosine, as the memo's callers would without it.
            Bend each = b;
            benchmark::DoNotOptimize(each.yaw);
            benchmark::DoNotOptimize(point_plain(each, p.x, p.y));
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size()));
}
BENCHMARK(BM_BendPointPlainTrig)->Unit(benchmark::kMillisecond);

// Arg: 0 flat, 1 cylinder bent down, 2 globe.
void BM_Pick(benchmark::State& state) {
    const FarGround styles[] = {FarGround::Down, FarGround::Down, FarGround::Globe};
    TiltCamera cam = TiltCamera::first_person(VP, styles[state.range(0)], CameraTune::first_default(), 40, 30, 40, 17);
    if (state.range(0) == 0) cam.bend.reset();
    int hits = 0;
    for (auto _ : state)
        for (float y = 100; y < 800; y += 70)
            for (float x = 0; x < 1280; x += 128) hits += cam.pick(VP, x, y).has_value();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_Pick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
