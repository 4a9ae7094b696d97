// The Map tab's engine on the coast fixture, through the studio screen with
// its real workspace: the canvas state and its picks, the selection
// commands with their notices, and every deferred action carried out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/map_tab/actions.hpp"
#include "ui/screens/studio/map_tab/stamps_dock.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/viewer.hpp"

namespace {

using studio_screen_test::Package;
using studio_screen_test::Studio;
namespace map_tab = ui::studio::map_tab;
namespace sel = ui::studio::selection;
using map_tab::Act;
using map_tab::Pick;
using studio::select::CellRect;
using studio::select::Mask;

const std::string COAST = "maps/coast/map.toml";

// A studio settled on the coast map, its log empty.
struct Settled {
    Package p;
    Studio t{p.path()};
    Settled() {
        t.settle();
        t.s.log.clear();
    }
    std::string text() { return t.s.workspace.text_of(COAST).value(); }
    uint8_t code(int x, int y) {
        auto& ws = t.s.workspace;
        return ws.terrains[ws.open_terrain("coast").value()].grid.codes[size_t(y) * 50 + size_t(x)];
    }
    uint8_t shown(int x, int y) {
        return t.s.map_view.current()->compiled.scenario.terrain[size_t(y) * 50 + size_t(x)];
    }
    size_t steps() const { return t.s.workspace.history.undo.size(); }
    void run(const Act& act) {
        ui::studio::Viewer v = ui::studio::Viewer::lend(t.s);
        v.run(act);
    }
    studio::layers::Set& layers() { return t.s.canvas.layer_sets["coast"]; }
};

TEST(StudioCanvas, StartsWithItsDefaults) {
    const map_tab::Canvas c;
    EXPECT_FALSE(c.cam.valid);
    EXPECT_EQ(c.cam.zoom, 1.0f);
    EXPECT_EQ(c.tool, map_tab::SELECT);
    EXPECT_EQ(c.current, Pick{Pick::Terrain{6}});
    EXPECT_EQ(c.previous, Pick{Pick::Hills{}});
    EXPECT_EQ(c.terrain_code, 6);
    EXPECT_EQ(c.building_type, "village");
    EXPECT_EQ(c.army_model, "feudal");
    EXPECT_EQ(c.object_kind, "trees");
    EXPECT_EQ(c.forest, (Pick::Forest{0, 0}));
    EXPECT_EQ(c.brush_size, 1u);
    EXPECT_FALSE(c.round_brush);
    EXPECT_EQ(c.density, 100u);
    EXPECT_FALSE(c.erase_option);
    EXPECT_FALSE(c.replace_trees);
    EXPECT_TRUE(c.ignore_mountains);
    EXPECT_TRUE(c.contiguous);
    EXPECT_TRUE(c.only_in_selection);
    EXPECT_EQ(c.selection_mode, 0);
    EXPECT_FALSE(c.move_option);
    EXPECT_FALSE(c.selection);
    EXPECT_FALSE(c.clip);
    EXPECT_FALSE(c.paste_armed || c.one_shot || c.paste_is_stamp);
    EXPECT_EQ(c.stroke_seed, 1u);
    EXPECT_EQ(c.pixels_per_point, 1.0f);
    EXPECT_FALSE(c.stamps);
    EXPECT_FALSE(c.draw_cache.key);
    EXPECT_EQ(map_tab::terrain_title(6), "Plain grass");
    EXPECT_EQ(map_tab::terrain_title(200), "Impassable snowdrifts");
}

TEST(StudioCanvas, PicksCompareByTheirOwnRuleAndChoosingKeepsTheLastTwo) {
    EXPECT_EQ((Pick{Pick::Forest{1, 2}}), (Pick{Pick::Forest{1, 9}})) << "thickets whatever their family";
    EXPECT_NE((Pick{Pick::Forest{0, 2}}), (Pick{Pick::Forest{0, 3}}));
    EXPECT_NE(Pick::object("trees"), Pick::object("Trees"));
    EXPECT_NE((Pick{Pick::Terrain{6}}), (Pick{Pick::Hills{}}));

    map_tab::Canvas c;
    c.paste_armed = true;
    c.choose(Pick{Pick::Forest{0, 3}});
    c.choose(Pick{Pick::Forest{1, 0}});
    c.choose(Pick{Pick::Forest{1, 5}});  // the same thicket: nothing moves
    EXPECT_EQ(c.previous, (Pick{Pick::Forest{0, 3}}));
    EXPECT_FALSE(c.paste_armed) << "a palette pick ends stamping";
    std::swap(c.current, c.previous);
    c.current.apply(c);
    EXPECT_EQ(c.tool, map_tab::FOREST);
    EXPECT_EQ(c.forest, (Pick::Forest{0, 3}));
    EXPECT_EQ(c.forest.family, 3);
}

TEST(StudioCanvas, ZoomStopsAtItsLimitsAndCellsLeftOfTheMapAreNegative) {
    map_tab::Canvas c;
    c.cam = {true, 0, 0, 640, 440, 5, 5, 1};
    for (int i = 0; i < 40; ++i) c.zoom_by(0.8f);
    EXPECT_EQ(c.cam.zoom, 0.12f);
    for (int i = 0; i < 40; ++i) c.zoom_by(1.25f);
    EXPECT_EQ(c.cam.zoom, 2.5f);
    c.cam.zoom = 1;
    EXPECT_EQ(c.cam.cell_at(320, 220), (std::pair<int32_t, int32_t>{5, 5}));
    EXPECT_EQ(c.cam.cell_at(0, 220), (std::pair<int32_t, int32_t>{-5, 5}));
    EXPECT_EQ(c.cam.cell_at(159, 0).first, -1) << "half a cell left of the map";
    EXPECT_EQ(c.cam.cell_at(NAN, 1e30f), (std::pair<int32_t, int32_t>{0, INT32_MAX}));
}

TEST(StudioStampsTab, PicturesScaleByTheLongerSideAndPasteArmsAStamp) {
    struct Case {
        uint32_t width, height;
        float cell;
    };
    for (const Case& c : {Case{1, 1, 6}, Case{0, 0, 6}, Case{20, 5, 6}, Case{30, 60, 2}, Case{60, 30, 2},
                          Case{200, 10, 1}, Case{4096, 1, 1}})
        EXPECT_EQ(map_tab::stamp_cell_size(c.width, c.height), c.cell) << c.width << "x" << c.height;
    // The default terrain.png colours, by code; past 15 the colour of 15.
    EXPECT_EQ(map_tab::stamp_colour(0), (pack::terrain::Rgb{143, 208, 224}));
    EXPECT_EQ(map_tab::stamp_colour(6), (pack::terrain::Rgb{111, 168, 74}));
    EXPECT_EQ(map_tab::stamp_colour(15), (pack::terrain::Rgb{200, 216, 232}));
    EXPECT_EQ(map_tab::stamp_colour(200), (pack::terrain::Rgb{200, 216, 232}));

    map_tab::Canvas c;
    c.clip = studio::region::Clip{{1}, {}, std::nullopt, 1, 1};
    c.paste_armed = c.one_shot = true;
    c.anchor_x = 7, c.anchor_y = -3;
    const studio::region::Stamp hill{
        "Hill 2", {{6, 8, 8, 6}, {{"[[object]]\nkind = \"hill\"\ncell = [1, 0]\n", 4}}, std::nullopt, 2, 2}};
    map_tab::choose_stamp(c, hill);
    EXPECT_EQ(c.clip, hill.clip);
    EXPECT_TRUE(c.paste_armed && c.paste_is_stamp);
    EXPECT_FALSE(c.one_shot) << "a stamp stays armed";
    EXPECT_EQ(c.anchor_x, 0);
    EXPECT_EQ(c.anchor_y, 0);
    EXPECT_EQ(c.tool, map_tab::STAMP);
}

TEST(StudioSelection, CommandsSayWhatTheyDid) {
    {
        Settled s;
        s.layers().toggle_visible("terrain");
        sel::set_selection(s.t.s.canvas, Mask::of_rect(50, 50, CellRect{10, 20, 13, 22}));
        sel::copy(s.t.s.workspace, s.t.s.canvas, std::string("coast"), s.layers(), s.t.s.log);
        EXPECT_EQ(s.t.s.log, (std::vector<std::string>{"Copied 12 cells"}));
        ASSERT_TRUE(s.t.s.canvas.clip);
        EXPECT_EQ(*s.t.s.canvas.clip->mask, std::vector<uint8_t>(12, 0));
        EXPECT_EQ(s.t.s.canvas.anchor_x, 10);
    }
    {
        // Marsh and no entries: the ground goes back to plain grass, silently.
        Settled s;
        sel::set_selection(s.t.s.canvas, Mask::of_rect(50, 50, CellRect{10, 20, 12, 21}));
        ASSERT_EQ(s.code(10, 20), 8);
        EXPECT_TRUE(
            sel::erase(s.t.s.workspace, s.t.s.map_view, s.t.s.canvas, std::string("coast"), s.layers(), s.t.s.log));
        EXPECT_TRUE(s.t.s.log.empty());
        EXPECT_EQ(s.code(10, 20), 6);
        EXPECT_EQ(s.shown(11, 21), 6) << "the shown map follows at once";
    }
    {
        // A 3 x 3 stamp whose middle column falls outside the selection.
        Settled s;
        map_tab::Canvas& c = s.t.s.canvas;
        Mask m = Mask::of_rect(50, 50, CellRect{30, 40, 32, 42});
        m.combine(Mask::of_rect(50, 50, CellRect{31, 40, 31, 42}), studio::select::Combine::Subtract);
        sel::set_selection(c, m);
        studio::region::Clip stamp;
        stamp.width = stamp.height = 3;
        stamp.codes.assign(9, 10);
        stamp.entries = {{"[[point]]\ncell = [0, 0]\n", 3}};
        c.clip = stamp;
        c.paste_is_stamp = c.paste_armed = true;
        c.tool = map_tab::STAMP;
        EXPECT_TRUE(
            sel::commit(s.t.s.workspace, s.t.s.map_view, c, std::string("coast"), s.layers(), 30, 40, s.t.s.log));
        EXPECT_EQ(s.t.s.log,
                  (std::vector<std::string>{"Pasted 1 objects", "3 cells outside the selection were not pasted"}));
        size_t sand = 0;
        for (int y = 40; y <= 42; ++y)
            for (int x = 30; x <= 32; ++x) sand += s.code(x, y) == 10;
        EXPECT_EQ(sand, 6u);
        EXPECT_NE(s.code(31, 41), 10);
        EXPECT_EQ(s.shown(30, 41), 10);
    }
    {
        Settled s;
        map_tab::Canvas& c = s.t.s.canvas;
        sel::invert(s.t.s.map_view, c);
        ASSERT_TRUE(c.selection);
        EXPECT_EQ(c.selection->count(), 2500u) << "no selection inverts to the whole map";
        EXPECT_FALSE(c.outline.empty());
        sel::invert(s.t.s.map_view, c);
        EXPECT_FALSE(c.selection);
        EXPECT_TRUE(c.outline.empty());
        sel::copy(s.t.s.workspace, c, std::string("coast"), s.layers(), s.t.s.log);
        sel::arm_paste(c, s.t.s.log);
        EXPECT_EQ(s.t.s.log, (std::vector<std::string>{"Select cells first: M, L or W",
                                                       "Nothing copied yet: select cells and press Ctrl+C"}));
    }
}

struct Dash {
    ui::shell::Vec2 a, b;
    float offset;
    ui::shell::Color color;
};
class Recording final : public sel::Painter {
public:
    std::vector<Dash> dashes;
    void dashed_line(ui::shell::Vec2 a, ui::shell::Vec2 b, float width, float dash, float gap, float offset,
                     ui::shell::Color color) override {
        EXPECT_EQ(width, 1.0f);
        EXPECT_EQ(dash, 4.0f);
        EXPECT_EQ(gap, 4.0f);
        dashes.push_back({a, b, offset, color});
    }
};

TEST(StudioSelection, AntsCrawlTwelveUnitsASecondAndRepeatEveryTwoThirds) {
    const ui::studio::canvas::Cam cam{true, 0, 0, 200, 100, 2, 1, 1};
    const std::vector<studio::select::Segment> outline{{0, 0, 1, 0}};
    const struct {
        double t;
        float light;
    } cases[] = {{0, 0}, {1.0 / 3, 4}, {2.0 / 3, 0}, {1.0, 4}};
    for (const auto& c : cases) {
        Recording r;
        sel::draw_ants(r, cam, outline, 2, c.t);
        ASSERT_EQ(r.dashes.size(), 2u);
        EXPECT_NEAR(std::fmod(r.dashes[0].offset + 1e-4, 8.0), c.light, 1e-3) << c.t;
        EXPECT_NEAR(r.dashes[1].offset - r.dashes[0].offset, 4, 1e-6);
        EXPECT_EQ(r.dashes[0].color, (ui::shell::Color{244 / 255.0f, 244 / 255.0f, 244 / 255.0f, 1}));
        EXPECT_EQ(r.dashes[1].color, (ui::shell::Color{24 / 255.0f, 24 / 255.0f, 24 / 255.0f, 1}));
        // (0, 0) is 2 cells left and 1 up of the middle (100, 50): pixels halved into points.
        EXPECT_EQ(r.dashes[0].a, (ui::shell::Vec2{18, 14}));
        EXPECT_EQ(r.dashes[0].b, (ui::shell::Vec2{34, 14}));
    }
    Recording none;
    sel::draw_ants(none, cam, {}, 1, 0);
    EXPECT_TRUE(none.dashes.empty());
}

TEST(StudioActions, EachActionDoesItsWork) {
    struct Case {
        std::string name;
        std::function<void(Settled&)> before;
        Act act;
        std::function<void(Settled&, size_t steps_before)> after;
    };
    const auto only = [](std::string notice) {
        return [notice](Settled& s, size_t steps) {
            EXPECT_EQ(s.t.s.log, (std::vector<std::string>{notice}));
            EXPECT_EQ(s.steps(), steps);
        };
    };
    const Case cases[] = {
        {"a hill outside the selection, on water",
         [](Settled& s) { sel::set_selection(s.t.s.canvas, Mask::of_rect(50, 50, CellRect{20, 20, 22, 22})); },
         Act{Act::Hill{{0, 5}, 1}}, only("The hill's centre is outside the selection")},
        {"a hill on water", [](Settled&) {}, Act{Act::Hill{{1, 5}, 1}}, only("A hill stands on land: the centre is on water")},
        {"a hill on land", [](Settled&) {}, Act{Act::Hill{{30, 20}, 2}},
         [](Settled& s, size_t steps) {
             EXPECT_TRUE(s.t.s.log.empty());
             EXPECT_EQ(s.steps(), steps + 1);
             EXPECT_EQ(s.t.s.workspace.history.undo.back().label, "hills");
         }},
        {"a forest all on water", [](Settled&) {}, Act{Act::Forest{{{0, 0}, {1, 0}, {2, 0}}}},
         only("3 cells on water kept free: trees stand on land")},
        {"the eraser over hills alone falls back to them", [](Settled& s) { s.t.s.canvas.tool = map_tab::ERASER; },
         Act{Act::Erase{{{12, 12}}}},
         [](Settled& s, size_t steps) {
             EXPECT_EQ(s.steps(), steps + 1);
             EXPECT_EQ(s.text().find("\"hills\""), std::string::npos);
         }},
        {"the eraser over plants takes only them", [](Settled& s) { s.t.s.canvas.tool = map_tab::ERASER; },
         Act{Act::Erase{{{3, 7}, {12, 12}}}},
         [](Settled& s, size_t) {
             EXPECT_EQ(s.text().find("thicket"), std::string::npos);
             EXPECT_NE(s.text().find("\"hills\""), std::string::npos);
         }},
        {"the hills tool erases hills only", [](Settled& s) { s.t.s.canvas.tool = map_tab::HILLS; },
         Act{Act::Erase{{{3, 7}, {12, 12}}}},
         [](Settled& s, size_t) {
             EXPECT_NE(s.text().find("thicket"), std::string::npos);
             EXPECT_EQ(s.text().find("\"hills\""), std::string::npos);
         }},
        {"a fill on the brush's own code", [](Settled&) {}, Act{Act::Fill{{20, 20}}},
         [](Settled& s, size_t steps) { EXPECT_EQ(s.steps(), steps); }},
        {"a fill stops at the selection's edge",
         [](Settled& s) {
             s.t.s.canvas.terrain_code = 14;
             sel::set_selection(s.t.s.canvas, Mask::of_rect(50, 50, CellRect{5, 5, 9, 9}));
         },
         Act{Act::Fill{{6, 6}}},
         [](Settled& s, size_t steps) {
             EXPECT_EQ(s.steps(), steps + 1);
             EXPECT_EQ(s.code(9, 9), 14);
             EXPECT_EQ(s.code(10, 6), 6);
             EXPECT_EQ(s.shown(5, 5), 14);
         }},
        {"no building there", [](Settled&) {}, Act{Act::DeleteBuilding{{40, 40}}}, only("No building covers that cell")},
        {"the castle's footprint", [](Settled&) {}, Act{Act::DeleteBuilding{{8, 8}}},
         [](Settled& s, size_t) {
             EXPECT_EQ(s.text().find("\"castle_1\""), std::string::npos);
             EXPECT_EQ(s.t.s.workspace.history.undo.back().label, "delete building");
         }},
        {"the wand on a locked terrain layer", [](Settled& s) { s.layers().toggle_locked("terrain"); },
         Act{Act::Select{map_tab::Shape{map_tab::Shape::Wand{{20, 20}, true}}, studio::select::Combine::Replace}},
         only("The layer is hidden or locked: nothing is selected")},
        {"the wand", [](Settled&) {},
         Act{Act::Select{map_tab::Shape{map_tab::Shape::Wand{{10, 20}, true}}, studio::select::Combine::Replace}},
         [](Settled& s, size_t) {
             ASSERT_TRUE(s.t.s.canvas.selection);
             EXPECT_EQ(s.t.s.canvas.selection->count(), 5u) << "the first marsh patch";
         }},
        {"burning with both halves locked",
         [](Settled& s) {
             s.layers().toggle_locked("terrain");
             s.layers().toggle_locked("objects");
         },
         Act{Act::Burn{}}, only("The layer is hidden or locked: nothing is changed")},
        {"burning with the objects locked", [](Settled& s) { s.layers().toggle_locked("objects"); }, Act{Act::Burn{}},
         [](Settled& s, size_t steps) {
             EXPECT_EQ(s.steps(), steps + 1);
             EXPECT_EQ(s.code(20, 20), 13) << "the grass burnt";
             EXPECT_NE(s.text().find("sprite = 29"), std::string::npos) << "the trees stay";
         }},
        {"a one-shot paste disarms",
         [](Settled& s) {
             studio::region::Clip clip;
             clip.width = clip.height = 1;
             clip.codes = {10};
             s.t.s.canvas.clip = clip;
             sel::arm_paste(s.t.s.canvas, s.t.s.log);
         },
         Act{Act::CommitPaste{{20, 20}}},
         [](Settled& s, size_t) {
             EXPECT_FALSE(s.t.s.canvas.paste_armed);
             EXPECT_EQ(s.code(20, 20), 10);
         }},
        {"a stamp stays armed",
         [](Settled& s) {
             studio::region::Clip clip;
             clip.width = clip.height = 1;
             clip.codes = {10};
             s.t.s.canvas.clip = clip;
             s.t.s.canvas.paste_armed = s.t.s.canvas.paste_is_stamp = true;
             s.t.s.canvas.tool = map_tab::STAMP;
         },
         Act{Act::CommitPaste{{21, 20}}}, [](Settled& s, size_t) { EXPECT_TRUE(s.t.s.canvas.paste_armed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settled s;
        c.before(s);
        s.t.s.log.clear();
        const size_t steps = s.steps();
        s.run(c.act);
        c.after(s, steps);
    }
}

TEST(StudioActions, SwitchingMapsResetsTheCanvasButNotForTheMapShown) {
    Settled s;
    map_tab::Canvas& c = s.t.s.canvas;
    std::optional<studio::map::Selection> picked = studio::map::Selection{studio::map::Selection::Hero{}};
    sel::set_selection(c, Mask::of_rect(50, 50, CellRect{1, 1, 2, 2}));
    c.clip = studio::region::Clip{};
    c.paste_armed = c.one_shot = true;
    c.lasso = {{1, 1}};
    EXPECT_FALSE(map_tab::switch_map(s.t.s.map_view, c, picked, "coast"));
    EXPECT_TRUE(c.selection) << "the map shown keeps its selection";
    EXPECT_TRUE(map_tab::switch_map(s.t.s.map_view, c, picked, "inland"));
    EXPECT_FALSE(c.selection);
    EXPECT_TRUE(c.outline.empty());
    EXPECT_FALSE(c.paste_armed || c.one_shot);
    EXPECT_TRUE(c.clip) << "the clip is kept";
    EXPECT_TRUE(c.lasso.empty());
    EXPECT_TRUE(c.fit_request);
    EXPECT_FALSE(picked);
}

TEST(StudioActions, HelpersFindFillAndName) {
    const std::vector<uint8_t> codes{1, 1, 2, 1, 2, 2, 1, 1, 1};
    EXPECT_EQ(map_tab::fill_region(codes, 3, 3, 0, 0, 1, nullptr), std::nullopt) << "already the fill code";
    EXPECT_EQ(map_tab::fill_region(codes, 3, 3, 3, 0, 5, nullptr), std::nullopt);
    EXPECT_EQ(map_tab::fill_region(codes, 4, 3, 0, 0, 5, nullptr), std::nullopt);
    EXPECT_EQ(map_tab::fill_region(codes, 3, 3, 0, 0, 5, nullptr)->size(), 6u);
    using S = studio::map::Selection;
    EXPECT_EQ(map_tab::sel_name(S{S::Point{0}}), "point #1");
    EXPECT_EQ(map_tab::sel_name(S{S::Object{2}}), "object #3");
    EXPECT_EQ(map_tab::sel_name(S{S::Army{"guards"}}), "army guards");
    EXPECT_EQ(map_tab::sel_name(S{S::Building{"castle_1"}}), "building castle_1");
    EXPECT_EQ(map_tab::sel_name(S{S::Hero{}}), "hero");

    Settled s;
    const auto& built = *s.t.s.map_view.current();
    const auto& file = *s.t.s.workspace.last_good->maps.at("coast").map;
    studio::layers::Set layers;
    EXPECT_EQ(map_tab::pick_any(built.compiled, file, layers, 4, 20), (S{S::Point{0}}));
    EXPECT_EQ(map_tab::pick_any(built.compiled, file, layers, 3, 7), (S{S::Object{0}}));
    layers.toggle_locked("objects");
    EXPECT_EQ(map_tab::pick_any(built.compiled, file, layers, 3, 7), std::nullopt)
        << "a locked layer keeps its entries";
    EXPECT_EQ(map_tab::stack_at(built.compiled, file, 10, 10).size(), 1u) << "the raiders at the gate";
    EXPECT_EQ(map_tab::pick_any(built.compiled, file, layers, 44, 44), std::nullopt);
}

struct Box final : map_tab::Checkbox {
    bool enabled = false, hovered = true, flip = true;
    std::vector<std::string> tips;
    bool checkbox(std::string_view, bool& value, bool on) override {
        enabled = on;
        if (flip) value = !value;
        return hovered;
    }
    void tooltip(std::string_view text) override { tips.emplace_back(text); }
};

TEST(StudioActions, TheOnlyInSelectionOptionNeedsASelection) {
    map_tab::Canvas c;
    Box box;
    map_tab::only_in_selection(box, c);
    EXPECT_FALSE(box.enabled);
    EXPECT_TRUE(c.only_in_selection) << "a disabled box changes nothing";
    EXPECT_EQ(box.tips, (std::vector<std::string>{"Select cells first: M, L or W"}));
    sel::set_selection(c, Mask::all(2, 2));
    map_tab::only_in_selection(box, c);
    EXPECT_TRUE(box.enabled);
    EXPECT_FALSE(c.only_in_selection);
    EXPECT_EQ(box.tips.back(), "Paint, erase, fill, scatter and stamp act only on the selected cells");
}

}  // namespace
