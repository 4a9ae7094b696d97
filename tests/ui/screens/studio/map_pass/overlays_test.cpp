// The editing marks over the studio's map on the recording GPU: the grid's
// zoom limit, the hero's least radius, a drag past the edge, the stamp
// preview hiding the tool's, the crosses of an unreachable area; and the
// whole pass of a studio frame without an install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/terrain/plain_colours.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/screens/studio/map_pass/overlays.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace mp = ui::studio::map_pass;
namespace shell = ui::shell;
using ui::studio::map_tab::Canvas;
using Sel = studio::map::Selection;

bool near(uint8_t byte, float want) { return std::abs(int(byte) - int(std::lround(want * 255))) <= 1; }
bool near(float got, float want) { return std::abs(got - want) < 0.003f; }

// The meshes (lines, circles) and quads (fills) of one colour.
struct Drawn {
    std::vector<const shell::RecordedMesh*> meshes;
    std::vector<const shell::RecordedQuad*> quads;
};
Drawn of_colour(const shell::RecordingGpu& gpu, shell::Color c) {
    Drawn out;
    for (const auto& m : gpu.meshes())
        if (!m.vertices.empty()) {
            const uint8_t* v = m.vertices[0].color;
            if (near(v[0], c.r) && near(v[1], c.g) && near(v[2], c.b) && near(v[3], c.a)) out.meshes.push_back(&m);
        }
    for (const auto& q : gpu.quads())
        if (near(q.color.r, c.r) && near(q.color.g, c.g) && near(q.color.b, c.b) && near(q.color.a, c.a))
            out.quads.push_back(&q);
    return out;
}

const shell::Color GRID{1, 1, 1, 0.12f}, HERO{232 / 255.f, 192 / 255.f, 79 / 255.f, 1}, DRAG_OK{1, 1, 1, 0.75f},
    DRAG_OUT{0.9f, 0.35f, 0.35f, 0.9f}, TOOL_FILL{0.31f, 0.55f, 1.0f, 0.3f}, CROSS{0.9f, 0.25f, 0.25f, 0.9f};

struct Overlays : ::testing::Test {
    shell::HeadlessShell sh;
    const pack::load::Package& package = studio_map_test::small();
    studio::map::Built built{"coast", studio_map_test::compiled(package, "coast"), 1, 1};
    Canvas c;
    studio::layers::Set layers;
    std::optional<Sel> selection;

    void SetUp() override {
        shell::set_active(&sh);
        sh.begin_frame();
        c.cam = ui::studio::canvas::Cam{true, 0, 0, 1280, 800, 10, 10, 1};
    }
    void TearDown() override { shell::set_active(nullptr); }
    shell::RecordingGpu& draw() {
        sh.recording().clear_records();
        mp::draw_overlays({c, built, &studio_map_test::map_file("coast"), layers, selection, 1});
        sh.recording().flush();
        return sh.recording();
    }
    uint32_t width() const { return built.compiled.scenario.header.width; }
};

TEST_F(Overlays, TheGridShowsFromZoomSixTenths) {
    c.grid = true;
    struct Case {
        float zoom;
        bool lines;
    };
    for (const Case k : {Case{0.59f, false}, Case{0.6f, true}, Case{1.5f, true}}) {
        c.cam.zoom = k.zoom;
        EXPECT_EQ(!of_colour(draw(), GRID).meshes.empty(), k.lines) << k.zoom;
    }
    c.grid = false;
    EXPECT_TRUE(of_colour(draw(), GRID).meshes.empty()) << "the toggle off";
}

TEST_F(Overlays, TheHerosRadiusIsThreeAtLeast) {
    // At zoom 1 a cell is 32 x 22: 0.42 x 22 = 9.24; at 0.12 it is 3.84 x
    // 2.64, and 0.42 x 2.64 = 1.11 gives way to 3.
    for (const auto& [zoom, radius] : {std::pair{1.0f, 9.24f}, std::pair{0.12f, 3.0f}}) {
        c.cam.zoom = zoom;
        const Drawn d = of_colour(draw(), HERO);
        ASSERT_EQ(d.meshes.size(), 1u) << zoom;
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : d.meshes[0]->vertices) lo = std::min(lo, v.position[0]), hi = std::max(hi, v.position[0]);
        EXPECT_NEAR((hi - lo) / 2, radius, 0.01f) << zoom;
        // The hero's cell (3, 12) has its centre at 640 + 32z (3.5 - 10).
        EXPECT_NEAR((hi + lo) / 2, 640 + 32 * zoom * (3.5f - 10), 0.01f) << zoom;
    }
    layers.toggle_visible("points");
    EXPECT_TRUE(of_colour(draw(), HERO).meshes.empty()) << "the points layer hidden";
}

TEST_F(Overlays, AnObjectDraggedPastTheRightEdgeIsOutlinedRed) {
    c.gesture = Canvas::Gesture::Dragging;
    c.held = Sel{Sel::Army{"guards"}};
    c.held_from = {15, 15};
    struct Case {
        int64_t x;
        bool red;
    };
    for (const Case k : {Case{int64_t(width()) - 1, false}, Case{int64_t(width()), true}, Case{16, false}}) {
        c.held_cell = {k.x, 15};
        auto& gpu = draw();
        const Drawn red = of_colour(gpu, DRAG_OUT), white = of_colour(gpu, DRAG_OK);
        EXPECT_EQ(red.quads.size(), k.red ? 4u : 0u) << k.x;
        EXPECT_EQ(white.quads.size(), k.red ? 0u : 4u) << k.x;
        const auto& drawn = k.red ? red : white;
        ASSERT_FALSE(drawn.quads.empty());
        // The outline's left band at the cell it is shown at.
        EXPECT_NEAR(drawn.quads[0]->rect.x, 640 + 32 * (float(k.x) - 10), 0.01f) << k.x;
    }
}

TEST_F(Overlays, AnArmedStampHidesTheToolPreview) {
    c.tool = ui::studio::map_tab::BRUSH;
    c.brush_size = 3;
    c.hover_inside = true, c.hover_x = 8, c.hover_y = 9;
    EXPECT_EQ(of_colour(draw(), TOOL_FILL).quads.size(), 9u) << "a brush of 3 covers 3 x 3";
    c.clip = studio::region::Clip{{1, 6, 14, 2}, {}, std::vector<uint8_t>{1, 1, 0, 1}, 2, 2};
    c.paste_armed = true;
    auto& gpu = draw();
    EXPECT_TRUE(of_colour(gpu, TOOL_FILL).quads.empty());
    // Codes 1, 6 and 2 in their palette colours at 150/255; the masked 14 not.
    const auto palette = pack::terrain::Palette::defaults();
    for (const auto& [code, at] :
         {std::pair{1, std::pair{8, 9}}, std::pair{6, std::pair{9, 9}}, std::pair{2, std::pair{9, 10}}}) {
        const auto& rgb = palette.colours[size_t(code)];
        const Drawn d = of_colour(gpu, {rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f, 150 / 255.f});
        ASSERT_EQ(d.quads.size(), 1u) << code;
        EXPECT_NEAR(d.quads[0]->rect.x, 640 + 32 * float(at.first - 10), 0.01f) << code;
        EXPECT_NEAR(d.quads[0]->rect.y, 400 + 22 * float(at.second - 10), 0.01f) << code;
    }
    const auto& snow = palette.colours[14];
    EXPECT_TRUE(of_colour(gpu, {snow[0] / 255.f, snow[1] / 255.f, snow[2] / 255.f, 150 / 255.f}).quads.empty());
    c.hover_inside = false;
    const auto& water = palette.colours[1];
    EXPECT_TRUE(of_colour(draw(), {water[0] / 255.f, water[1] / 255.f, water[2] / 255.f, 150 / 255.f}).quads.empty())
        << "off the map no preview";
    c.paste_armed = false;
    EXPECT_TRUE(of_colour(draw(), TOOL_FILL).quads.empty()) << "off the map no tool preview either";
}

TEST_F(Overlays, AnUnreachableAreaDrawsAtMost4000Crosses) {
    c.reach = true;
    struct Case {
        std::variant<pack_tools::reach::Cell, pack_tools::reach::Area> place;
        size_t crosses;
    };
    for (const Case& k :
         {Case{pack_tools::reach::Area{0, 0, 300, 300}, 4000}, Case{pack_tools::reach::Area{2, 3, 10, 5}, 50},
          Case{pack_tools::reach::Cell{4, 4}, 1}, Case{pack_tools::reach::Area{0, 0, -3, 5}, 0}}) {
        c.unreached = {pack_tools::reach::Site{"a site", "maps/coast/map.toml", k.place, std::nullopt, false}};
        EXPECT_EQ(of_colour(draw(), CROSS).meshes.size(), 2 * k.crosses);
    }
    c.reach = false;
    EXPECT_TRUE(of_colour(draw(), CROSS).meshes.empty()) << "the toggle off";
}

TEST(StudioMapPass, WithoutAnInstallTheLayersStillDraw) {
    studio_screen_test::Package pkg;
    studio_screen_test::Studio st(pkg.path());
    st.settle();
    ASSERT_TRUE(st.s.map_view.current());
    ASSERT_TRUE(st.s.canvas.canvas_shown);
    shell::HeadlessShell sh;
    shell::set_active(&sh);
    sh.begin_frame();
    st.s.canvas.grid = true;
    ui::studio::Given given;
    given.gpu = &sh.gpu();
    st.s.draw_map(given);
    sh.recording().flush();
    // The ground as the world map draws it without art: the cells in their
    // plain colours, clipped to the canvas.
    const qm::qmm::Scenario& map = st.s.map_view.current()->compiled.scenario;
    ASSERT_FALSE(map.terrain.empty());
    const auto& plain = ui::terrain::plain_colour(map.terrain[0]);
    size_t ground = 0;
    for (const auto* q : of_colour(sh.recording(), {plain[0] / 255.f, plain[1] / 255.f, plain[2] / 255.f, 1}).quads)
        ground += q->scissor.has_value();
    EXPECT_GE(ground, 1u) << "the ground in plain colours, clipped to the canvas";
    EXPECT_FALSE(of_colour(sh.recording(), HERO).meshes.empty()) << "and the marks over it";
    EXPECT_FALSE(sh.recording().scissor()) << "the clipping given back";
    shell::set_active(nullptr);
}

// The hills tool (X swaps to it from the first pick) with a brush of 3 over
// cell (30, 20): its preview is the square the hill placed by a click there
// takes, the one whose bottom-right cell the hill stands on.
TEST(StudioMapPass, TheHillsPreviewIsTheSquareTheHillTakes) {
    studio_screen_test::Package pkg;
    studio_screen_test::Studio st(pkg.path());
    st.settle();
    st.key(shell::Key::X);
    st.key(shell::Key::Num3);
    ASSERT_EQ(st.s.canvas.tool, ui::studio::map_tab::HILLS);
    ASSERT_EQ(st.s.canvas.brush_size, 3u);
    const auto [px, py] = st.s.canvas.cam.screen_of(30.5, 20.5);
    st.frame({shell::MouseMoveEvent{px, py}});
    st.frame();
    ASSERT_TRUE(st.s.canvas.hover_inside);
    ASSERT_EQ(std::pair(st.s.canvas.hover_x, st.s.canvas.hover_y), std::pair(30, 20));
    shell::HeadlessShell sh;
    shell::set_active(&sh);
    sh.begin_frame();
    ui::studio::Given given;
    given.gpu = &sh.gpu();
    st.s.draw_map(given);
    sh.recording().flush();
    std::set<std::pair<int32_t, int32_t>> previewed;
    for (const auto* q : of_colour(sh.recording(), TOOL_FILL).quads)
        previewed.insert(st.s.canvas.cam.cell_at(q->rect.x + q->rect.w / 2, q->rect.y + q->rect.h / 2));
    shell::set_active(nullptr);

    const auto hills = [&] {
        std::vector<studio::brush::ObjectRow> out;
        for (studio::brush::ObjectRow& r :
             studio::brush::object_rows(st.s.workspace.text_of("maps/coast/map.toml").value()))
            if (r.kind == "hills") out.push_back(std::move(r));
        return out;
    };
    const std::vector<studio::brush::ObjectRow> before = hills();
    st.frames(morvek_test::GuiFrames::click({px, py}));
    for (int i = 0; i < 9; ++i) st.frame();
    std::set<std::pair<int32_t, int32_t>> taken;
    for (const studio::brush::ObjectRow& r : hills())
        if (std::find(before.begin(), before.end(), r) == before.end()) {
            const int64_t side = std::max<int64_t>(r.sprite.value_or(0) / 10, 1);
            for (int64_t y = r.cell.second - side + 1; y <= r.cell.second; ++y)
                for (int64_t x = r.cell.first - side + 1; x <= r.cell.first; ++x) taken.emplace(int32_t(x), int32_t(y));
        }
    EXPECT_EQ(taken.size(), 9u) << "one hill of 3 by 3";
    EXPECT_EQ(previewed, taken);
}

TEST(StudioMapPass, PaintedCellsArePatchedIntoTheGroundAndRedrawnWhole250MsLater) {
    studio_screen_test::Package pkg;
    studio_screen_test::Studio st(pkg.path());
    st.settle();
    ASSERT_TRUE(st.s.map_view.current());
    shell::HeadlessShell sh;
    shell::set_active(&sh);
    ui::qm_art::QmArt art(morvek_test::map::decorated_art());
    ASSERT_TRUE(art.terrain_layer());
    ui::studio::Given given;
    given.gpu = &sh.gpu();
    given.art = &art;
    st.s.canvas.cam.zoom = 1;
    const auto pass = [&] {
        sh.begin_frame();
        st.s.draw_map(given);
        sh.recording().flush();
    };
    pass();
    const ui::terrain::CellTextures& slot = art.terrain_layer()->cell_slot();
    const auto first = slot.textures;
    ASSERT_TRUE(first) << "the ground drew the map";
    // Ten cells painted as the canvas paints them: the map's codes, a new
    // terrain version and the cells counted.
    auto& map = st.s.map_view.current()->compiled.scenario;
    for (uint32_t x = 0; x < 10; ++x) {
        map.terrain[x] = 14;
        st.s.canvas.changed_cells.emplace_back(x, 0, 14);
    }
    st.s.map_view.touch_terrain();
    pass();
    EXPECT_EQ(slot.textures, first) << "patched, not made anew";
    EXPECT_EQ(slot.key.codes, map.terrain);
    EXPECT_TRUE(st.s.canvas.changed_cells.empty());
    EXPECT_EQ(st.s.canvas.last_patch, st.now) << "the rest starts";
    st.wait(std::chrono::milliseconds(249));
    pass();
    EXPECT_EQ(slot.textures, first);
    st.wait(std::chrono::milliseconds(1));
    pass();
    EXPECT_NE(slot.textures, first) << "drawn whole after 250 ms";
    EXPECT_FALSE(st.s.canvas.last_patch);
    shell::set_active(nullptr);
}

}  // namespace
