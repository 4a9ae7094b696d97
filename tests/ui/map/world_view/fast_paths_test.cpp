// The fast drawing paths of the map objects against the general path they
// stand in for: the switch, the check mode's verdict at the copy boundaries
// in the flat and the tilted view, the lines it logs when they part, tiny
// objects neither path draws, and when the object records are rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/frame_probe.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/game/rules/strewn.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/headless_world.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/depth_fast/depth_fast.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fast_pass.hpp"
#include "ui/map/world_view/flat_fast/flat_fast.hpp"
#include "ui/map/world_view/object_records.hpp"
#include "ui/map/world_view/object_pass.hpp"
#include "ui/map/world_view/objects.hpp"

namespace {

using namespace ui::world_view;

TEST(FastPaths, TheSwitchReadsCheckTrimmedAndAnythingElseAsOn) {
    struct Case {
        std::optional<std::string_view> value;
        uint8_t mode;
    };
    const Case cases[] = {{" check ", fast::CHECK}, {"check", fast::CHECK}, {"CHECK", fast::ON}, {"", fast::ON},
                          {std::nullopt, fast::ON}, {"0", fast::OFF},       {" 0\n", fast::OFF}, {"1", fast::ON}};
    for (const Case& c : cases) EXPECT_EQ(fast::mode_from(c.value), c.mode) << (c.value ? *c.value : "unset");
}

// The benchmarks' busy map: 256 x 256 with 20,000 objects, under no fog.
rules::playthrough::Game strewn_game() {
    rules::playthrough::Game g = morvek_test::map::map_game(morvek_test::map::square_map(256, 256));
    morvek_test::map::strew_objects(g, 20000);
    g.fog.enabled = false;
    return g;
}

TEST(FastPaths, TheBusyMapSpreadsItsObjectsOverDistinctCellsInRowOrder) {
    struct Case {
        int32_t w, h;
        uint32_t count, most;
    };
    // More objects than cells stack evenly: every cell once before any twice.
    const Case cases[] = {{256, 256, 20000, 1}, {64, 48, 900, 1}, {10, 10, 250, 3}};
    for (const Case& c : cases) {
        rules::playthrough::Game g =
            morvek_test::map::map_game(morvek_test::map::square_map(uint32_t(c.w), uint32_t(c.h)));
        morvek_test::map::strew_objects(g, c.count);
        const auto& objects = g.world.tiles().decorations;
        ASSERT_EQ(objects.size(), c.count);
        std::vector<uint32_t> on(size_t(c.w * c.h));
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto& o = objects[i];
            ASSERT_TRUE(o.column >= 0 && o.column < c.w && o.row >= 0 && o.row < c.h);
            ++on[size_t(o.row * c.w + o.column)];
            if (i > 0) {
                EXPECT_LE(std::pair(objects[i - 1].row, objects[i - 1].column), std::pair(o.row, o.column));
            }
        }
        EXPECT_EQ(*std::max_element(on.begin(), on.end()), c.most) << c.w << " x " << c.h;
    }
}

// The lines one check logged, split into the object lines and the summary.
struct Logged {
    std::vector<std::string> objects, summaries;
};

Logged lines_of(const std::string& text, const std::string& prefix) {
    Logged out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at);
        (rest.find(" object ") != std::string::npos ? out.objects : out.summaries).push_back(rest);
    }
    return out;
}

class FastCheck : public ::testing::Test {
protected:
    ui::shell::HeadlessShell shell{{1280, 800}};
    ui::qm_art::QmArt art{morvek_test::map::decorated_art()};
    rules::playthrough::Game game = strewn_game();

    void SetUp() override {
        ui::display::SCALE = 1;
        flat_fast::mode::MODE.slot() = fast::CHECK;
        depth_fast::mode::MODE.slot() = fast::CHECK;
    }
    void TearDown() override {
        ui::display::SCALE = 0;
        flat_fast::mode::MODE.slot() = fast::ON;
        depth_fast::mode::MODE.slot() = fast::ON;
        ui::view_modes::TILT_VIEW = false;
        ui::shell::set_active(nullptr);
    }
    // The zoom whose cell is exactly `scale` pixels (display scale 1), or the
    // nearest one for a scale no float zoom reaches.
    static float zoom_for(float scale) {
        float z = scale / 30;
        for (int i = 0; i < 8 && scale_for(z) != scale; ++i) z = std::nextafter(z, scale_for(z) < scale ? 1e9f : 0.0f);
        return z;
    }
    // One map drawing at a zoom; what it logged.
    std::string pass(float zoom) {
        ::testing::internal::CaptureStderr();
        morvek_test::headless_world(shell, game, &art, zoom, {128, 128});
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(FastCheck, BothPathsAgreeAtTheCopyBoundariesFlatAndTilted) {
    ASSERT_EQ(scale_for(zoom_for(12)), 12.0f);
    struct Case {
        float scale;
        const char* divisor;
    };
    const Case cases[] = {{12, "copy divisor None"},
                          {11.9f, "copy divisor Some(2)"},
                          {5.9f, "copy divisor Some(4)"},
                          {40, "copy divisor None"}};
    for (const bool tilted : {false, true}) {
        ui::view_modes::TILT_VIEW = tilted;
        const std::string prefix = tilted ? "depth fast check: " : "flat fast check: ";
        for (const Case& c : cases) {
            const Logged got = lines_of(pass(zoom_for(c.scale)), prefix);
            const std::string where = prefix + std::to_string(c.scale);
            ASSERT_EQ(got.summaries.size(), 1u) << where;
            const std::string& line = got.summaries.front();
            EXPECT_TRUE(got.objects.empty()) << where << ": " << got.objects.front();
            EXPECT_NE(line.find(" 0 differ"), std::string::npos) << line;
            EXPECT_EQ(line.find(": 0 sprites"), std::string::npos) << "the pass compared nothing: " << line;
            EXPECT_NE(line.find(c.divisor), std::string::npos) << line;
        }
    }
}

// With the probe on the fast paths still gather their quads, and count
// them as the plain path counts its sprites: the same draws, vertices,
// sprites and area, flat and tilted, and again for a frame of kept hills.
TEST_F(FastCheck, TheProbeCountsTheFastPathsAsThePlainPath) {
    for (const bool tilted : {false, true}) {
        ui::view_modes::TILT_VIEW = tilted;
        const auto counted = [&](uint8_t mode, bool fresh) {
            flat_fast::mode::MODE.slot() = depth_fast::mode::MODE.slot() = mode;
            if (fresh) OBJ_MEMO.slot().reset();
            morvek_test::reset_probe();
            morvek_test::set_profile_env(true);
            morvek_test::headless_world(shell, game, &art, zoom_for(20), {128, 128});
            const frame_probe::Counts c = morvek_test::probe_counts();
            morvek_test::set_profile_env(false);
            return c;
        };
        const frame_probe::Counts plain = counted(fast::OFF, true), quick = counted(fast::ON, true),
                                  kept = counted(fast::ON, false);
        EXPECT_GT(plain.sprites, 100u) << tilted;
        for (const frame_probe::Counts* c : {&quick, &kept}) {
            EXPECT_EQ(c->sprites, plain.sprites) << tilted;
            EXPECT_FLOAT_EQ(c->sprite_area, plain.sprite_area) << tilted;
            EXPECT_EQ(c->verts, plain.verts) << tilted;
            EXPECT_EQ(c->draws, plain.draws) << tilted;
        }
    }
    OBJ_MEMO.slot().reset();
}

TEST_F(FastCheck, ObjectsTooSmallToDrawAreComparedAndAgree) {
    // At two pixels a cell every picture's smaller side is under two pixels.
    const Logged got = lines_of(pass(2.0f / 30), "flat fast check: ");
    ASSERT_EQ(got.summaries.size(), 1u);
    EXPECT_TRUE(got.objects.empty());
    // The whole map is in view; the hills drawn under the pass count in its
    // one summary.
    const size_t objects = game.world.tiles().decorations.size();
    EXPECT_EQ(got.summaries.front().find("flat fast check: " + std::to_string(objects) + " sprites, 0 differ"), 0u)
        << got.summaries.front();
}

TEST_F(FastCheck, ManyDifferencesLogThreeObjectLinesAndTheSummary) {
    (void)pass(zoom_for(20));
    // Records that put every picture five pixels off, under the same key.
    object_records::Store& store = object_records::RECS.slot();
    ASSERT_TRUE(store.records);
    auto moved = std::make_shared<object_records::Records>(*store.records);
    for (auto& r : moved->recs) r.offset.x += 5;
    store.records = moved;
    const uint64_t builds = store.builds;
    const Logged got = lines_of(pass(zoom_for(20)), "flat fast check: ");
    EXPECT_EQ(store.builds, builds) << "the records were kept";
    EXPECT_EQ(got.objects.size(), 3u);
    ASSERT_EQ(got.summaries.size(), 1u);
    const std::string& line = got.summaries.front();
    const size_t sprites = line.find(" sprites, "), differ = line.find(" differ");
    ASSERT_NE(sprites, std::string::npos);
    ASSERT_NE(differ, std::string::npos);
    EXPECT_GT(std::stoul(line.substr(sprites + 10, differ - sprites - 10)), 3u) << line;
    store = object_records::Store{};
}

TEST_F(FastCheck, TheRecordsAreRebuiltOnlyWhenAnObjectChanges) {
    object_records::RECS.slot() = object_records::Store{};
    (void)pass(zoom_for(20));
    (void)pass(zoom_for(30));
    EXPECT_EQ(object_records::RECS.slot().builds, 1u) << "another zoom keeps the records";
    const auto& m = game.world.tiles();
    std::vector<rules::map::Decoration> objects = m.decorations;
    const uint64_t before = object_records::objects_hash(objects);
    objects[7].variant = uint8_t((objects[7].variant + 1) % 4);
    EXPECT_NE(object_records::objects_hash(objects), before);
    game.world.map = std::make_shared<const rules::map::TileMap>(
        rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, std::move(objects)));
    (void)pass(zoom_for(20));
    EXPECT_EQ(object_records::RECS.slot().builds, 2u);
    const Logged got = lines_of(pass(zoom_for(20)), "flat fast check: ");
    ASSERT_EQ(got.summaries.size(), 1u);
    EXPECT_NE(got.summaries.front().find(" 0 differ"), std::string::npos) << got.summaries.front();
}

TEST_F(FastCheck, AFlatViewAtRestDrawsItsKeptHillQuadsAsTheFirstFrameBuiltThem) {
    flat_fast::mode::MODE.slot() = fast::ON;
    OBJ_MEMO.slot().reset();
    // A frame's meshes, each with the texel size its material held for it.
    using Drawn = std::pair<ui::shell::RecordedMesh, std::optional<ui::shell::UniformValue>>;
    const auto frame = [&] {
        ui::shell::RecordingGpu& gpu = shell.recording();
        gpu.clear_records();
        morvek_test::headless_world(shell, game, &art, zoom_for(20), {128, 128});
        std::vector<Drawn> out;
        for (const auto& m : gpu.meshes()) out.emplace_back(m, gpu.uniform_when(m.material, "TexSize", m.uniforms_set));
        return out;
    };
    const auto differ = [](const std::vector<Drawn>& x, const std::vector<Drawn>& y) {
        size_t n = 0;
        for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
            const auto& [a, at] = x[i];
            const auto& [b, bt] = y[i];
            n += !(a.vertices.size() == b.vertices.size() &&
                   std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ui::shell::Vertex)) ==
                       0 &&
                   a.indices == b.indices && a.texture == b.texture && a.material == b.material && a.model == b.model &&
                   a.scissor == b.scissor && at == bt);
        }
        return n + std::max(x.size(), y.size()) - std::min(x.size(), y.size());
    };
    const auto built = frame();
    ASSERT_TRUE(OBJ_MEMO.slot() && OBJ_MEMO.slot()->hills_kept);
    ASSERT_FALSE(OBJ_MEMO.slot()->hill_quads.empty());
    EXPECT_EQ(differ(frame(), built), 0u);
    // The next frame draws the kept quads, not new ones.
    OBJ_MEMO.slot()->hill_quads[0].position[0] += 1;
    EXPECT_EQ(differ(frame(), built), 1u);
    OBJ_MEMO.slot().reset();
}

// Hills alone on a fogged map, explored round a point in view: the tilted
// view stands them under the sprites' fog, the hills on cells still held back
// for a reveal hidden, the rest carrying their fog cells.
class TiltedHills : public FastCheck {
protected:
    // In view of the tilted camera looking at the map's centre.
    static constexpr int32_t X = 128, Y = 176;

    void SetUp() override {
        FastCheck::SetUp();
        const auto& m = game.world.tiles();
        std::vector<rules::map::Decoration> hills;
        for (int32_t y = Y - 16; y < Y + 16; y += 2)
            for (int32_t x = X - 16; x < X + 16; x += 2)
                hills.push_back(rules::map::decoration(x, y, uint8_t(1 + (x + y) / 2 % 3), uint8_t(10 + x % 3)));
        game.world.map = std::make_shared<const rules::map::TileMap>(
            rules::map::TileMap::from_codes(m.grid, m.width, m.height, m.codes, std::move(hills)));
        game.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        game.fog.reveal(X, Y, 12);
        rules::playthrough::Shown held;
        // A strip wide enough to be wholly dark under the shown fog's blur.
        for (int32_t y = Y - 16; y < Y + 16; ++y)
            for (int32_t x = X - 16; x < X - 6; ++x) held.cells.push_back({x, y});
        game.revealed.push_back(held);
        ui::view_modes::TILT_VIEW = true;
    }

    // The numbers of the one depth check summary: compared, differ, fogged, hidden.
    std::array<unsigned long, 4> summary() {
        const std::string text = pass(zoom_for(20));
        const Logged got = lines_of(text, "depth fast check: ");
        EXPECT_TRUE(got.objects.empty()) << got.objects.front();
        if (got.summaries.size() != 1) {
            ADD_FAILURE() << got.summaries.size() << " summaries";
            return {};
        }
        std::array<unsigned long, 4> n{};
        std::istringstream in(got.summaries.front().substr(std::string("depth fast check: ").size()));
        std::string word;
        for (unsigned long& v : n) {
            in >> v;
            while (in >> word && word.back() != ',') {
            }
        }
        return n;
    }
};

TEST_F(TiltedHills, StandUnderTheSpritesFogAndCountInTheChecksSummary) {
    const auto [compared, differ, fogged, hidden] = summary();
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(hidden, 0u) << "the hills on the held-back cells";
    EXPECT_EQ(fogged + hidden, compared) << "every other hill carries its fog cell";
}

TEST_F(TiltedHills, TheGeneralPathCarriesTheFogCellsAndLeavesOutTheHiddenHill) {
    depth_fast::mode::MODE.slot() = fast::OFF;
    const auto atlas = [&] { return art.atlas() ? art.atlas()->texture.id : 0; };
    (void)pass(zoom_for(20));
    ASSERT_NE(atlas(), 0u);
    size_t drawn = 0, carried = 0;
    for (const auto& q : shell.recording().quads()) {
        if (q.texture != atlas()) continue;
        ++drawn;
        carried += q.normal.z > 0 && q.normal.w > 0;
    }
    depth_fast::mode::MODE.slot() = fast::CHECK;
    const auto [compared, differ, fogged, hidden] = summary();
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(carried, drawn);
    // Each hill is one sprite; the check draws the general path too.
    EXPECT_EQ(drawn, compared - hidden);
}

}  // namespace
