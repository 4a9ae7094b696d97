// The map drawn again from what an earlier frame kept reads back exactly as
// the map drawn plainly, on the real GL backend: sprites replayed from a
// retained recording, objects replayed from static geometry, and the map
// frozen under a window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/game/rules/map_fixture.hpp"
#include "support/game/rules/strewn.hpp"
#include "support/skip.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/map/static_draw/static_draw.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/map/world_view/backdrop.hpp"
#include "ui/map/world_view/depth_fast/depth_fast.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fast_pass.hpp"
#include "ui/map/world_view/flat_fast/flat_fast.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace {

using namespace ui::world_view;
namespace retain = ui::sharp::retain;

class ReplayReadBack : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = morvek_test::open_reference_window(800, 600, why); }
    static void TearDownTestSuite() {
        ui::shell::set_active(nullptr);
        window.reset();
    }
    void SetUp() override {
        if (!window) MORVEK_SKIP_OR_FAIL("no window: " << why);
        ui::shell::set_active(window.get());
        // One moment for every frame: the plants sway alike in each.
        ui::clock::SHOT = true;
        ui::clock::FRAMES = 600;
        ui::view_modes::TILT_VIEW = false;
        // The pictures a first frame loads are in place for every frame compared.
        (void)frame();
    }
    void TearDown() override {
        ui::clock::SHOT = false;
        ui::clock::FRAMES = 0;
        retain::enabled::ON.slot() = false;
        retain::STATE.slot() = retain::State{};
        ui::static_draw::ON.slot() = false;
        ui::static_draw::JOIN.slot() = ui::static_draw::JOIN_BELOW;
        ui::static_draw::SHORT_AFRESH.slot() = true;
        ui::static_draw::STORE.slot() = ui::static_draw::Store{};
        flat_fast::mode::MODE.slot() = fast::ON;
        depth_fast::mode::MODE.slot() = fast::ON;
        ui::view_modes::TILT_VIEW = false;
        LAST_CAM.slot() = {};
        ui::map_freeze::release(window->gpu());
    }

    ui::qm_art::QmArt art{morvek_test::map::decorated_art()};
    rules::playthrough::Game game = [] {
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
        morvek_test::map::strew_objects(g, 900);
        g.fog.enabled = false;
        return g;
    }();

    // One live map frame; the screen and what went to the standard error.
    std::pair<ui::shell::Image, std::string> frame() {
        ::testing::internal::CaptureStderr();
        window->begin_frame();
        ui::frame_input::begin_frame();
        window->gpu().clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
        const Camera cam = Camera::looking_in(game, map_area(), 1.4f, {30, 22});
        begin_effects(game, cam);
        WorldDraw req;
        req.game = &game;
        req.art = &art;
        req.camera = cam;
        draw_world(req);
        window->gpu().flush();
        ui::shell::Image img = window->gpu().read_screen();
        window->end_frame();
        return {std::move(img), ::testing::internal::GetCapturedStderr()};
    }

    static void expect_same(const ui::shell::Image& want, const ui::shell::Image& got, const std::string& what) {
        ASSERT_EQ(want.w, got.w) << what;
        ASSERT_EQ(want.h, got.h) << what;
        size_t differ = 0;
        for (size_t i = 0; i < want.rgba.size(); ++i) differ += want.rgba[i] != got.rgba[i];
        EXPECT_EQ(differ, 0u) << what << ": bytes that differ";
    }

    static inline std::unique_ptr<ui::shell::Shell> window;
    static inline std::string why;
};

TEST_F(ReplayReadBack, RetainedSpritesReplayAsThePlainDrawing) {
    for (const bool tilted : {false, true})
        for (const uint8_t fast_mode : {fast::OFF, fast::ON}) {
            const std::string what = std::string(tilted ? "tilted" : "flat") + (fast_mode ? ", fast" : ", general");
            ui::view_modes::TILT_VIEW = tilted;
            flat_fast::mode::MODE.slot() = depth_fast::mode::MODE.slot() = fast_mode;
            retain::enabled::ON.slot() = false;
            const ui::shell::Image plain = frame().first;
            retain::enabled::ON.slot() = true;
            retain::STATE.slot() = retain::State{};
            const auto [recorded, record_log] = frame();
            EXPECT_NE(record_log.find("retain: record pieces="), std::string::npos) << what << "\n" << record_log;
            const auto [replayed, replay_log] = frame();
            EXPECT_NE(replay_log.find("retain: replay pieces="), std::string::npos) << what << "\n" << replay_log;
            EXPECT_EQ(replay_log.find("diverged="), std::string::npos) << what << ": replayed whole\n" << replay_log;
            expect_same(plain, recorded, what + ", recording");
            expect_same(plain, replayed, what + ", replay");
        }
}

TEST_F(ReplayReadBack, StaticGeometryReplaysAsThePlainDrawing) {
    for (const uint8_t fast_mode : {fast::OFF, fast::ON}) {
        const std::string what = fast_mode ? "fast" : "general";
        flat_fast::mode::MODE.slot() = fast_mode;
        ui::static_draw::ON.slot() = false;
        const ui::shell::Image plain = frame().first;
        ui::static_draw::ON.slot() = true;
        ui::static_draw::STORE.slot() = ui::static_draw::Store{};
        (void)frame();
        const auto [recorded, log] = frame();
        const size_t said = log.find("static draw: recorded decorations=");
        EXPECT_NE(said, std::string::npos) << what << "\n" << log;
        EXPECT_EQ(log.find("static draw: recorded", said + 1), std::string::npos) << "said once\n" << log;
        expect_same(plain, recorded, what + ", recording");
        // Every run joined to the open batch, every run drawn from the stored
        // geometry, and a mix: runs of six objects or more stored.
        ui::static_draw::SHORT_AFRESH.slot() = false;
        for (const uint32_t join : {uint32_t(UINT32_MAX), 0u, 36u}) {
            ui::static_draw::JOIN.slot() = join;
            const ui::shell::Image replayed = frame().first;
            expect_same(plain, replayed, what + ", replay joining runs under " + std::to_string(join) + " indices");
        }
    }
}

TEST_F(ReplayReadBack, TheFrozenMapUnderAWindowIsTheMapAsDrawn) {
    auto behind = [&] {
        window->begin_frame();
        ui::frame_input::begin_frame();
        ui::map_freeze::begin_frame(window->gpu());
        (void)window_backdrop(game, &art, 4);
        window->gpu().flush();
        ui::shell::Image img = window->gpu().read_screen();
        window->end_frame();
        return img;
    };
    const ui::shell::Image drawn = behind();
    ASSERT_TRUE(ui::map_freeze::LEASE.slot().texture);
    const ui::shell::Image shown = behind();
    EXPECT_TRUE(ui::map_freeze::LEASE.slot().used);
    expect_same(drawn, shown, "frozen");
}

}  // namespace
