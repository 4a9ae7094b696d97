// Draws that leave out what nobody sees, on the real GL window off screen,
// against the same drawing made whole: a shade under an opaque tiled
// surface cut around it (under scissors or as pieces), a surface cut around
// the panels drawn over it, an opaque surface copied from the picture it was
// kept in, a surface shown from its kept copy, and shapes joining a sprite
// session's batch, must give the very same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/skip.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/kept.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"

namespace {

using ui::shell::Color;
using ui::shell::Rect;

class HiddenDraws : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window = morvek_test::open_reference_window(640, 400, why);
        if (!window) MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    void TearDown() override {
        ui::shell::set_active(nullptr);
        window.reset();
    }
    // A frame over stripes (moved by `shift`), so a wrong blend or a lost pixel shows.
    ui::shell::Image shot(const std::function<void()>& draw, float shift = 0) {
        window->begin_frame();
        ui::shell::Gpu& g = window->gpu();
        g.clear({0.25f, 0.15f, 0.1f, 1});
        for (int k = 0; k < 9; ++k)
            g.draw_quad(
                {{float(k * 80) - shift, 0, 40, 400}, {}, 0, {0.1f * float(k), 0.5f, 0.9f - 0.1f * float(k), 1}});
        draw();
        g.flush();
        ui::shell::Image img = g.read_screen();
        window->end_frame();
        return img;
    }
    std::unique_ptr<ui::shell::Shell> window;
};

TEST_F(HiddenDraws, AShadeCutAroundAnOpaqueSurfaceGivesTheWholeShadesPixels) {
    ASSERT_TRUE(ui::chrome::surface_opaque(1)) << "the fallback surface is opaque";
    const struct {
        const char* what;
        Rect over;
        float offset;
        std::optional<ui::shell::IRect> scissor;
    } cases[] = {
        {"whole pixels", {100, 60, 300, 200}, 6, std::nullopt},
        {"between pixels", {100.37f, 60.71f, 301.29f, 203.55f}, 6.6667f, std::nullopt},
        {"a narrow surface", {200.5f, 100.25f, 3.1f, 150.2f}, 6.6667f, std::nullopt},
        {"under a scissor", {100.37f, 60.71f, 301.29f, 203.55f}, 6.6667f, ui::shell::IRect{150, 40, 300, 250}},
        {"past the screen", {500.4f, 300.2f, 200.9f, 200.3f}, 6.6667f, std::nullopt},
    };
    enum class Cut { Whole, Scissored, Pieces };
    for (const auto& c : cases) {
        const Rect shade{c.over.x + c.offset, c.over.y + c.offset, c.over.w, c.over.h};
        uint64_t calls = 0;
        const auto frame = [&](Cut cut) {
            return shot([&] {
                window->gpu().set_scissor(c.scissor);
                const uint64_t before = window->gpu().batch_pos().draw_calls;
                ui::sharp::session([&] {
                    ui::chrome::fill({c.over.x - 20, c.over.y - 20, 10, 10}, {1, 0, 0, 0.5f});
                    if (cut == Cut::Scissored) ui::chrome::fill_around(shade, {0, 0, 0, 0.35f}, c.over);
                    else if (cut == Cut::Pieces) ui::chrome::fill_outside(shade, {0, 0, 0, 0.35f}, c.over);
                    else ui::chrome::fill(shade, {0, 0, 0, 0.35f});
                    window->gpu().flush();
                    calls = window->gpu().batch_pos().draw_calls - before;
                    ui::chrome::surface_alpha(c.over, 1, 1);
                });
                window->gpu().set_scissor(std::nullopt);
            });
        };
        const ui::shell::Image whole = frame(Cut::Whole);
        EXPECT_EQ(calls, 1u) << c.what;
        EXPECT_TRUE(frame(Cut::Scissored).rgba == whole.rgba) << c.what;
        EXPECT_TRUE(frame(Cut::Pieces).rgba == whole.rgba) << c.what;
        // The pieces stay in the batch of the fill before them.
        EXPECT_EQ(calls, 1u) << c.what;
    }
}

TEST_F(HiddenDraws, AKeptSurfaceIsCopiedToItsOwnPixelsAndDrawnOnlyOnce) {
    const auto noise = ui::chrome::noise_texture();
    ASSERT_TRUE(noise && noise->opaque);
    const Rect card{120.3f, 80.6f, 90.45f, 130.35f};
    for (const float scale : {1.0f, 2.0f, 1.37f})
        for (const bool hidden : {false, true}) {
            // A surface of its own each time, not kept yet.
            const Rect r{30.4f + (hidden ? 0.5f : 0.0f), 20.7f, 571.3f, 350.2f};
            uint64_t into_pictures = 0;
            const auto frame = [&](bool keep) {
                return shot([&] {
                    window->gpu().mark_batches();
                    ui::sharp::session([&] {
                        std::optional<ui::chrome::Keeping> keeping;
                        if (keep) keeping.emplace();
                        {
                            std::optional<ui::chrome::HiddenLater> later;
                            if (hidden) later.emplace(std::vector<Rect>{card});
                            ui::chrome::fill({10, 10, 50, 50}, {1, 0, 0, 0.5f});
                            ui::chrome::tile(*noise, r, {0.375f, 0.075f, 0.05f, 1}, scale);
                            ui::chrome::fill({300, 200, 50, 50}, {0, 1, 0, 0.5f});
                        }
                        // What the copy left out is drawn over, opaque and whole.
                        ui::chrome::surface_alpha(card, 4, 1);
                    });
                    window->gpu().flush();
                    into_pictures = 0;
                    for (const ui::shell::SavedBatch& b : window->gpu().save_batches())
                        into_pictures += b.state.target != 0;
                });
            };
            const ui::shell::Image drawn = frame(false);
            const ui::shell::Image first = frame(true);
            EXPECT_GT(into_pictures, 0u) << "the first frame keeps the surface, scale " << scale;
            const ui::shell::Image second = frame(true);
            EXPECT_EQ(into_pictures, 0u) << "the second frame copies it, scale " << scale;
            EXPECT_TRUE(first.rgba == drawn.rgba) << "scale " << scale << " hidden " << hidden;
            EXPECT_TRUE(second.rgba == drawn.rgba) << "scale " << scale << " hidden " << hidden;
        }
}

// Windows with panels over their surface, some under a scissor.
struct Panels {
    const char* what;
    Rect area;
    std::vector<Rect> over;
    std::optional<ui::shell::IRect> scissor;
};
const Panels PANELS[] = {
    {"whole pixels", {100, 60, 300, 200}, {{120, 80, 100, 100}}, std::nullopt},
    {"between pixels",
     {100.37f, 60.71f, 401.29f, 283.55f},
     {{110.2f, 90.6f, 120.3f, 180.1f}, {300.5f, 70.25f, 150.7f, 60.3f}},
     std::nullopt},
    {"panels touching",
     {50.5f, 40.5f, 500.2f, 300.7f},
     {{60.1f, 50.3f, 200.2f, 100.1f}, {260.3f, 50.3f, 100.4f, 250.6f}},
     std::nullopt},
    {"under a scissor",
     {100.37f, 60.71f, 301.29f, 203.55f},
     {{150.6f, 100.2f, 90.1f, 90.3f}},
     ui::shell::IRect{150, 40, 300, 250}},
    {"past the screen", {400.4f, 200.2f, 300.9f, 250.3f}, {{460.3f, 220.7f, 100.2f, 150.1f}}, std::nullopt},
    {"no panels", {30.6f, 20.2f, 580.3f, 360.9f}, {}, std::nullopt},
};

TEST_F(HiddenDraws, ASurfaceCutAroundThePanelsOverItGivesTheWholeSurfacesPixels) {
    ASSERT_TRUE(ui::chrome::surface_opaque(1) && ui::chrome::surface_opaque(2));
    for (const Panels& c : PANELS) {
        const auto frame = [&](bool cut) {
            return shot([&] {
                window->gpu().set_scissor(c.scissor);
                ui::sharp::session([&] {
                    if (cut) ui::chrome::around(c.area, c.over, [&] { ui::chrome::surface_alpha(c.area, 1, 1); });
                    else ui::chrome::surface_alpha(c.area, 1, 1);
                    for (const Rect& o : c.over) ui::chrome::surface_alpha(o, 2, 1);
                });
                window->gpu().set_scissor(std::nullopt);
            });
        };
        EXPECT_TRUE(frame(true).rgba == frame(false).rgba) << c.what;
    }
}

// The first frame draws the surface, the second copies it, the third shows
// it from the copy over other stripes: the pixels of the surface drawn
// there whole, its tiles shaded on a tenth of the pixels or fewer.
TEST_F(HiddenDraws, AKeptSurfaceShowsTheSurfacesOwnPixelsFromItsCopy) {
    ASSERT_TRUE(ui::chrome::surface_opaque(1) && ui::chrome::surface_opaque(2));
    // The fallback surface of kind 1 is noise in this colour.
    const uint8_t tint[4] = {96, 19, 13, 255};
    for (const Panels& c : PANELS) {
        const auto frame = [&](bool kept, float shift, uint64_t& tiles) {
            return shot(
                [&] {
                    window->gpu().set_scissor(c.scissor);
                    window->gpu().mark_batches();
                    ui::sharp::session([&] {
                        if (kept) ui::chrome::surface_kept(c.area, 1, c.over);
                        else ui::chrome::surface_alpha(c.area, 1, 1);
                        for (const Rect& o : c.over) ui::chrome::surface_alpha(o, 2, 1);
                    });
                    window->gpu().flush();
                    // The pixels the surface's tiles are shaded on: each
                    // call's tiles' bounds within its scissor.
                    tiles = 0;
                    for (const ui::shell::SavedBatch& b : window->gpu().save_batches()) {
                        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                        for (const ui::shell::Vertex& v : b.vertices)
                            if (std::equal(v.color, v.color + 4, tint)) {
                                x0 = std::min(x0, v.position[0]), x1 = std::max(x1, v.position[0]);
                                y0 = std::min(y0, v.position[1]), y1 = std::max(y1, v.position[1]);
                            }
                        const ui::shell::IRect s = b.state.scissor.value_or(ui::shell::IRect{0, 0, 640, 400});
                        const float w = std::min(x1, float(s.x + s.w)) - std::max(x0, float(s.x));
                        const float h = std::min(y1, float(s.y + s.h)) - std::max(y0, float(s.y));
                        if (w > 0 && h > 0) tiles += uint64_t(w * h);
                    }
                    window->gpu().set_scissor(std::nullopt);
                },
                shift);
        };
        uint64_t tiles = 0, live_tiles = 0;
        const ui::shell::Image first = frame(true, 0, tiles);
        EXPECT_TRUE(first.rgba == frame(false, 0, live_tiles).rgba) << c.what;
        (void)frame(true, 0, tiles);
        (void)frame(true, 0, tiles);
        const ui::shell::Image shown = frame(true, 23.5f, tiles);
        EXPECT_TRUE(shown.rgba == frame(false, 23.5f, live_tiles).rgba) << c.what;
        EXPECT_LE(10 * tiles, live_tiles) << c.what;
    }
}

TEST_F(HiddenDraws, AnOpaquePictureTiledWithoutBlendingGivesTheBlendedPixels) {
    const auto noise = ui::chrome::noise_texture();
    ASSERT_TRUE(noise && noise->opaque);
    ui::chrome::Texture blended = *noise;
    blended.opaque = false;
    const Rect r{30.4f, 20.7f, 571.3f, 350.2f};
    for (const bool in_session : {false, true})
        for (const float scale : {1.0f, 2.0f, 1.37f}) {
            std::optional<ui::shell::MaterialId> tiles_material;
            const auto frame = [&](const ui::chrome::Texture& t) {
                return shot([&] {
                    window->gpu().mark_batches();
                    const uint64_t before = window->gpu().batch_pos().draw_calls;
                    const auto draw = [&] {
                        ui::chrome::fill({10, 10, 50, 50}, {1, 0, 0, 0.5f});
                        ui::chrome::tile(t, r, {0.375f, 0.075f, 0.05f, 1}, scale);
                        ui::chrome::fill({300, 200, 50, 50}, {0, 1, 0, 0.5f});
                    };
                    if (in_session) ui::sharp::session(draw);
                    else draw();
                    window->gpu().flush();
                    // The second call draws the tiles.
                    if (const auto st = window->gpu().draw_state(before + 1)) tiles_material = st->material;
                    (void)window->gpu().save_batches();
                });
            };
            const ui::shell::Image opaque = frame(*noise);
            EXPECT_EQ(tiles_material, ui::sharp::opaque_material(window->gpu())) << "scale " << scale;
            EXPECT_TRUE(opaque.rgba == frame(blended).rgba) << "scale " << scale << " session " << in_session;
            EXPECT_EQ(tiles_material, ui::sharp::sprite_material(window->gpu())) << "scale " << scale;
        }
}

TEST_F(HiddenDraws, ShapesInASpriteSessionGiveThePixelsTheyGiveAlone) {
    const auto shapes = [] {
        ui::chrome::fill({20.3f, 30.6f, 200.2f, 80.7f}, {0.8f, 0.3f, 0.2f, 0.6f});
        ui::widgets::triangle({40.5f, 200.2f}, {300.7f, 180.1f}, {150.2f, 20.9f}, {0.2f, 0.9f, 0.4f, 0.7f});
        ui::chrome::fill({120.1f, 150.2f, 60.3f, 60.4f}, {1, 1, 1, 1});
        ui::widgets::line(10.2f, 390.4f, 630.1f, 210.7f, 3.3f, {0.9f, 0.9f, 0.2f, 0.5f});
        ui::widgets::ellipse(420.6f, 200.3f, 90.2f, 60.1f, {0.3f, 0.3f, 1, 0.45f});
        ui::chrome::fill({400.4f, 180.2f, 100.1f, 50.5f}, {0, 0, 0, 0.3f});
    };
    // Alone each shape takes the default material; in a session, the
    // session's, in one batch with the fills.
    const auto calls = [&](const std::function<void()>& draw) {
        uint64_t n = 0;
        const ui::shell::Image img = shot([&] {
            const uint64_t before = window->gpu().batch_pos().draw_calls;
            draw();
            window->gpu().flush();
            n = window->gpu().batch_pos().draw_calls - before;
        });
        return std::pair{img, n};
    };
    const auto [alone, alone_calls] = calls(shapes);
    const auto [joined, joined_calls] = calls([&] { ui::sharp::session(shapes); });
    EXPECT_EQ(joined_calls, 1u);
    EXPECT_GT(alone_calls, 1u);
    EXPECT_TRUE(alone.rgba == joined.rgba);
}

}  // namespace
