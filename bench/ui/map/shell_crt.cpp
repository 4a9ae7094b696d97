// The CRT screen effect's pass at 1280x800 (llvmpipe off screen): one
// full-screen picture drawn into the effect's target and shown through each
// quality's shader (Strong, curved screen), against the same frame's draw
// calls replayed in bare GL (GlReplay): the aim at High is within 1.3 times
// the replay (b_over_a). Beside it, the same frame shown through the plain
// copy pass, the floor of any whole-screen effect, against its own replay.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "ui/map/crt/pass.hpp"
#include "ui/map/render_cache/caches.hpp"

namespace {

using namespace ui::shell;

// The frame's picture: a texture of the screen's size, a gradient.
TextureId picture(Gpu& gpu, Size size) {
    std::vector<uint8_t> px(size_t(size.w) * size.h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const size_t p = i / 4;
        px[i] = uint8_t(p % size.w * 255 / size.w), px[i + 1] = uint8_t(p / size.w * 255 / size.h), px[i + 2] = 128;
        px[i + 3] = 255;
    }
    return gpu.create_texture(size.w, size.h, px, Filter::Nearest);
}

// 0..2: the effect at that quality; 3: the plain copy pass.
void BM_CrtPass(benchmark::State& state) {
    Shell& sh = morvek_bench::offscreen_shell();
    set_active(&sh);
    Gpu& gpu = sh.gpu();
    const int64_t mode = state.range(0);
    const TextureId t = picture(gpu, sh.drawable_size());
    const Size units = sh.screen_size();
    std::optional<RenderTarget> copy_target;
    if (mode == 3) {
        copy_target = gpu.create_render_target(sh.drawable_size().w, sh.drawable_size().h, Filter::Linear);
        state.SetLabel("plain copy pass");
    } else {
        ui::crt::SETTING.slot() = {true, ui::crt::Strength::Strong, ui::crt::Quality(mode)};
        state.SetLabel(std::string(ui::crt::short_name(ui::crt::Quality(mode))));
    }
    const auto draw = [&] {
        if (mode == 3) {
            ui::render_cache::fill(gpu, *copy_target, [&] {
                gpu.draw_quad({{0, 0, float(units.w), float(units.h)}, {}, t, {1, 1, 1, 1}});
            });
            ui::render_cache::blit_screen(gpu, copy_target->texture);
            return;
        }
        ui::crt::begin_frame();
        gpu.draw_quad({{0, 0, float(units.w), float(units.h)}, {}, t, {1, 1, 1, 1}});
        ui::crt::end_frame();
    };
    const auto frame = [&] {
        sh.begin_frame();
        draw();
        sh.end_frame();
        glFinish();
    };
    // Outside the timing: the materials and targets are made.
    const morvek_bench::GlReplay replay = morvek_bench::warm_then_capture(sh, 2, frame, draw);
    morvek_bench::against_replay(state, replay, frame);
    ui::crt::SETTING.slot() = {};
    ui::crt::begin_frame();
    ui::render_cache::set_screen_target(std::nullopt);
    if (copy_target) gpu.delete_render_target(*copy_target);
    gpu.delete_texture(t);
    set_active(nullptr);
}
BENCHMARK(BM_CrtPass)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
