// Sprites through ui::sharp against the shell's plain quads: 20,000 sprites
// from 300 textures in a session (the scale and fog cell in the normals,
// TexSize set when the texture changes) against the same quads drawn plain.
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui;

struct Scene {
    shell::HeadlessShell sh{{1280, 800}};
    std::vector<shell::TextureId> textures;
    std::vector<std::pair<size_t, shell::Rect>> sprites;
    Scene() {
        const std::vector<uint8_t> px(16 * 24 * 4, 200);
        for (int i = 0; i < 300; ++i)
            textures.push_back(sh.recording().create_texture(16, 24, px, shell::Filter::Linear));
        // Runs of a few sprites per texture, as the map draws them.
        for (int i = 0; i < 20000; ++i)
            sprites.push_back({size_t(i / 7) % 300, {float(i % 1280), float((i * 13) % 800), 24, 36}});
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SharpSprites(benchmark::State& state) {
    Scene& s = scene();
    shell::set_active(&s.sh);
    for (auto _ : state) {
        s.sh.begin_frame();
        sharp::session([&] {
            for (const auto& [t, r] : s.sprites)
                sharp::draw(s.textures[t], r.x, r.y, {1, 1, 1, 1}, sharp::DrawParams::sized(r.w, r.h));
        });
        s.sh.recording().flush();
        s.sh.recording().clear_records();
    }
    shell::set_active(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * 20000);
}
BENCHMARK(BM_SharpSprites)->Unit(benchmark::kMillisecond);

void BM_PlainQuads(benchmark::State& state) {
    Scene& s = scene();
    shell::set_active(&s.sh);
    for (auto _ : state) {
        s.sh.begin_frame();
        for (const auto& [t, r] : s.sprites) s.sh.recording().draw_quad({r, {}, s.textures[t], {1, 1, 1, 1}});
        s.sh.recording().flush();
        s.sh.recording().clear_records();
    }
    shell::set_active(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * 20000);
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMillisecond);

}  // namespace
