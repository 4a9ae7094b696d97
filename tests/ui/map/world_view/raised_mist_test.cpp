// The raised mist of the Billows look, on the recording backend through the
// real world drawing: sheets 1 to 3 (2 on phone-sized displays) stand over the
// ground fog of the tilted view at their lifts, in the chase view as 8 meshes a
// sheet over the bent sheet; none in the flat view, the other looks or
// without fog, and none when the billows material does not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/ui/map/world_view/tilted_fog.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/raised_mist.hpp"

namespace {

using namespace ui::world_view;
using ui::mist::MistMode;

class RaisedMist : public morvek_test::TiltedFog {
protected:
    void SetUp() override {
        TiltedFog::SetUp();
        game.fog.reveal(game.tile().first, game.tile().second, 6);
    }
    void TearDown() override {
        ui::mist::MODE.slot() = MistMode::Off;
        ui::display::DP = 0;
        ui::view_modes::FIRST_PERSON = false;
        TiltedFog::TearDown();
    }

    struct Sheet {
        float sheet = 0, sheets = 0, lift = 0;
        ui::shell::Mat4 model;
        ui::shell::RenderTargetId target = 0;
    };
    struct Drawn {
        std::vector<Sheet> quads;   // raised sheets drawn as quads
        std::vector<Sheet> meshes;  // one a mesh
        std::vector<size_t> mesh_vertices;
        std::vector<uint8_t> mesh_alphas;
        size_t fog_quads = 0;              // the fog picture drawn on the ground (any material)
        std::vector<float> ground_sheets;  // the Sheets of the billows drawn on the ground
        Camera camera;
    };

    float uniform(const ui::shell::RecordingGpu& gpu, ui::shell::MaterialId m, const char* name, size_t set) {
        const auto v = gpu.uniform_when(m, name, set);
        return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -100.0f;
    }

    Drawn frame() {
        Drawn d;
        d.camera = world_frame([&](ui::shell::RecordingGpu& gpu) {
            const auto layer = ui::minimap::fog_layer_box(game.fog, game.unshown_cells());
            const auto billows = [&](ui::shell::MaterialId m) {
                const auto* r = gpu.material_record(m);
                return r && r->desc.name == "mist billows";
            };
            const auto at = [&](ui::shell::MaterialId m, size_t set, ui::shell::Mat4 model,
                                ui::shell::RenderTargetId target) {
                return Sheet{uniform(gpu, m, "Sheet", set), uniform(gpu, m, "Sheets", set),
                             uniform(gpu, m, "Lift", set), model, target};
            };
            for (const auto& q : gpu.quads()) {
                if (!layer || q.texture != layer->texture.id) continue;
                const float sheet = billows(q.material) ? uniform(gpu, q.material, "Sheet", q.uniforms_set) : -1;
                if (sheet < 0 && billows(q.material))
                    d.ground_sheets.push_back(uniform(gpu, q.material, "Sheets", q.uniforms_set));
                if (sheet < 0) ++d.fog_quads;
                else d.quads.push_back(at(q.material, q.uniforms_set, q.model, q.target));
            }
            for (const auto& m : gpu.meshes()) {
                if (!billows(m.material)) continue;
                d.meshes.push_back(at(m.material, m.uniforms_set, m.model, m.target));
                d.mesh_vertices.push_back(m.vertices.size());
                for (const auto& v : m.vertices) d.mesh_alphas.push_back(v.color[3]);
            }
        });
        return d;
    }
};

TEST_F(RaisedMist, TheTiltedBillowsStandThreeSheetsAtTheirLiftsOverTheGroundFog) {
    struct Case {
        const char* what;
        bool tilt;
        MistMode mist;
        float dp;
        bool fog;
        int sheets;
    };
    const Case cases[] = {
        {"tilted billows", true, MistMode::Billows, 0, true, 3},
        {"tilted billows on a phone", true, MistMode::Billows, 1, true, 2},
        {"flat billows", false, MistMode::Billows, 0, true, 0},
        {"tilted flat mist", true, MistMode::Flat, 0, true, 0},
        {"tilted clouds", true, MistMode::Clouds, 0, true, 0},
        {"tilted billows without fog", true, MistMode::Billows, 0, false, 0},
    };
    for (const Case& c : cases) {
        ui::view_modes::TILT_VIEW = c.tilt;
        ui::mist::MODE.slot() = c.mist;
        ui::display::DP = c.dp;
        game.fog.enabled = c.fog;
        const Drawn d = frame();
        EXPECT_TRUE(d.meshes.empty()) << c.what;
        ASSERT_EQ(d.quads.size(), size_t(c.sheets)) << c.what;
        if (c.fog) {
            EXPECT_EQ(d.fog_quads, 1u) << c.what << ": the ground fog is drawn once as before";
            // Under the raised sheets the tilted ground's billows are one sheet.
            if (c.tilt && c.mist == MistMode::Billows) {
                EXPECT_EQ(d.ground_sheets, std::vector<float>{1.0f}) << c.what;
            }
        }
        if (!c.sheets) continue;
        // The quads were drawn under the ground camera of the tilted pass.
        Camera ground = d.camera;
        const float s = d.camera.scale;
        ground.origin = {d.camera.ground.x * s, d.camera.ground.y * s};
        ground.area = ground.viewport = {0, 0, d.camera.ground.w * s, d.camera.ground.h * s};
        for (int k = 0; k < c.sheets; ++k) {
            const Sheet& q = d.quads[size_t(k)];
            EXPECT_EQ(q.sheet, float(k + 1)) << c.what;
            EXPECT_EQ(q.sheets, float(c.sheets)) << c.what;
            EXPECT_EQ(q.lift, MIST_LIFTS[size_t(k)]) << c.what;
            EXPECT_EQ(q.target, 0u) << c.what;
            const ui::shell::Mat4 want = ground_model(ground, d.camera.area, MIST_LIFTS[size_t(k)]);
            for (size_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(q.model.m[i], want.m[i]) << c.what << " sheet " << k + 1;
        }
    }
}

TEST_F(RaisedMist, TheChaseViewRaisesTwentyFourMeshesOverTheBentSheetAndNoneInItsPicture) {
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::FIRST_PERSON = true;
    ui::mist::MODE.slot() = MistMode::Billows;
    const Drawn d = frame();
    ASSERT_TRUE(d.camera.bent());
    EXPECT_TRUE(d.quads.empty()) << "the ground picture holds the ground fog only";
    ASSERT_EQ(d.meshes.size(), 24u);
    for (size_t i = 0; i < d.meshes.size(); ++i) {
        EXPECT_EQ(d.mesh_vertices[i], 585u);
        EXPECT_EQ(d.meshes[i].target, 0u) << "drawn over the sheet, on the screen";
        EXPECT_EQ(d.meshes[i].sheet, float(i / 8 + 1));
        EXPECT_EQ(d.meshes[i].lift, MIST_LIFTS[i / 8]);
    }
    EXPECT_TRUE(std::find(d.mesh_alphas.begin(), d.mesh_alphas.end(), 255) != d.mesh_alphas.end());
}

TEST(RaisedSheet, StandsAtItsLiftNearTheEyeAndFadesToTheGroundPastTheHorizon) {
    // Looking down -y from behind the centre, the ground bending away.
    ui::view25::Bend b;
    b.flat = 5;
    b.radius = 10;
    b.angle = -60;
    const ui::shell::Vec3 eye{0, 8, 10};
    b = b.with_horizon(eye);
    ASSERT_TRUE(std::isfinite(b.horizon));
    ASSERT_LT(b.horizon, 60.0f);
    const float lift = 1.2f;
    const auto meshes = raised_at(raised_ground(b, eye, {-20, -60, 40, 60}, {8, 0, 32, 64}, {64, 64}), lift);
    ASSERT_EQ(meshes.size(), 8u);
    for (const Mesh& m : meshes) {
        EXPECT_EQ(m.vertices.size(), 585u);
        EXPECT_EQ(m.indices.size(), 3072u);
    }
    // The near edge's middle (0, 0): whole and raised, at the texels' middle bottom.
    const auto& near = meshes[7].vertices[8 * 65 + 32];
    const ui::shell::Vec3 p = b.point(0, 0);
    EXPECT_FLOAT_EQ(near.position[0], p.x);
    EXPECT_FLOAT_EQ(near.position[1], p.y + lift);
    EXPECT_FLOAT_EQ(near.position[2], p.z);
    EXPECT_EQ(near.color[3], 255);
    EXPECT_FLOAT_EQ(near.texcoord[0], 24.0f / 64);
    EXPECT_FLOAT_EQ(near.texcoord[1], 1.0f);
    // The far edge lies past the horizon: clear, on the ground.
    const auto& far = meshes[0].vertices[32];
    EXPECT_EQ(far.color[3], 0);
    EXPECT_FLOAT_EQ(far.position[1], b.point(0, -60).y);
}

TEST_F(RaisedMist, WithoutTheBillowsMaterialTheGroundFogStaysAndNoSheetRises) {
    shell.recording().fail_material("mist billows", "0:1(1): error: no");
    ui::mist::MODE.slot() = MistMode::Billows;
    const Drawn d = frame();
    EXPECT_TRUE(d.quads.empty());
    EXPECT_EQ(d.fog_quads, 1u);
}

}  // namespace
