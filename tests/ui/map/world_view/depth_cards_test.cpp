// Buildings that bring their own pictures stand as depth cards: the art
// holder's depth step runs the card service with the test network (named by
// MORVEK_DEPTH_MODEL) over the synthetic buildings, none of which has
// built-in cards, and the demo world and the 64 x 48 fixture map are drawn
// tilted with the cards it made, against reference pictures
// (scripts/world-map-references.sh rewrites them).
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "formats/depth/depth.hpp"
#include "core/i18n/lang.hpp"
#include "support/env.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/depth_buildings.hpp"
#include "support/ui/shell/gl_window.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "support/ui/map/world_view/world_frame.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace {

using namespace ui::world_view;

// The fixture's art, with a painted picture for each building the two maps name.
struct BuildingArt final : morvek_test::map::ObjectArt {
    std::set<std::pair<uint8_t, uint8_t>> buildings;

    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        auto sheet = rest.map_objects();
        if (!sheet) return sheet;
        std::erase_if(sheet->sprites, [](const qm::gfx::ObjectSprite& s) { return s.kind == 1; });
        for (const auto& [first, second] : buildings) {
            qm::gfx::ObjectSprite s;
            s.kind = 1;
            s.variant = first;
            s.aux = second;
            s.picture = morvek_test::depth_art::building(first, second);
            sheet->sprites.push_back(std::move(s));
        }
        return sheet;
    }
};

// The fixture map, its keep drawn as a castle.
rules::playthrough::Game fixture_game() {
    qm::qmm::Scenario s = morvek_test::map::square_map(64, 48);
    for (auto& b : s.buildings)
        if (b.type_code == 3) b.picture_type = 3;
    auto g = morvek_test::map::map_game(s);
    g.fog.enabled = false;
    return g;
}

class DepthCardsReference : public morvek_test::GlWindow<DepthCardsReference, 1280, 800> {
protected:
    void prepare() override {
        morvek_test::forget_gpu_pictures();
        morvek_test::load_fonts_quietly();
        i18n::set_lang(i18n::Lang::English);
        ui::display::DP = 0;
        ui::qm_art::BUILDING_CARDS.slot() = true;
        ui::view_modes::TILT_VIEW = true;
        ui::view_modes::VIEW_PITCH = 55;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
    }
    void finish() override {
        ui::qm_art::BUILDING_CARDS.slot().reset();
        depth::set_unknown(0);
        ui::view_modes::TILT_VIEW = false;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
        ui::view_modes::VIEW_PITCH = std::nanf("");
    }

    // The art holder of the game's buildings, its depth step run until every
    // building picture has its cards (a minute at most).
    std::unique_ptr<ui::qm_art::QmArt> art_with_cards(const rules::playthrough::Game& g) {
        auto source = std::make_unique<BuildingArt>();
        for (const auto& l : g.world.locations) source->buildings.insert({l.picture[0], l.picture[1]});
        const size_t pictures = source->buildings.size();
        auto art = std::make_unique<ui::qm_art::QmArt>(std::move(source));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        art->depth_tick(true);
        while ((!art->depth_service() || depth::unknown() != 0) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            art->depth_tick(true);
        }
        EXPECT_TRUE(art->depth_service()) << "the service starts for the buildings";
        EXPECT_EQ(depth::unknown(), 0u);
        for (const auto& l : g.world.locations) {
            const auto* cards = art->atlas()->building_cards(l.picture[0], l.picture[1]);
            EXPECT_TRUE(cards && cards->size() >= 2) << l.name << ": its near and far parts stand apart";
        }
        EXPECT_GE(pictures, 1u);
        return art;
    }

    ui::shell::Image draw(const rules::playthrough::Game& g, ui::qm_art::QmArt& art) {
        return morvek_test::world_frame(*window, g, [&](WorldDraw& r) {
            r.art = &art;
            draw_world(r);
        });
    }

    morvek_test::TempDir home{"depth-cards"};
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    morvek_test::EnvVar model{"MORVEK_DEPTH_MODEL",
                              (std::filesystem::path(MORVEK_TEST_DATA) / "depth" / "good.onnx").string()};
    morvek_test::EnvVar no_snapshot{"MORVEK_SNAPSHOT", std::nullopt};
};

TEST_F(DepthCardsReference, TheDemoWorldsBuildingsStandAsDepthCards) {
    const auto g = morvek_test::map::demo_game();
    auto art = art_with_cards(g);
    morvek_test::expect_world_picture("demo_depth_cards.png", draw(g, *art));
}

TEST_F(DepthCardsReference, TheFixtureMapsBuildingsStandAsDepthCards) {
    const auto g = fixture_game();
    auto art = art_with_cards(g);
    morvek_test::expect_world_picture("fixture_depth_cards.png", draw(g, *art));
    // The cards were kept: a second holder finds them all in the cache, and
    // its map is the same without a service.
    auto cached = std::make_unique<BuildingArt>();
    for (const auto& l : g.world.locations) cached->buildings.insert({l.picture[0], l.picture[1]});
    ui::qm_art::QmArt again(std::move(cached));
    ASSERT_TRUE(again.atlas());
    EXPECT_TRUE(again.atlas()->depth_queue.empty());
    morvek_test::expect_world_picture("fixture_depth_cards.png", draw(g, again));
    EXPECT_FALSE(again.depth_service());
}

}  // namespace
