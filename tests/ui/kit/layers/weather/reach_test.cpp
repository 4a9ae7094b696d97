// The weather pass visits only the flake and streak cells that can reach a
// pixel, and is drawn in pieces of the screen, each without the parts of the
// kinds that cannot show there; drawn off screen, both must give the
// picture of the whole pass that visits every cell, drawn in one, byte for
// byte.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "support/skip.hpp"
#include "ui/shell/camera.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace ui::weather {
namespace {

constexpr uint32_t SHOT_W = 640, SHOT_H = 400;
constexpr int32_t BANDS_W = 40, BANDS_H = 40;

// Bands of snow, swamp, lowland, heat with ash, and ash land; a patch of fog.
struct Bands {
    std::unique_ptr<shell::Shell> window;
    Masks masks;
    shell::TextureId weather = 0, lowland = 0, fog = 0;

    explicit Bands(std::unique_ptr<shell::Shell> w) : window(std::move(w)) {
        shell::Gpu& g = window->gpu();
        std::vector<uint8_t> codes(size_t(BANDS_W) * BANDS_H);
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = uint8_t(std::array{14, 8, 5, 11, 3}[(i % BANDS_W) / 8]);
        masks = mask_texels(codes, false);
        weather = g.create_texture(BANDS_W, BANDS_H, masks.weather, shell::Filter::Nearest);
        lowland = g.create_texture(BANDS_W, BANDS_H, masks.lowland, shell::Filter::Nearest);
        std::vector<uint8_t> f(size_t(BANDS_W) * BANDS_H * 4, 0);
        for (size_t i = 0; i < size_t(BANDS_W) * BANDS_H; ++i) f[4 * i + 3] = uint8_t((i / BANDS_W) % 10 < 2 ? 255 : 0);
        fog = g.create_texture(BANDS_W, BANDS_H, f, shell::Filter::Linear);
    }
    ~Bands() {
        for (const auto t : {weather, lowland, fog}) window->gpu().delete_texture(t);
        shell::set_active(nullptr);
    }
    // The bands at a zoom, with the ground tilted into perspective by `tilt`.
    Draw record(float zoom, float phase, float layers, float tilt = 0) const {
        Draw d;
        const float s = 32 * zoom;  // pixels a cell
        d.hom = {1 / s, 0, 0.5f, 0, 1 / s, 0.3f, tilt, tilt / 2, 1};
        d.fog = fog, d.weather = weather, d.lowland = lowland;
        d.map_size = {float(BANDS_W), float(BANDS_H)};
        d.screen = {0, 0, float(SHOT_W), float(SHOT_H)};
        d.visible = {0, 0, BANDS_W, BANDS_H};
        d.boxes = mask_boxes(masks, BANDS_W);
        d.levels.v = {1, 1, 1, 1, 1};
        d.phase = phase, d.layers = layers, d.zoom = zoom, d.sun = 1;
        return d;
    }
    // One frame of `drawing` over the ground, and the draw calls it took.
    std::pair<shell::Image, uint64_t> shoot(const std::function<void()>& drawing) const {
        shell::Gpu& g = window->gpu();
        window->begin_frame();
        g.clear({0.2f, 0.3f, 0.25f, 1});
        g.flush();
        (void)g.take_draw_calls();
        drawing();
        g.flush();
        const uint64_t calls = g.take_draw_calls();
        shell::Image img = g.read_screen();
        window->end_frame();
        return {img, calls};
    }
};

std::unique_ptr<Bands> open_bands(std::string& why) {
    auto window = morvek_test::open_reference_window(SHOT_W, SHOT_H, why);
    return window ? std::make_unique<Bands>(std::move(window)) : nullptr;
}

// Pixels where two pictures differ, and the first.
std::pair<size_t, size_t> pixels_off(const shell::Image& a, const shell::Image& b) {
    size_t off = 0, first = a.rgba.size();
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        if (a.rgba[i] != b.rgba[i]) off++, first = std::min(first, i);
    return {a.rgba.size() == b.rgba.size() ? off : SIZE_MAX, first / 4};
}

TEST(WeatherReach, ThePickedCellsDrawTheEveryCellPicture) {
    std::string why;
    const auto bands = open_bands(why);
    if (!bands) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    shell::Gpu& g = bands->window->gpu();
    const auto picked = g.create_material(material_desc());
    const auto every = g.create_material(material_desc(true));
    ASSERT_TRUE(picked.ok() && every.ok());
    const struct {
        float zoom, phase, layers;
    } cases[] = {{0.3f, 0, 3}, {0.625f, 7.3f, 3}, {1, 31.9f, 3}, {1, 12.5f, 2}, {1.5f, 3.1f, 3}, {2, 20.25f, 3}};
    for (const auto& c : cases) {
        const Draw d = bands->record(c.zoom, c.phase, c.layers);
        const auto a = bands->shoot([&] { draw_with(g, d, picked.value()); }).first;
        const auto b = bands->shoot([&] { draw_with(g, d, every.value()); }).first;
        const auto [off, first] = pixels_off(a, b);
        EXPECT_EQ(off, 0u) << "zoom " << c.zoom << " phase " << c.phase << " first at pixel " << first;
        // The weather shows: the pictures are not the bare ground.
        Draw none = d;
        none.levels.v = {};
        EXPECT_NE(a.rgba, bands->shoot([&] { draw_with(g, none, picked.value()); }).first.rgba) << "zoom " << c.zoom;
    }
}

TEST(WeatherReach, ThePiecesDrawThePictureOfTheWholePass) {
    std::string why;
    const auto bands = open_bands(why);
    if (!bands) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    shell::Gpu& g = bands->window->gpu();
    const auto whole = g.create_material(material_desc());
    ASSERT_TRUE(whole.ok());
    // Flat and tilted; the gusts blow at 2 s; a day without snow, and one
    // without heat. Drawn in one: the swamp alone in view, and a tilt whose
    // map corners lie past the horizon.
    const struct {
        float zoom, phase, layers, tilt;
        std::array<float, 5> levels;
        bool pieces;
    } cases[] = {{0.625f, 2, 3, 0, {1, 1, 1, 1, 1}, true},
                 {1, 7.3f, 2, 0, {1, 1, 1, 1, 1}, true},
                 {1, 2, 3, 0.0006f, {1, 1, 1, 1, 1}, false},
                 {1.5f, 31.9f, 3, 0, {0, 1, 0.5f, 1, 1}, false},
                 {0.3f, 12.5f, 3, 0.001f, {1, 0.5f, 1, 0, 0.5f}, true}};
    for (const auto& c : cases) {
        Draw d = bands->record(c.zoom, c.phase, c.layers, c.tilt);
        d.levels.v = c.levels;
        // A draw builds one pass at most: the first frames build those the pieces take.
        for (int k = 0; k < 6; ++k) (void)bands->shoot([&] { draw(g, d); });
        const auto [pieces, calls] = bands->shoot([&] { draw(g, d); });
        const auto [one, single] = bands->shoot([&] { draw_with(g, d, whole.value()); });
        const auto [off, first] = pixels_off(pieces, one);
        EXPECT_EQ(off, 0u) << "zoom " << c.zoom << " phase " << c.phase << " first at pixel " << first;
        // The bands make pieces of their own.
        EXPECT_EQ(single, 1u);
        EXPECT_EQ(calls > 1, c.pieces) << "zoom " << c.zoom << " phase " << c.phase << ": " << calls << " calls";
    }
}

}  // namespace
}  // namespace ui::weather
