#include <gtest/gtest.h>

#include "packages/pack/triggers/toml_table.hpp"
#include "packages/pack/triggers/triggers.hpp"

namespace pt = pack::triggers;
using story_test::table;

namespace {

// Table in; the problem's message, hint (when given) and code out.
struct Refused {
    const char* toml;
    const char* message;
    const char* hint = nullptr;
    const char* code = nullptr;
};

template <class Read>
void expect_refused(const Refused& c, Read read) {
    SCOPED_TRACE(c.toml);
    const auto r = read(table(c.toml));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
    if (c.hint) {
        EXPECT_EQ(r.error().hint, c.hint);
    }
    EXPECT_EQ(r.error().code, c.code ? std::optional<std::string>(c.code) : std::nullopt);
}

template <class T, class Read>
T read_ok(const char* toml, Read read) {
    const auto r = read(table(toml));
    EXPECT_TRUE(r.ok()) << toml << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : T{};
}

}  // namespace

TEST(StoryReaders, Moments) {
    const Refused refused[] = {
        {"{}", "a trigger needs `when = { event = \"\u2026\" }`",
         "events are: game_start, day_start, week_start, new_moon, hero_enters, hero_enters_building, army_defeated, "
         "building_captured, building_lost, sim_victory, dialog_choice, var_changed, army_arrives, hero_meets_army"},
        {"{ event = 'day_strat' }", "unknown event `day_strat`", "did you mean `day_start`?", "T001"},
        {"{ event = 'Game_Start' }", "unknown event `Game_Start`", "did you mean `game_start`?", "T001"},
        {"{ event = 5 }", "`event` must be text in quotes"},
        {"{ event = 'game_start', at = [1, 2] }", "`at` is not a key of `event`", "`event` takes no other keys"},
        {"{ event = 'army_arrives', armx = 'g' }", "`armx` is not a key of `event`", "did you mean `army`?"},
        {"{ event = 'hero_enters' }", "`hero_enters` needs `at`"},
        {"{ event = 'army_arrives', army = 'guard', at = [3, 4, 2, 2] }", "an arrival is at one cell"},
        {"{ event = 'army_arrives', army = 'guard', at = [4, 5], building = 'mill' }",
         "`army_arrives` takes `at` or `building`, not both"},
        {"{ event = 'army_arrives', army = 'guard', at = [4, 5, 0, 0], building = 'mill' }",
         "a place is [x, y] (not negative) or [x, y, w, h] (w and h at least 1)"},
        {"{ event = 'dialog_choice', dialog = 'gate' }", "`dialog_choice` needs `choice`"},
        {"{ event = 'var_changed', var = 'Dread' }", "`Dread` is not a valid variable name"},
    };
    for (const Refused& c : refused) expect_refused(c, pt::parse_event);
    using E = pt::Event;
    EXPECT_EQ(read_ok<E>("{ event = 'hero_enters', at = [3, 4, 2, 2] }", pt::parse_event),
              (E{pt::when::HeroEnters{pt::place::Area{3, 4, 2, 2}}}));
    EXPECT_EQ(read_ok<E>("{ event = 'army_arrives', army = 'guard' }", pt::parse_event),
              (E{pt::when::ArmyArrives{"guard", std::nullopt, std::nullopt}}));
    EXPECT_EQ(read_ok<E>("{ event = 'dialog_choice', dialog = 'gate', choice = 'stay' }", pt::parse_event),
              (E{pt::when::DialogChoice{"gate", "stay"}}));
}

TEST(StoryReaders, Conditions) {
    const char* comparison_hint = "use ==, !=, <, <=, >, or >=";
    const Refused refused[] = {
        {"{ var = 'dread', op = '=<', value = 3 }", "`=<` is not a comparison", comparison_hint},
        {"{ var = 'dread' }", "`var` needs `value`", "add `value = \u2026` to the table"},
        {"{ var = 'dread', value = 'high' }", "a variable's value is a whole number or true/false"},
        {"{ random = 101 }", "`random` is a percent, 0 to 100"},
        {"{ random = -1 }", "`random` is a percent, 0 to 100"},
        {"{ random = 30.0 }", "`random` must be a whole number", "write e.g. ``random` = 3`"},
        {"{ radnom = 30 }", "unknown condition `radnom`", "did you mean `random`?", "T002"},
        {"{ random = 30, gold = 5 }", "a condition names one kind, not gold and random",
         "split it into one table per condition", "T002"},
        {"{}", "unknown condition ``", "did you mean `var`?", "T002"},
        {"{ gold = 5, op = '>=', value = 1 }", "`value` is not a key of `gold`", "`gold` takes: op"},
        {"{ gold = 'many' }", "`gold` must be a whole number", "write e.g. ``gold` = 3`"},
        {"{ has_item = 'qm:item/viking_sword', in = 'named:kord' }",
         "`has_item` looks in the player's pack and army, an army or a garrison"},
        {"{ has_named_unit = 'kord', unit = 'qm:swordsman', in = 'pack' }",
         "`has_named_unit` looks in the player's army, an army or a garrison"},
        {"{ has_named_unit = 'kord', in = 'guard', garrison = 'mill', unit = 'qm:swordsman' }",
         "`has_named_unit` takes `in` or `garrison`, not both", "pick one holder"},
        {"{ has_named_unit = 'kord' }", "`has_named_unit` needs `unit`"},
        {"{ has_named_unit = 'kord', unit = 'qm:swordsman', value = 'no' }",
         "`has_named_unit`'s `value` is true or false"},
        {"{ has_spell = 'qm:spell/fireball', all = 1 }", "`all` is true or false"},
        {"{ building_owner = 'castle' }", "`building_owner` needs `faction`"},
    };
    for (const Refused& c : refused) expect_refused(c, pt::parse_cond);
    using C = pt::Cond;
    EXPECT_EQ(read_ok<C>("{ var = 'dread', value = 3 }", pt::parse_cond),
              (C{pt::cond::Var{"dread", pt::Cmp::Eq, pt::Int{3}}}));
    EXPECT_EQ(read_ok<C>("{ gold = 100 }", pt::parse_cond), (C{pt::cond::Gold{pt::Cmp::Ge, 100}}));
    EXPECT_EQ(read_ok<C>("{ random = 0 }", pt::parse_cond), (C{pt::cond::Random{0}}));
    EXPECT_EQ(read_ok<C>("{ random = 100 }", pt::parse_cond), (C{pt::cond::Random{100}}));
    EXPECT_EQ(read_ok<C>("{ has_item = 'qm:item/viking_sword', in = 'pack' }", pt::parse_cond),
              (C{pt::cond::HasItem{pt::holder::Pack{}, pack::refs::Ref::item("viking_sword")}}));
    EXPECT_EQ(read_ok<C>("{ has_spell = 'qm:spell/fireball' }", pt::parse_cond),
              (C{pt::cond::HasSpell{pt::holder::Player{}, pack::refs::Ref::spell("fireball"), false}}));
    EXPECT_EQ(read_ok<C>("{ building_owner = 'castle', faction = 4 }", pt::parse_cond),
              read_ok<C>("{ building_owner = 'castle', faction = 'enemy' }", pt::parse_cond));
    EXPECT_EQ(read_ok<C>("{ army_at = 'guard', at = [5, 6, 2, 2] }", pt::parse_cond),
              (C{pt::cond::ArmyAt{"guard", pt::place::Area{5, 6, 2, 2}}}));
}

TEST(StoryReaders, Actions) {
    const char* rules = "`rules` is `qm` or `lua:<script>` (a script of the package, in `scripts/`)";
    const char* cast = "`cast_on_army` needs `minutes = n` or `permanent = true`";
    const char* teleport = "`teleport_army` needs `at = [x, y]` or `to = \"<building>\"`, not both";
    const char* pace = "`percent` is 10 to 1000 (100 is the normal pace)";
    const Refused refused[] = {
        {"{ heal_army = 'player' }", "unknown action `heal_army`", "did you mean `restore_army`?", "T003"},
        {"{ give_gold = 5, give_xp = 5 }", "a action names one kind, not give_gold and give_xp",
         "split it into one table per action", "T003"},
        {"{ add = 'crown', value = 1, min = 5, max = 2 }", "`min` is above `max`", "swap them"},
        {"{ spawn_army = 'rebels', at = [5, 6], faction = 'enemy', troops = [], model = 13 }",
         "`model` is a figure, 0 to 12"},
        {"{ spawn_army = 'rebels', at = [5, 6], faction = 'enemy', troops = [], model = -1 }",
         "`model` is a figure, 0 to 12"},
        {"{ spawn_army = 'rebels', at = [5, 6, 2, 2], faction = 'enemy', troops = [] }",
         "a spawned army stands on one cell"},
        {"{ spawn_army = 'rebels', at = [5, 6], troops = [] }", "`spawn_army` needs `faction`"},
        {"{ start_battle = 'guard', rules = 'lua:' }", rules},
        {"{ start_battle = 'guard', rules = 'lua:Siege' }", rules},
        {"{ start_battle = 'guard', rules = 'lua:my-script' }", rules},
        {"{ start_battle = 'guard', rules = 'QM' }", rules},
        {"{ start_battle = 'guard', rules = 'qm ' }", rules},
        {"{ start_battle = 'guard', rules = 5 }", rules},
        {"{ teleport_army = 'rebels' }", teleport},
        {"{ teleport_army = 'rebels', at = [1, 2], to = 'castle' }", teleport},
        {"{ cast_on_army = 'qm:spell/fireball', permanent = false }", cast},
        {"{ cast_on_army = 'qm:spell/fireball', minutes = 0 }", "`minutes` is at least 1"},
        {"{ cast_on_army = 'qm:spell/fireball', minutes = 30, permanent = true }", cast},
        {"{ cast_on_army = 'qm:spell/fireball', permanent = 'yes' }", "`permanent` is true or false"},
        {"{ victory = false }", "`victory` is written `victory = true`", "the scenario ends with it"},
        {"{ defeat = 1 }", "`defeat` is written `defeat = true`"},
        {"{ army_goal = 'ghost' }", "`army_goal` needs one goal"},
        {"{ army_goal = 'ghost', go_to = [1, 2], patrol = [[4, 5], [9, 5]] }",
         "`army_goal` takes one goal, not go_to and patrol"},
        {"{ army_goal = 'ghost', patrol = [[4, 5]] }", "a patrol has at least two cells"},
        {"{ army_goal = 'ghost', clear = false }", "`clear` is written `clear = true`"},
        {"{ hero_figure = { model = 'dragons' } }", "`dragons` is not an army model"},
        {"{ hero_figure = { modle = 'bandits' } }", "`modle` is not a key of `hero_figure`"},
        {"{ hero_figure = {} }", "`hero_figure` needs `model`"},
        {"{ add_units = 'garrison', troops = ['qm:archer'] }",
         "`add_units = \"garrison\"` needs `garrison = \"<building>\"`"},
        {"{ add_units = 'rebels', garrison = 'castle', troops = [] }",
         "`add_units` with `garrison` is written `add_units = \"garrison\"`"},
        {"{ set_relation = 'rebels', towards = 'Player', value = 1 }", "`Player` is not a side"},
        {"{ set_relation = 'Rebels', towards = 'Player', value = 4 }", "a relation is -3 to 3"},
        {"{ set_relation = 'Rebels', towards = 'player', value = 1 }", "`Rebels` is not a valid set_relation name"},
        {"{ remove_unit = 'kord', in = 'pack' }", "`remove_unit` takes the player's army, an army or a garrison"},
        {"{ restore_army = 'rebels' }", "`restore_army` takes the hero's army only"},
        {"{ army_speed = 'ghost', percent = 9 }", pace},
        {"{ army_speed = 'ghost', percent = 1001 }", pace},
        {"{ give_item = 'qm:item/viking_sword', to = 'rebels', garrison = 'castle' }",
         "`give_item` takes `to` or `garrison`, not both"},
        {"{ remove_spells = 'rebels', garrison = 'castle' }",
         "`remove_spells` with `garrison` is written `remove_spells = \"garrison\"`"},
    };
    for (const Refused& c : refused) expect_refused(c, pt::parse_action);
    using A = pt::Action;
    namespace a = pt::act;
    using pack::refs::Ref;
    for (const char* ok :
         {"{ add = 'crown', value = 1, max = 2 }", "{ random_var = 'dice', min = 3, max = 3 }",
          "{ start_battle = 'guard', rules = 'qm' }", "{ start_battle = 'guard', rules = 'lua:siege' }",
          "{ start_battle = 'guard', rules = 'lua:a_1' }", "{ army_speed = 'ghost', percent = 10 }",
          "{ army_speed = 'ghost', percent = 1000 }"})
        read_ok<A>(ok, pt::parse_action);
    EXPECT_EQ(read_ok<A>("{ spawn_army = 'rebels', at = [5, 6], faction = 'enemy', troops = [] }", pt::parse_action),
              (A{a::SpawnArmy{"rebels", {5, 6}, 4, 5, {}}}));
    EXPECT_EQ(read_ok<A>("{ victory = true, next = 'marka' }", pt::parse_action), (A{a::VictoryTo{"marka"}}));
    EXPECT_EQ(read_ok<A>("{ army_goal = 'ghost', follow = 'hero' }", pt::parse_action),
              (A{a::ArmyGoal{"ghost", pt::goal::Follow{std::nullopt}}}));
    EXPECT_EQ(read_ok<A>("{ hero_figure = 'default' }", pt::parse_action), (A{a::HeroFigure{pt::figure::Default{}}}));
    EXPECT_EQ(read_ok<A>("{ hero_figure = 'qm:bandit' }", pt::parse_action),
              (A{a::HeroFigure{pt::figure::Unit{Ref::unit("bandit")}}}));
    EXPECT_EQ(read_ok<A>("{ give_item = 'qm:item/viking_sword' }", pt::parse_action),
              (A{a::GiveItem{pt::holder::Pack{}, Ref::item("viking_sword")}}));
    EXPECT_EQ(read_ok<A>("{ give_xp = 50 }", pt::parse_action), (A{a::GiveXp{pt::holder::Player{}, 50}}));
    EXPECT_EQ(read_ok<A>("{ cast_on_army = 'qm:spell/fireball', permanent = true }", pt::parse_action),
              (A{a::CastOnArmy{pt::holder::Player{}, Ref::spell("fireball"), pt::duration::Permanent{}}}));
    EXPECT_EQ(read_ok<A>("{ remove_spells = 'garrison', garrison = 'castle' }", pt::parse_action),
              (A{a::RemoveSpells{pt::holder::Garrison{"castle"}}}));
    EXPECT_EQ(read_ok<A>("{ teleport_army = 'rebels', to = 'castle' }", pt::parse_action),
              (A{a::TeleportArmy{"rebels", pt::destination::Building{"castle"}}}));
}
