// The hovered cell's marker by what stands there, the outlined building's
// neighbourhood and its 0.3 s grace, and the spell aim's marker.
#include "ui/map/world_view/hover.hpp"

#include <gtest/gtest.h>

#include "support/game/rules/map_fixture.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using namespace ui::world_view;
using rules::world::LocationKind;
using ui::cursor::Hover;
using ui::cursor::HoverLocation;
using ui::cursor::OnCell;

Hover at_location(LocationKind kind, bool garrison, int8_t attitude, std::vector<int8_t> stationed) {
    Hover h;
    HoverLocation l;
    l.cursor_class = uint8_t(kind);
    l.garrison = garrison;
    l.attitude = attitude;
    for (int8_t r : stationed) l.armies.push_back({r, false});
    h.location = l;
    return h;
}

TEST(MapHover, TheMarkerByWhatStandsOnTheCell) {
    const rules::playthrough::Game g = morvek_test::map::demo_game();
    Hover army;
    army.on = OnCell::Army;
    Hover hero;
    hero.on = OnCell::HeroCell;
    Hover open, closed, over;
    open.targetable = true;
    over.neutral = true, over.targetable = true;
    struct Case {
        const char* what;
        Hover facts;
        const char* picture;  // nullptr: no marker
    };
    const Case cases[] = {
        {"an army", army, "Selection-0"},
        {"the hero's own cell", hero, nullptr},
        {"an open cell", open, "Selection-0"},
        {"a cell out of reach", closed, nullptr},
        {"over the interface", over, nullptr},
        {"a bridge with an army on it", at_location(LocationKind::StoneBridge, false, 0, {5}), "Selection-1"},
        {"an empty bridge", at_location(LocationKind::WoodenBridge, false, 0, {}), "Selection-0"},
        {"unguarded ruins", at_location(LocationKind::Ruins, false, 0, {}), "Selection-0"},
        {"guarded ruins", at_location(LocationKind::Ruins, true, 5, {}), "Selection-1"},
        {"a village with a hostile army in it", at_location(LocationKind::Village, false, 5, {0}), "Selection-1"},
        {"a village with a friend in it", at_location(LocationKind::Village, false, 5, {3}), "Selection-0"},
        {"a guarded castle that dislikes the hero", at_location(LocationKind::Castle, true, 0, {}), "Selection-1"},
        {"a guarded castle that likes him", at_location(LocationKind::Castle, true, 2, {}), "Selection-0"},
        {"a church", at_location(LocationKind::Church, true, -5, {}), "Selection-0"},
    };
    for (const Case& c : cases) {
        const HoverLook look = hover_look(g, {3, 3}, c.facts);
        ASSERT_EQ(look.picture.has_value(), c.picture != nullptr) << c.what;
        if (c.picture) {
            EXPECT_EQ(*look.picture, c.picture) << c.what;
        }
    }
}

TEST(MapHover, TheFootprintsNeighbourhood) {
    rules::world::Location l;
    l.anchor = {10, 5};
    l.size = {3, 2};  // wider than tall: three rows, 3..5
    for (auto [c, near] : std::vector<std::pair<CellXY, bool>>{
             {{10, 5}, true}, {{7, 2}, true}, {{11, 6}, true}, {{6, 4}, false}, {{9, 1}, false}, {{12, 5}, false}})
        EXPECT_EQ(near_footprint(l, c), near) << c.first << ", " << c.second;
    l.size = {0, 0};
    EXPECT_FALSE(near_footprint(l, {10, 5})) << "a location of size 0 has no footprint";
}

TEST(MapHover, ABuildingStaysOutlinedBesideItAndForAThirdOfASecondAfter) {
    ui::shell::HeadlessShell shell({1280, 800});
    ui::shell::set_active(&shell);
    rules::playthrough::Game g = morvek_test::map::demo_game();
    size_t castle = 0;
    while (g.world.locations[castle].kind != LocationKind::Castle) ++castle;
    const auto& l = g.world.locations[castle];
    const CellXY on{l.anchor[0], l.anchor[1]};
    MapView v;
    const Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    const HighlightGates gates{false, true, false};
    v.hover_look = HoverLook{castle, on, "Selection-1", {1, 0, 0, 1}};
    PickHighlight p = pick_highlight(g, v, cam, on, gates, 10.0);
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.location, castle);
    // The next cell, whose look covers no location: still outlined.
    const CellXY beside{on.first + 1, on.second};
    v.hover_look = HoverLook{std::nullopt, beside, "Selection-0", {0, 1, 0, 1}};
    p = pick_highlight(g, v, cam, beside, gates, 11.0);
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.cell, beside) << "the mark follows the hovered cell";
    // Two cells away: the grace, then nothing.
    const CellXY away{on.first + 3, on.second};
    v.hover_look = HoverLook{std::nullopt, away, "Selection-0", {0, 1, 0, 1}};
    EXPECT_EQ(pick_highlight(g, v, cam, away, gates, 11.2).kind, 1);
    p = pick_highlight(g, v, cam, away, gates, 11.31);
    EXPECT_EQ(p.kind, 0);
    EXPECT_FALSE(v.lit_location);
    v.hover_look.reset();
    EXPECT_EQ(pick_highlight(g, v, cam, away, gates, 12).kind, 2) << "no hover look, no mark";
    ui::shell::set_active(nullptr);
}

}  // namespace
