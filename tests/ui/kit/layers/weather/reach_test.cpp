// The weather pass visits only the flake and streak cells that can reach a
// pixel; drawn off screen, it must give the picture of the pass that visits
// every cell, byte for byte, at every zoom the flakes' reach allows.
#include <gtest/gtest.h>

#include <array>

#include "support/skip.hpp"
#include "ui/shell/camera.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace ui::weather {
namespace {

TEST(WeatherReach, ThePickedCellsDrawTheEveryCellPicture) {
    constexpr uint32_t W = 640, H = 400;
    constexpr int32_t MW = 40, MH = 40;
    std::string why;
    auto window = morvek_test::open_reference_window(W, H, why);
    if (!window) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    shell::Gpu& g = window->gpu();
    // Bands of snow, swamp, lowland, heat with ash, and ash land; a patch of fog.
    std::vector<uint8_t> codes(size_t(MW) * MH);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(std::array{14, 8, 5, 11, 3}[(i % MW) / 8]);
    const Masks masks = mask_texels(codes, false);
    const auto wt = g.create_texture(MW, MH, masks.weather, shell::Filter::Nearest);
    const auto lt = g.create_texture(MW, MH, masks.lowland, shell::Filter::Nearest);
    std::vector<uint8_t> fog(size_t(MW) * MH * 4, 0);
    for (size_t i = 0; i < size_t(MW) * MH; ++i) fog[4 * i + 3] = uint8_t((i / MW) % 10 < 2 ? 255 : 0);
    const auto ft = g.create_texture(MW, MH, fog, shell::Filter::Linear);
    const auto picked = g.create_material(material_desc());
    const auto every = g.create_material(material_desc(true));
    ASSERT_TRUE(picked.ok() && every.ok());

    const auto shoot = [&](const Draw& d, shell::MaterialId m) {
        window->begin_frame();
        g.clear({0.2f, 0.3f, 0.25f, 1});
        draw_with(g, d, m);
        shell::Image img = g.read_screen();
        window->end_frame();
        return img;
    };
    const struct {
        float zoom, phase, layers;
    } cases[] = {{0.3f, 0, 3}, {0.625f, 7.3f, 3}, {1, 31.9f, 3}, {1, 12.5f, 2}, {1.5f, 3.1f, 3}, {2, 20.25f, 3}};
    for (const auto& c : cases) {
        Draw d;
        const float s = 32 * c.zoom;  // pixels a cell
        d.hom = {1 / s, 0, 0.5f, 0, 1 / s, 0.3f, 0, 0, 1};
        d.fog = ft, d.weather = wt, d.lowland = lt;
        d.map_size = {float(MW), float(MH)};
        d.screen = {0, 0, float(W), float(H)};
        d.visible = {0, 0, MW, MH};
        d.boxes = mask_boxes(masks, MW);
        d.levels.v = {1, 1, 1, 1, 1};
        d.phase = c.phase, d.layers = c.layers, d.zoom = c.zoom, d.sun = 1;
        const shell::Image a = shoot(d, picked.value()), b = shoot(d, every.value());
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        size_t off = 0, first = a.rgba.size();
        for (size_t i = 0; i < a.rgba.size(); ++i)
            if (a.rgba[i] != b.rgba[i]) off++, first = std::min(first, i);
        EXPECT_EQ(off, 0u) << "zoom " << c.zoom << " phase " << c.phase << " first at pixel " << first / 4;
        // The weather shows: the pictures are not the bare ground.
        Draw none = d;
        none.levels.v = {};
        EXPECT_NE(a.rgba, shoot(none, picked.value()).rgba) << "zoom " << c.zoom;
    }
    for (const auto t : {wt, lt, ft}) g.delete_texture(t);
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::weather
