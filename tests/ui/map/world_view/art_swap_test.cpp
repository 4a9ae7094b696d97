// Adopting another art holder while the map is shown: the dropped holder's
// pictures leave the GPU, and the caches of the map drawing tell the two
// holders apart even when the new atlas gets the old one's texture number.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/game/rules/map_fixture.hpp"
#include "support/game/rules/strewn.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/headless_world.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/map/static_draw/static_draw.hpp"
#include "ui/map/world_view/fast_pass.hpp"
#include "ui/map/world_view/flat_fast/flat_fast.hpp"
#include "ui/map/world_view/object_records.hpp"

namespace {

using namespace ui::world_view;

// The synthetic art with full figure sheets and map-object pictures, these
// `grow` pixels larger.
std::unique_ptr<morvek_test::map::FigureArt> swap_art(uint32_t grow) {
    auto art = std::make_unique<morvek_test::map::FigureArt>();
    art->rest.decorations = true;
    art->rest.grow = grow;
    return art;
}

class ArtSwap : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = [] {
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(48, 32));
        morvek_test::map::strew_objects(g, 600);
        g.fog.enabled = false;
        return g;
    }();

    void SetUp() override {
        ui::shell::set_active(&shell);
        forget();
    }
    void TearDown() override {
        forget();
        ui::shell::set_active(nullptr);
    }
    static void forget() {
        ui::static_draw::ON.slot() = false;
        ui::static_draw::STORE.slot() = {};
        object_records::RECS.slot() = {};
        flat_fast::mode::MODE.slot() = fast::ON;
    }
    ui::shell::RecordingGpu& gpu() { return shell.recording(); }
    // One live map drawing under the art.
    void frame(ui::qm_art::QmArt& art) {
        gpu().clear_records();
        ::testing::internal::CaptureStderr();
        morvek_test::headless_world(shell, game, &art, 1, {24, 16}, true);
        (void)::testing::internal::GetCapturedStderr();
    }
    // What the last frame drew of a texture: the texel places of its
    // vertices and quads, and the draws replayed from stored geometry.
    struct Drawn {
        std::vector<float> texcoords;
        size_t stored = 0;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawn(ui::shell::TextureId texture) {
        Drawn d;
        for (const ui::shell::RecordedMesh& m : gpu().meshes())
            if (m.texture == texture)
                for (const ui::shell::Vertex& v : m.vertices)
                    d.texcoords.insert(d.texcoords.end(), {v.texcoord[0], v.texcoord[1]});
        for (const ui::shell::RecordedQuad& q : gpu().quads())
            if (q.texture == texture)
                d.texcoords.insert(d.texcoords.end(), {q.source.x, q.source.y, q.source.w, q.source.h});
        for (const ui::shell::RecordedStaticDraw& s : gpu().static_draws()) d.stored += s.texture == texture;
        return d;
    }
};

TEST_F(ArtSwap, AdoptingAnotherArtLeavesTheLiveTexturesFlat) {
    std::vector<size_t> live;
    for (uint32_t round = 0; round < 4; ++round) {
        {
            ui::qm_art::QmArt art(swap_art(round % 2));
            frame(art);
            // Every kind of picture the holder makes, made once.
            EXPECT_TRUE(art.atlas());
            EXPECT_TRUE(art.window_mask());
            EXPECT_TRUE(art.shadow_atlas());
            EXPECT_TRUE(art.terrain(3));
            EXPECT_TRUE(art.unit_portrait(1));
            EXPECT_TRUE(art.item_icon(1));
            EXPECT_TRUE(art.figure_sheet_texture("Knight"));
            EXPECT_TRUE(art.figure_shadow("Knight"));
            EXPECT_TRUE(art.object_texture(1, 0));
            ASSERT_TRUE(art.terrain_layer());
            EXPECT_TRUE(art.terrain_layer()->prepare(gpu()));
            frame(art);
        }
        live.push_back(gpu().textures_alive());
    }
    for (size_t i = 1; i < live.size(); ++i) EXPECT_EQ(live[i], live[0]) << "after adoption " << i + 1;
}

TEST_F(ArtSwap, HolderDroppedAfterItsGpuFreesNothingOnTheNextOne) {
    std::optional<ui::qm_art::QmArt> art;
    {
        ui::shell::HeadlessShell first{{640, 400}};
        art.emplace(swap_art(0));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            EXPECT_TRUE(art->atlas());
            EXPECT_TRUE(art->terrain(3));
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(first, task(first));
    }
    // The same numbers name this GPU's own textures.
    ui::shell::set_active(&shell);
    const ui::shell::TextureId last = std::max(art->atlas()->texture.id, art->terrain(3)->id);
    std::vector<ui::shell::TextureId> own;
    while (own.empty() || own.back() < last) own.push_back(gpu().create_texture(1, 1, {}, ui::shell::Filter::Nearest));
    art.reset();
    for (const ui::shell::TextureId t : own) EXPECT_NE(gpu().texture(t), nullptr) << t;
}

TEST_F(ArtSwap, AFigureShadowHalfMadeLeavesNoTextureBehind) {
    // The silhouette's texture is made first, the blurred one second.
    for (const uint32_t fails : {0u, 1u}) {
        SCOPED_TRACE(fails);
        ui::qm_art::QmArt art(swap_art(0));
        ASSERT_TRUE(art.figure_sheet_texture("Knight"));
        const size_t live = gpu().textures_alive();
        gpu().fail_texture_after(fails);
        EXPECT_FALSE(art.figure_shadow("Knight"));
        EXPECT_EQ(gpu().textures_alive(), live);
    }
}

TEST_F(ArtSwap, AFrameAfterAdoptingAnArtWithTheOldAtlasNumberDrawsTheNewPictures) {
    struct Case {
        const char* what;
        std::function<void()> on;
        // Whether the cache holds something of the last frame.
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"static drawing", [] { ui::static_draw::ON.slot() = true; },
         [] { return ui::static_draw::STORE.slot().record.has_value(); }},
        {"object records", [] { flat_fast::mode::MODE.slot() = fast::ON; },
         [] { return object_records::RECS.slot().records != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        c.on();
        ui::shell::TextureId number = 0;
        {
            ui::qm_art::QmArt first(swap_art(0));
            for (int i = 0; i < 3; ++i) frame(first);  // kept, and drawn from what was kept
            ASSERT_TRUE(c.kept());
            ASSERT_TRUE(first.atlas());
            number = first.atlas()->texture.id;
        }
        gpu().reuse_texture_id(number);
        ui::qm_art::QmArt second(swap_art(3));
        ASSERT_TRUE(second.atlas());
        ASSERT_EQ(second.atlas()->texture.id, number);
        frame(second);
        const Drawn after = drawn(number);
        // The same frame with nothing kept, texture sizes included.
        ui::static_draw::STORE.slot() = {};
        object_records::RECS.slot() = {};
        ui::textures::SIZES.slot() = {};
        frame(second);
        const Drawn fresh = drawn(number);
        EXPECT_FALSE(fresh.texcoords.empty());
        EXPECT_TRUE(after == fresh) << after.texcoords.size() << " texel places and " << after.stored
                                    << " stored draws, " << fresh.texcoords.size() << " and " << fresh.stored
                                    << " with nothing kept";
    }
}

}  // namespace
