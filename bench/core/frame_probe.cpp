// The frame probe's costs beside references doing the same work:
//  - 5,000 sprite calls (a quad each into the shell's batch) instrumented
//    as the drawing code is (a stage, a sprite, a draw each) with the probe
//    off, against the same loop bare (aim: at most 1.05 times);
//  - a window of 300 or 3,000 samples flushed into its summary lines,
//    against the same percentiles got by sorting a copy of each value list
//    and formatting with snprintf (aim: at most 1.0 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/paired.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "support/core/diag/profile_env.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace {

using frame_probe::Sample;
using frame_probe::Stage;

// The sprite calls' own work: a quad each into the shell's batch (the
// recording backend), runs of seven quads a texture.
struct Sprites {
    ui::shell::HeadlessShell sh{{1280, 800}};
    std::vector<ui::shell::Quad> quads;
    Sprites() {
        const std::vector<uint8_t> px(16 * 24 * 4, 200);
        std::vector<ui::shell::TextureId> textures;
        for (int i = 0; i < 300; ++i)
            textures.push_back(sh.recording().create_texture(16, 24, px, ui::shell::Filter::Linear));
        for (int i = 0; i < 5000; ++i)
            quads.push_back(
                {{float(i % 1280), float((i * 13) % 800), 24, 36}, {}, textures[size_t(i / 7) % 300], {1, 1, 1, 1}});
    }
};

void ProbeOffSprites(benchmark::State& state) {
    morvek_test::set_profile_env(false);
    static Sprites s;
    ui::shell::RecordingGpu& gpu = s.sh.recording();
    const auto frame = [&](auto&& call) {
        s.sh.begin_frame();
        for (const ui::shell::Quad& q : s.quads) call(q);
        gpu.flush();
        gpu.clear_records();
    };
    const auto bare = [&] { frame([&](const ui::shell::Quad& q) { gpu.draw_quad(q); }); };
    // As the drawing code calls the probe: a stage, a sprite, a draw each.
    const auto instrumented = [&] {
        frame([&](const ui::shell::Quad& q) {
            frame_probe::time(Stage::world, [&] {
                frame_probe::sprite(q.rect.w, q.rect.h);
                frame_probe::draw(q.texture, 4);
                gpu.draw_quad(q);
            });
        });
    };
    morvek_bench::paired(state, bare, instrumented);
}
BENCHMARK(ProbeOffSprites)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<Sample> window(size_t n) {
    std::vector<Sample> w(n);
    for (size_t i = 0; i < n; ++i) {
        Sample& s = w[i];
        s.kind = uint8_t(i % 5 == 0   ? frame_probe::Kind::Other
                         : i % 3 == 0 ? frame_probe::Kind::Walk
                                      : frame_probe::Kind::Idle);
        s.view = i % 2 == 0;
        s.screen = s.kind == uint8_t(frame_probe::Kind::Other) ? "main menu" : "world map";
        for (size_t k = 0; k < frame_probe::STAGES; ++k)
            s.stage_ms[k] = float((i * 2654435761u + k * 40503u) % 997) / 97;
        s.work_ms = 10 + float(i % 13), s.total_ms = s.work_ms + float(i % 7);
        s.sprites = uint32_t(i % 300), s.sprite_area = float(i * 91 % 5000), s.draws = uint32_t(i % 40);
    }
    return w;
}

// The reference: every percentile of every value the lines show, by sorting
// a copy of its list and formatting it with snprintf.
size_t sorted_stats(const std::vector<Sample>& w) {
    size_t bytes = 0;
    char buf[96];
    std::vector<std::vector<Sample>> groups(12);
    for (const Sample& s : w) groups[s.kind * 2 + s.view].push_back(s);
    for (const auto& g : groups) {
        if (g.empty()) continue;
        // The three frame times, the stages the lines show and five derived values.
        for (size_t v = 0; v < 3 + frame_probe::STAGES / 2 + 5; ++v) {
            std::vector<float> values;
            for (const Sample& s : g)
                values.push_back(v == 0 ? s.total_ms : v == 1 ? s.work_ms : s.stage_ms[v % frame_probe::STAGES]);
            std::vector<float> copy = values;
            std::sort(copy.begin(), copy.end());
            const size_t n = copy.size();
            const auto at = [&](size_t p) { return copy[std::max<size_t>(std::min((n * p + 99) / 100, n), 1) - 1]; };
            bytes += size_t(std::snprintf(buf, sizeof buf, " | x p50 %.1f p90 %.1f p99 %.1f max %.1f", double(at(50)),
                                          double(at(90)), double(at(99)), double(copy.back())));
        }
    }
    return bytes;
}

void WindowFlush(benchmark::State& state) {
    const std::vector<Sample> w = window(size_t(state.range(0)));
    const auto reference = [&] { benchmark::DoNotOptimize(sorted_stats(w)); };
    const auto probe = [&] { benchmark::DoNotOptimize(frame_probe::summary_lines(w, {}, 5.0f)); };
    morvek_bench::paired(state, reference, probe);
}
BENCHMARK(WindowFlush)->Arg(300)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
