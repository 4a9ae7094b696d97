// The map tooltips' builders over a real game (leader lines, spell labels,
// the village note, defenders and panel styles), the grid shapes, the
// layout's scale steps and cap, the subject under the pointer, the spell-aim
// hint lines and the figures that cast shadows.
#include "ui/map/world_view/tooltips.hpp"

#include <gtest/gtest.h>

#include "game/rules/clock/clock.hpp"
#include "game/rules/magic/spell.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace {

using namespace ui::world_view;
using rules::world::LocationKind;
using rules::world::Troop;

using Lines = std::vector<std::pair<std::string, Ink>>;

Troop troop(uint32_t unit = 1) {
    Troop t;
    t.unit = unit;
    t.level = 1;
    return t;
}

// The hero moved out of the castle he starts in, onto open ground.
void hero_in_the_open(rules::playthrough::Game& g) {
    const auto& m = g.world.tiles();
    for (int32_t y = 2; y < m.height; ++y)
        for (int32_t x = 2; x < m.width; ++x)
            if (g.can_target(x, y) && !g.world.location_covering(x, y)) {
                const auto c = m.center(x, y);
                g.pos = {c.first, c.second};
                g.hero_glide.reset();
                return;
            }
}

// The demo game with spell 7 ("Frost") known to its content.
rules::playthrough::Game game_with_spell() {
    rules::playthrough::Game g = morvek_test::map::demo_game();
    auto c = std::make_shared<rules::content::Content>(*g.content);
    qm::data::SpellDef s;
    s.id = 7;
    s.name = "Frost";
    c->spells.push_back(s);
    g.content = c;
    return g;
}

TEST(MapTooltips, ArmyLinesFollowItsTroopsLeaderAndSpells) {
    rules::playthrough::Game g = game_with_spell();
    const uint64_t now = rules::clock::whole_minutes(g.clock.minutes);
    const std::string in90 = rules::clock::duration_label(90);
    struct Case {
        const char* what;
        size_t troops;
        std::string leader;
        size_t spelled;
        uint64_t until;
        uint32_t spell;
        Lines lines;
    };
    const Case cases[] = {
        {"one troop hides the leader", 1, "Rolf", 0, 0, 7, {}},
        {"two troops show the leader", 2, "Rolf", 0, 0, 7, {{"Leader", Ink::Plain}, {"Rolf", Ink::Name}}},
        {"every troop under the spell",
         5,
         "",
         5,
         now + 90,
         7,
         {{"Under spells: Frost (" + in90 + ")", Ink::Condition}}},
        {"two of five, lasting",
         5,
         "",
         2,
         rules::magic::LASTING_FROM + 5,
         7,
         {{"Under spells: Frost (∞, 2 of 5)", Ink::Condition}}},
        {"an unknown spell is dropped", 5, "", 5, now + 90, 99, {}},
    };
    for (const Case& c : cases) {
        rules::world::Army a;
        a.leader_name = c.leader;
        for (size_t i = 0; i < c.troops; ++i) {
            Troop t = troop();
            if (i < c.spelled) t.spells[0] = rules::units::SpellSlot{c.spell, c.until};
            a.troops.push_back(t);
        }
        const Tooltip t = army_tooltip(g, a);
        EXPECT_EQ(t.title, "Unknown army") << c.what;
        EXPECT_EQ(t.lines, c.lines) << c.what;
        EXPECT_TRUE(t.grid_on_top) << c.what;
        EXPECT_EQ(t.units.size(), c.troops) << c.what;
    }
    // Wounds, the hostile look and the two hostility notions.
    rules::world::Army a;
    a.name = "Wolves#2";
    a.troops = {troop(), troop()};
    a.troops[0].hurt = 4, a.troops[1].hurt = 3;
    a.troops[1].died_at = 10;
    a.attitude = -1;
    a.ai.relations[0] = 5;
    Tooltip t = army_tooltip(g, a);
    EXPECT_EQ(t.title, "Wolves");
    EXPECT_EQ(t.lines, (Lines{{"Wounded: -7 hits", Ink::Condition}}));
    EXPECT_EQ(t.units.size(), 2u) << "the dead troop is shown too";
    EXPECT_TRUE(t.hostile_portraits);
    EXPECT_EQ(t.style, TIP_NORMAL) << "friendly relations keep the normal panel";
    a.ai.relations[0] = 0;
    EXPECT_EQ(army_tooltip(g, a).style, TIP_HOSTILE);
}

TEST(MapTooltips, HeroTooltipListsTheSquadWithItsWounds) {
    rules::playthrough::Game g = morvek_test::map::demo_game();
    ASSERT_FALSE(g.squad.empty());
    g.squad[0].hp = g.squad[0].max_hp(*g.content) - 3;
    const Tooltip t = hero_tooltip(g);
    EXPECT_EQ(t.title, "Hero's army");
    EXPECT_EQ(t.lines, (Lines{{"Leader", Ink::Plain}, {g.hero_name(), Ink::Name}}));
    ASSERT_EQ(t.units.size(), g.squad.size());
    EXPECT_EQ(t.units[0].hurt, 3);
    EXPECT_EQ(t.style, TIP_NORMAL);
    EXPECT_FALSE(t.hostile_portraits);
}

TEST(MapTooltips, LocationsShowOwnersNotesDefendersAndStyles) {
    rules::playthrough::Game g = morvek_test::map::demo_game();
    g.world.army_names = {"Red band"};
    using rules::world::ArmyOwner;
    using rules::world::NeutralOwner;
    using rules::world::PlayerOwner;
    const std::string defenders = "The garrison's defenders:";
    struct Case {
        const char* what;
        LocationKind kind;
        rules::world::Owner owner;
        int32_t gold, mana;
        std::vector<Troop> garrison;
        bool cleared;
        int8_t attitude;
        Lines lines;
        size_t units;
        bool caption;
        uint8_t style;
        bool hostile_portraits;
    };
    Troop dead = troop();
    dead.died_at = 3;
    const Case cases[] = {
        {"a village with nothing to collect",
         LocationKind::Village,
         NeutralOwner{},
         0,
         0,
         {},
         false,
         0,
         {{"(tribute already collected)", Ink::Note}},
         0,
         false,
         TIP_NORMAL,
         true},
        {"a village with mana left",
         LocationKind::Village,
         NeutralOwner{},
         0,
         5,
         {},
         false,
         0,
         {},
         0,
         false,
         TIP_NORMAL,
         true},
        {"a town never shows defenders",
         LocationKind::Town,
         NeutralOwner{},
         0,
         0,
         {troop()},
         false,
         0,
         {},
         0,
         false,
         TIP_NORMAL,
         true},
        {"a castle's living garrison",
         LocationKind::Castle,
         ArmyOwner{1},
         0,
         0,
         {troop(), dead},
         false,
         0,
         {{"Owner", Ink::Plain}, {"Red band", Ink::Name}},
         1,
         true,
         TIP_HOSTILE,
         true},
        {"an owner past the list",
         LocationKind::Fort,
         ArmyOwner{4},
         0,
         0,
         {},
         false,
         3,
         {},
         0,
         false,
         TIP_NORMAL,
         true},
        {"the player's castle",
         LocationKind::Castle,
         PlayerOwner{},
         0,
         0,
         {},
         false,
         -5,
         {{"Owner", Ink::Plain}, {"you", Ink::Name}},
         0,
         false,
         TIP_NORMAL,
         false},
        {"guarded ruins with an owner line",
         LocationKind::Ruins,
         ArmyOwner{1},
         0,
         0,
         {troop()},
         false,
         0,
         {{"Owner", Ink::Plain},
          {"Red band", Ink::Name},
          {"", Ink::Plain},
          {defenders, Ink::Plain},
          {"Unknown army", Ink::Name}},
         0,
         false,
         TIP_HOSTILE,
         true},
        {"guarded ruins without other lines",
         LocationKind::Ruins,
         NeutralOwner{},
         0,
         0,
         {troop()},
         false,
         0,
         {},
         0,
         false,
         TIP_HOSTILE,
         true},
        {"cleared ruins",
         LocationKind::Ruins,
         NeutralOwner{},
         0,
         0,
         {troop()},
         true,
         0,
         {},
         0,
         false,
         TIP_NEUTRAL,
         true},
        {"ruins of the dead",
         LocationKind::Ruins,
         NeutralOwner{},
         0,
         0,
         {dead},
         false,
         0,
         {},
         0,
         false,
         TIP_NEUTRAL,
         true},
        {"a bridge", LocationKind::StoneBridge, NeutralOwner{}, 0, 0, {}, false, 0, {}, 0, false, TIP_NEUTRAL, true},
    };
    for (const Case& c : cases) {
        rules::world::Location l;
        l.kind = c.kind;
        l.owner = c.owner;
        l.tribute_gold = c.gold, l.tribute_mana = c.mana;
        l.garrison = c.garrison;
        l.cleared = c.cleared;
        l.attitude = c.attitude;
        const Tooltip t = location_tooltip(g, l);
        EXPECT_EQ(t.title, "Unknown building") << c.what;
        EXPECT_EQ(t.lines, c.lines) << c.what;
        EXPECT_EQ(t.units.size(), c.units) << c.what;
        EXPECT_EQ(t.caption.has_value(), c.caption) << c.what;
        if (t.caption) {
            EXPECT_EQ(*t.caption, defenders) << c.what;
        }
        EXPECT_EQ(t.style, c.style) << c.what;
        EXPECT_EQ(t.hostile_portraits, c.hostile_portraits) << c.what;
        EXPECT_FALSE(t.grid_on_top) << c.what;
    }
}

TEST(MapTooltips, GridShapesAndScaleSnapping) {
    struct Case {
        uint8_t columns;
        bool reserve;
        uint8_t dc, dr;
        float w, h;
    };
    const Case cases[] = {{6, true, 6, 2, 328, 104},
                          {4, true, 6, 2, 328, 104},
                          {4, false, 4, 2, 216, 104},
                          {3, true, 3, 3, 160, 160},
                          {5, false, 5, 2, 272, 104}};
    for (const Case& c : cases) {
        const GridShape s = grid_shape({c.reserve, c.columns});
        EXPECT_EQ(s.columns, c.dc) << int(c.columns);
        EXPECT_EQ(s.rows, c.dr) << int(c.columns);
        EXPECT_FLOAT_EQ(s.width, c.w) << int(c.columns);
        EXPECT_FLOAT_EQ(s.height, c.h) << int(c.columns);
    }
    EXPECT_FLOAT_EQ(snap_scale(1.9f), 2);
    EXPECT_FLOAT_EQ(snap_scale(1.5f), 1.5f) << "2 is more than 1.12 times 1.5";
    EXPECT_FLOAT_EQ(snap_scale(0.9f), 1);
    EXPECT_FLOAT_EQ(snap_scale(0.6f), 0.6f) << "never below 1";
}

TEST(MapTooltips, LayoutStepsAndTheFiveHundredTwelveUnitCap) {
    ui::shell::HeadlessShell shell({1280, 800});
    ui::shell::set_active(&shell);
    Tooltip tip;
    tip.title = "Oakford";
    tip.lines = {{"Owner", Ink::Plain}, {"you", Ink::Name}};
    const GridShape grid;
    TipScreen sc;
    sc.k = 1.25f;
    // Without a display density the scale is the interface's, or a step of it.
    TipLayout l = plan_tooltip(tip, sc, grid);
    EXPECT_FLOAT_EQ(l.s, 1.25f);
    EXPECT_FLOAT_EQ(l.units_h, l.text_h + 47);
    EXPECT_FLOAT_EQ(l.height, l.s * l.units_h);
    sc.text_size = 1.5f;
    EXPECT_FLOAT_EQ(plan_tooltip(tip, sc, grid).s, snap_scale(1.25f * 1.5f)) << "the largest step fits";
    sc.text_size = 1.2f;
    EXPECT_FLOAT_EQ(plan_tooltip(tip, sc, grid).s, 1.25f) << "only the step 1.0 is tried";
    // A very long description fails every step: the base scale and the cap.
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "word ";
    tip.lines.emplace_back(long_text, Ink::Plain);
    sc.text_size = 1.5f;
    l = plan_tooltip(tip, sc, grid);
    EXPECT_FLOAT_EQ(l.s, 1.25f);
    EXPECT_GT(l.units_h, 512);
    EXPECT_FLOAT_EQ(l.height, 512 * 1.25f);
    // The panel never exceeds the screen less 8 pixels.
    sc.screen_w = 200;
    EXPECT_FLOAT_EQ(plan_tooltip(tip, sc, grid).width, 192);
    ui::shell::set_active(nullptr);
}

TEST(MapTooltips, TheSubjectUnderThePointer) {
    ui::shell::HeadlessShell shell({1280, 800});
    ui::shell::set_active(&shell);
    rules::playthrough::Game g = morvek_test::map::demo_game();
    hero_in_the_open(g);
    ASSERT_FALSE(g.hero_hidden());
    const Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    // The hero's reference point, raised above his feet.
    const ui::shell::Vec2 hero = cam.screen_at(hero_display_pos(g));
    auto tip = tooltip_under(g, cam, {hero.x, hero.y - cam.scale * 12 / 32});
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title, "Hero's army");
    // A castle with two stationed armies gives the one of the largest id.
    size_t castle = 0;
    while (castle < g.world.locations.size() && g.world.locations[castle].kind != LocationKind::Castle) ++castle;
    ASSERT_LT(castle, g.world.locations.size());
    const auto& l = g.world.locations[castle];
    for (uint8_t id : {7, 3}) {
        rules::world::Army a;
        a.id = id;
        a.uid = 900u + id;
        a.name = "Army " + std::to_string(id);
        a.troops = {troop()};
        a.mind.standing = castle;
        a.pos = {-50, -50};
        g.world.armies.push_back(a);
    }
    const auto c = g.world.tiles().center(l.anchor[0], l.anchor[1]);
    const Camera there = Camera::looking_in(g, map_area(), 1, {c.first, c.second});
    const ui::shell::Vec2 q = there.screen_at({c.first, c.second});
    g.fog.enabled = false;
    tip = tooltip_under(g, there, q);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title, "Army 7");
    ui::shell::set_active(nullptr);
}

TEST(MapTooltips, SpellAimHintLines) {
    rules::playthrough::Game g = game_with_spell();
    rules::world::Army a;
    a.uid = 4242;
    a.name = "Bandits";
    g.world.armies.push_back(a);
    using L = std::vector<std::string>;
    auto texts = [&](size_t answer, uint32_t target) {
        L out;
        for (const auto& [t, c] : spell_hint_lines(g, 7, answer, target)) out.push_back(t);
        return out;
    };
    EXPECT_EQ(texts(2, 0), (L{"Frost", "Pick a target for the spell!", "Cancel: right click or ESC"}));
    EXPECT_EQ(texts(1, 0),
              (L{"Frost", "Friendly characters cannot be the target of evil spells!", "Cancel: right click or ESC"}));
    EXPECT_EQ(texts(0, 4242), (L{"Frost", "The spell's target is picked -", "Bandits", "Cancel: right click or ESC"}));
    EXPECT_EQ(texts(0, 1), (L{"Frost", "The spell's target is picked -", "", "Cancel: right click or ESC"}))
        << "a target gone gives an empty name line";
    EXPECT_TRUE(spell_hint_lines(g, 99, 2, 0).empty()) << "no spell, no box";
}

TEST(FigureCasts, ArmiesThenTheHeroWithoutShipsOrTheEyeCamera) {
    rules::playthrough::Game g = morvek_test::map::demo_game();
    hero_in_the_open(g);
    g.world.armies.clear();
    rules::world::Army walker, ship, odd;
    walker.uid = 1, walker.figure = 2, walker.pos = {5, 5};
    walker.troops = {troop()};
    walker.path = {{6, 5}};
    ship = walker, ship.uid = 2, ship.ship = 2;
    odd = walker, odd.uid = 3, odd.figure = 13;
    g.world.armies = {walker, ship, odd};
    auto casts = figure_casts_list(g, 0, 1.0);
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0].position, g.army_display_pos(g.world.armies[0]));
    ASSERT_TRUE(casts[0].facing);
    const auto next = g.world.tiles().center(6, 5);
    EXPECT_EQ(*casts[0].facing, (MapPoint{next.first, next.second}));
    EXPECT_EQ(casts[1].name, hero_figure_name(g.hero_figure, g.archetype, false));
    EXPECT_EQ(figure_casts_list(g, 1, 1.0).size(), 1u) << "the eye camera leaves the hero out";
}

}  // namespace
