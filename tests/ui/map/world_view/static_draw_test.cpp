// Static drawing of the map objects: which draw-list entries a replay draws
// live, checks or replaces by a stored range, and the wait, record and
// replay of a map at rest with its swaying trees left out.
#include "ui/map/static_draw/static_draw.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"

namespace {

using namespace ui::static_draw;
using ui::world_view::Camera;

Entry stored(uint32_t state, uint32_t chunk, uint32_t first, uint32_t count) {
    return {Entry::Stored, state, chunk, first, count};
}

TEST(StaticDraw, RunsJoinStoredObjectsThatFollowEachOtherUnderOneState) {
    const Entry empty{Entry::Empty}, not_stored{Entry::NotStored};
    using S = Step;
    struct Case {
        const char* what;
        std::vector<Entry> table;
        // The draw list's map objects (none: another drawable).
        std::vector<std::optional<uint32_t>> list;
        std::vector<Step> want;
    };
    const Case cases[] = {
        {"three in a row",
         {stored(0, 0, 0, 6), stored(0, 0, 6, 6), stored(0, 0, 12, 6)},
         {0, 1, 2},
         {{S::Head, 0, 0}, {S::Inside, 0}, {S::Tail, 0, 0, 0, 6, 18}}},
        {"an object that draws nothing stays inside",
         {stored(0, 0, 0, 6), empty, stored(0, 0, 6, 6)},
         {0, 1, 2},
         {{S::Head, 0, 0}, {S::Inside, 0}, {S::Tail, 0, 0, 0, 6, 12}}},
        {"an object not stored splits the run",
         {stored(0, 0, 0, 6), stored(0, 0, 6, 6), not_stored, stored(0, 0, 12, 6), stored(0, 0, 18, 6)},
         {0, 1, 2, 3, 4},
         {{S::Head, 0, 0}, {S::Tail, 0, 0, 0, 6, 12}, {}, {S::Head, 1, 0}, {S::Tail, 1, 0, 0, 18, 24}}},
        {"a figure between splits it",
         {stored(0, 0, 0, 6), stored(0, 0, 6, 6), stored(0, 0, 12, 6)},
         {0, std::nullopt, 1, 2},
         {{}, {}, {S::Head, 0, 0}, {S::Tail, 0, 0, 0, 12, 18}}},
        {"another state, chunk or a gap ends it",
         {stored(0, 0, 0, 6), stored(1, 0, 6, 6), stored(1, 1, 0, 6), stored(1, 1, 12, 6)},
         {0, 1, 2, 3},
         {{}, {}, {}, {}}},
        {"a run in a later chunk",
         {stored(2, 1, 30, 6), stored(2, 1, 36, 6)},
         {0, 1},
         {{S::Head, 0, 2}, {S::Tail, 0, 2, 1, 36, 42}}},
    };
    for (const Case& c : cases) EXPECT_EQ(plan(c.table, c.list), c.want) << c.what;
}

// A 48 x 32 map at rest under the synthetic art with plants and rocks;
// kind 9 (plants) sways.
class StaticMap : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    ui::qm_art::QmArt art{morvek_test::map::decorated_art()};
    rules::playthrough::Game game = [] {
        rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(48, 32));
        g.fog.enabled = false;
        const auto& m = g.world.tiles();
        std::vector<rules::map::Decoration> objects;
        for (int32_t row = 1; row < 31; row += 2)
            for (int32_t column = 1; column < 47; column += 2)
                objects.push_back(
                    rules::map::decoration(column, row, (column / 2 + row) % 3 == 0 ? 9 : 10, uint8_t(column % 4)));
        g.world.map = std::make_shared<const rules::map::TileMap>(
            rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, std::move(objects)));
        return g;
    }();

    void SetUp() override {
        ON.slot() = true;
        STORE.slot() = Store{};
    }
    void TearDown() override {
        ON.slot() = false;
        JOIN.slot() = JOIN_BELOW;
        SHORT_AFRESH.slot() = true;
        STORE.slot() = Store{};
        ui::shell::set_active(nullptr);
    }
    auto& gpu() { return static_cast<ui::shell::RecordingGpu&>(shell.gpu()); }
    // The last frame's draw calls.
    uint64_t calls = 0;
    // One live map drawing; what went to the standard error.
    std::string frame() {
        ::testing::internal::CaptureStderr();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::frame_input::begin_frame();
            gpu().clear_records();
            const Camera cam = Camera::looking_in(game, ui::world_view::map_area(), 1, {24, 16});
            ui::world_view::begin_effects(game, cam);
            ui::world_view::WorldDraw req;
            req.game = &game;
            req.art = &art;
            req.camera = cam;
            (void)gpu().take_draw_calls();
            ui::world_view::draw_world(req);
            gpu().flush();
            calls = gpu().take_draw_calls();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(StaticMap, AKeyHeldTwoFramesIsRecordedThenReplayedWithoutTheSwayingPlants) {
    EXPECT_EQ(frame().find("static draw:"), std::string::npos);
    EXPECT_FALSE(STORE.slot().record) << "the first frame of a key waits";
    const std::string second = frame();
    EXPECT_NE(second.find("static draw: recorded decorations="), std::string::npos) << second;
    ASSERT_TRUE(STORE.slot().record);
    const Record& r = *STORE.slot().record;
    const auto& objects = game.world.tiles().decorations;
    ASSERT_EQ(r.table.size(), objects.size());
    size_t rocks = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].kind == 9) EXPECT_EQ(r.table[i].tag, Entry::NotStored) << "a plant sways: " << i;
        else rocks += r.table[i].tag == Entry::Stored;
    }
    EXPECT_GT(rocks, 100u);
    EXPECT_TRUE(gpu().static_draws().empty());

    EXPECT_EQ(frame().find("static draw:"), std::string::npos) << "a replay records nothing";
    // The runs here are a few rocks between plants, each one shorter than a
    // draw call of its own is worth.
    struct Case {
        const char* what;
        uint32_t join;
        bool short_afresh;
        bool from_stored;  // some run drawn from the stored geometry
        bool more_calls;   // than the map drawn afresh (joined runs may end a
                           // full batch one run early: one call more)
    };
    // The second frame afresh: the first finds the view's caches as the
    // replay left them.
    ON.slot() = false;
    (void)frame();
    (void)frame();
    const uint64_t afresh = calls;
    ON.slot() = true;
    const Case cases[] = {
        {"as played: no long run, drawn afresh", JOIN_BELOW, true, false, false},
        {"every run joined to the open batch", UINT32_MAX, false, false, false},
        {"every run from the stored geometry", 0, true, true, true},
    };
    for (const Case& c : cases) {
        JOIN.slot() = c.join;
        SHORT_AFRESH.slot() = c.short_afresh;
        (void)frame();
        EXPECT_EQ(!gpu().static_draws().empty(), c.from_stored) << c.what;
        if (c.more_calls) EXPECT_GT(calls, afresh + 1) << c.what;
        else EXPECT_LE(calls, afresh + 1) << c.what;
        EXPECT_TRUE(STORE.slot().record) << c.what;
    }
    JOIN.slot() = JOIN_BELOW;
    SHORT_AFRESH.slot() = true;

    // The plants hold still: the record keeps them too, on the next key.
    ui::map_anim::ENV.slot() = ui::map_anim::parse("off");
    (void)frame();
    const std::string still = frame();
    ui::map_anim::ENV.slot().reset();
    EXPECT_NE(still.find("static draw: recorded decorations="), std::string::npos) << still;
    ASSERT_TRUE(STORE.slot().record);
    size_t kept = 0;
    for (const Entry& e : STORE.slot().record->table) kept += e.tag == Entry::Stored;
    EXPECT_GT(kept, rocks);
}

}  // namespace
