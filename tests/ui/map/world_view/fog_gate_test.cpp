// The fog's gate on the recording backend through the real world drawing:
// MORVEK_TRAILER_NOFOG, a trailer in fly mode and a shot that leaves its fog
// off each take away the ground fog, the raised mist, the figures' shade and
// the sprites' fog (and the mist past the map's edge); a shot asking for fog
// draws it as a run without a trailer does. The trailer configuration is set
// once per process, so each case runs in a child.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "support/child.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/trailer_config.hpp"
#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/fog_gate.hpp"

namespace {

using namespace ui::world_view;

TEST(TrailerNofog, OnlyAOneTrimmedTurnsItOn) {
    const struct {
        std::optional<std::string_view> text;
        bool on;
    } cases[] = {{std::nullopt, false}, {"1", true},   {" 1\n", true},  {"\t1 ", true}, {"", false},
                 {"0", false},          {"11", false}, {"true", false}, {"1 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(trailer_nofog::from_text(c.text), c.on) << (c.text ? std::string(*c.text) : "unset");
}

// What one frame drew of the fog, one bit each.
enum : int { GROUND_FOG = 1, RAISED = 2, SHADED = 4, SPRITE_FOG = 8, EDGE_MIST = 16, ALL = 31, NO_ARMY = 64 };

class FogGate : public morvek_test::TiltedFog {
protected:
    ui::qm_art::QmArt art{std::make_unique<morvek_test::map::FigureArt>()};

    void SetUp() override {
        TiltedFog::SetUp();
        ui::mist::MODE.slot() = ui::mist::MistMode::Billows;
        const auto cell = army().tile(game.world.tiles());
        game.fog.reveal(cell.first, cell.second, 12);
        // Cells held back from the next column right: the army's cell is partly dark.
        rules::playthrough::Shown held;
        for (int32_t y = cell.second - 6; y <= cell.second + 6; ++y)
            for (int32_t x = cell.first + 1; x <= cell.first + 6; ++x) held.cells.push_back({x, y});
        game.revealed.push_back(held);
    }
    void TearDown() override {
        ui::mist::MODE.slot() = ui::mist::MistMode::Off;
        TiltedFog::TearDown();
    }
    const rules::world::Army& army() const { return game.world.armies.at(0); }

    int drawn() {
        const auto name = army_figure(army().figure, army().ship);
        if (!name) return NO_ARMY;
        int bits = 0;
        bool army_seen = false;
        shell.recording().clear_records();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            const auto sheet = art.figure_sheet_texture(*name);
            WorldDraw req;
            req.game = &game;
            req.art = &art;
            req.camera = Camera::looking_in(game, map_area(), 1, game.army_display_pos(army()));
            req.live = false;
            begin_effects(game, req.camera);
            draw_world(req);
            ui::shell::RecordingGpu& gpu = shell.recording();
            gpu.flush();
            const auto layer = ui::minimap::fog_layer_box(game.fog, game.unshown_cells());
            for (const auto& q : gpu.quads()) {
                if (sheet && q.texture == sheet->id) {
                    army_seen = true;
                    if (q.color.a < 1) bits |= SHADED;
                }
                if (!layer || q.texture != layer->texture.id) continue;
                const auto sheet_no = gpu.uniform_when(q.material, "Sheet", q.uniforms_set);
                const bool raised = sheet_no && std::holds_alternative<float>(*sheet_no) &&
                                    std::get<float>(*sheet_no) > 0;
                bits |= raised ? RAISED : GROUND_FOG;
            }
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        if (ui::sprite_fog::STATE.slot().table()) bits |= SPRITE_FOG;
        ui::view_modes::EXTEND_EDGE = true;
        if (edge_mist()) bits |= EDGE_MIST;
        ui::view_modes::EXTEND_EDGE = false;
        return army_seen ? bits : NO_ARMY;
    }
};

TEST_F(FogGate, TheNoFogSwitchAndATrailerWithoutFogLeaveEveryFogUndrawn) {
    using ui::trailer::Mode;
    const struct Case {
        const char* what;
        bool nofog;
        std::optional<Mode> mode;      // none: no trailer
        std::optional<bool> shot_fog;  // none: no shot
        int want;
    } cases[] = {
        {"no trailer", false, std::nullopt, std::nullopt, ALL},
        {"MORVEK_TRAILER_NOFOG", true, std::nullopt, std::nullopt, 0},
        {"a shot leaving its fog off", false, Mode::Render, false, 0},
        {"the fly camera", false, Mode::Fly, std::nullopt, 0},
        {"the fly camera with a shot asking for fog", false, Mode::Fly, true, 0},
        {"a shot asking for fog", false, Mode::Render, true, ALL},
        {"a preview of a shot asking for fog", false, Mode::Preview, true, ALL},
        {"a shot asking for fog under MORVEK_TRAILER_NOFOG", true, Mode::Render, true, 0},
    };
    for (const Case& c : cases) {
        const int got = morvek_test::in_child([&] {
            trailer_nofog::NOFOG.slot() = c.nofog;
            morvek_test::set_trailer(c.mode, morvek_test::shot_with(c.shot_fog, &::trailer::Shot::fog));
            return drawn();
        });
        EXPECT_EQ(got, c.want) << c.what;
    }
}

}  // namespace
