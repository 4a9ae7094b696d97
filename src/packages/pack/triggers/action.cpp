#include <array>

#include "packages/pack/triggers/triggers.hpp"

namespace pack::triggers {

const std::vector<std::string_view> ACTION_WORDS{"set",
                                                 "add",
                                                 "random_var",
                                                 "dialog",
                                                 "give_gold",
                                                 "give_item",
                                                 "give_unit",
                                                 "give_xp",
                                                 "spawn_army",
                                                 "remove_army",
                                                 "start_battle",
                                                 "teleport_hero",
                                                 "teleport_army",
                                                 "set_faction",
                                                 "set_relation",
                                                 "add_units",
                                                 "cast_on_army",
                                                 "remove_spells",
                                                 "remove_spell_from_book",
                                                 "victory",
                                                 "defeat",
                                                 "army_goal",
                                                 "army_speed",
                                                 "hero_figure",
                                                 "army_figure",
                                                 "remove_unit",
                                                 "travel",
                                                 "ending",
                                                 "quest",
                                                 "complete_quest",
                                                 "restore_army"};

namespace {

const std::vector<std::string_view> GOAL_WORDS{"go_to", "go_to_building", "follow", "patrol", "attack", "clear"};

std::vector<std::string_view> action_keys(std::string_view w) {
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> KEYS{
        {"set", {"value"}},
        {"add", {"value", "min", "max"}},
        {"random_var", {"min", "max"}},
        {"give_item", {"to", "garrison"}},
        {"give_unit", {"named"}},
        {"give_xp", {"to", "garrison"}},
        {"spawn_army", {"at", "faction", "model", "troops"}},
        {"start_battle", {"rules"}},
        {"teleport_army", {"at", "to"}},
        {"set_faction", {"faction", "of"}},
        {"set_relation", {"towards", "value", "of"}},
        {"add_units", {"troops", "of", "garrison"}},
        {"cast_on_army", {"in", "minutes", "permanent", "garrison"}},
        {"remove_spells", {"garrison"}},
        {"victory", {"next"}},
        {"army_goal", {"go_to", "go_to_building", "follow", "patrol", "attack", "clear"}},
        {"army_speed", {"percent"}},
        {"army_figure", {"unit", "model"}},
        {"remove_unit", {"in", "garrison"}},
        {"travel", {"at"}},
        {"quest", {"title", "text"}},
    };
    for (const auto& [word, keys] : KEYS)
        if (word == w) return keys;
    return {};
}

Parsed<std::int64_t> need_int(const Table& t, std::string_view kind, std::string_view key) {
    MORVEK_TRY(v, need(t, kind, key));
    return int_of(**v, tick(key));
}

Parsed<std::optional<std::int64_t>> maybe_int(const Table& t, std::string_view key) {
    const Value* v = find(t, key);
    if (!v) return std::optional<std::int64_t>{};
    MORVEK_TRY(n, int_of(*v, tick(key)));
    return std::optional<std::int64_t>{*n};
}

Parsed<place::Cell> cell_of(Parsed<Place> p, const char* message, const char* hint) {
    if (!p) return base::err(std::move(p).error());
    if (const auto* c = std::get_if<place::Cell>(&*p)) return *c;
    return fail(message, hint);
}

bool is_true(const Value& v) {
    const bool* b = bool_in(v);
    return b && *b;
}

bool rules_ok(const std::string& r) {
    if (r == "qm") return true;
    if (!r.starts_with("lua:") || r.size() == 4) return false;
    for (std::size_t i = 4; i < r.size(); ++i) {
        const char c = r[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

Parsed<Entity> units_target(const Table& t, const Value& v) {
    const Value* g = find(t, "garrison");
    const std::string* text = text_in(v);
    if (g && find(t, "of"))
        return fail("`add_units` takes `of` or `garrison`, not both",
                    "a garrison is `add_units = \"garrison\", garrison = \"<building>\"`");
    if (g) {
        if (!text || *text != "garrison")
            return fail("`add_units` with `garrison` is written `add_units = \"garrison\"`",
                        "the building goes in `garrison = \"<id>\"`");
        MORVEK_TRY(b, name_of(*g, "building"));
        return Entity{EntityKind::Building, std::move(b).value()};
    }
    if (text && *text == "garrison")
        return fail("`add_units = \"garrison\"` needs `garrison = \"<building>\"`",
                    "name the building in `garrison = \"<id>\"`");
    return entity_of(t, "add_units", v);
}

Parsed<Duration> duration_of(const Table& t) {
    const Value* p = find(t, "permanent");
    const Value* m = find(t, "minutes");
    if (p && !bool_in(*p)) return fail("`permanent` is true or false", "e.g. `permanent = true`");
    const bool permanent = p && *bool_in(*p);
    const auto neither = [] {
        return fail("`cast_on_army` needs `minutes = n` or `permanent = true`", "pick how long the spell lasts");
    };
    if (m) {
        if (permanent) return neither();
        MORVEK_TRY(n, int_of(*m, "`minutes`"));
        if (*n < 1) return fail("`minutes` is at least 1", "e.g. `minutes = 120`");
        return Duration{duration::Minutes{*n}};
    }
    if (permanent) return Duration{duration::Permanent{}};
    return neither();
}

Parsed<Figure> hero_figure_of(const Value& v) {
    if (const std::string* s = text_in(v); s && *s == "default") return Figure{figure::Default{}};
    if (const Table* t = table_in(v)) {
        for (const auto& [key, _] : *t)
            if (key != "model")
                return fail(tick(key) + " is not a key of `hero_figure`",
                            "a figure table takes only `model`, e.g. `hero_figure = { model = \"bandits\" }`");
        MORVEK_TRY(m, need(*t, "hero_figure", "model"));
        MORVEK_TRY(text, str_of(**m, "`model`"));
        MORVEK_TRY(code, model_code(*text));
        return Figure{figure::Model{*code}};
    }
    MORVEK_TRY(unit, unit_ref(v));
    return Figure{figure::Unit{std::move(unit).value()}};
}

Parsed<Figure> army_figure_of(const Table& t) {
    const Value* u = find(t, "unit");
    const Value* m = find(t, "model");
    if (u && m)
        return fail("`army_figure` takes `unit` or `model`, not both", "pick one: a unit's picture or an army model");
    if (!u && !m)
        return fail("`army_figure` needs `unit` or `model`", "e.g. `unit = \"qm:bandit\"` or `model = \"bandits\"`");
    if (u) {
        MORVEK_TRY(unit, unit_ref(*u));
        return Figure{figure::Unit{std::move(unit).value()}};
    }
    MORVEK_TRY(text, str_of(*m, "`model`"));
    MORVEK_TRY(code, model_code(*text));
    return Figure{figure::Model{*code}};
}

Parsed<Action> read_action(const Table& t, const std::string& w, const Value& main) {
    using namespace act;
    if (w == "set") {
        MORVEK_TRY(var, name_of(main, "variable"));
        MORVEK_TRY(v, need(t, w, "value"));
        MORVEK_TRY(value, value2_of(**v));
        return Action{Set{std::move(var).value(), *value}};
    }
    if (w == "add") {
        MORVEK_TRY(lo, maybe_int(t, "min"));
        MORVEK_TRY(hi, maybe_int(t, "max"));
        if (*lo && *hi && **hi < **lo) return fail("`min` is above `max`", "swap them");
        MORVEK_TRY(var, name_of(main, "variable"));
        MORVEK_TRY(value, need_int(t, w, "value"));
        return Action{Add{std::move(var).value(), *value, *lo, *hi}};
    }
    if (w == "random_var") {
        MORVEK_TRY(lo, need_int(t, w, "min"));
        MORVEK_TRY(hi, need_int(t, w, "max"));
        if (*hi < *lo) return fail("`min` is above `max`", "swap them");
        MORVEK_TRY(var, name_of(main, "variable"));
        return Action{RandomVar{std::move(var).value(), *lo, *hi}};
    }
    if (w == "dialog") {
        MORVEK_TRY(id, name_of(main, "dialog"));
        return Action{act::Dialog{std::move(id).value()}};
    }
    if (w == "give_gold") {
        MORVEK_TRY(n, int_of(main, "`give_gold`"));
        return Action{GiveGold{*n}};
    }
    if (w == "give_item") {
        MORVEK_TRY(holder, holder_key(t, w, "to", holder::Pack{}));
        MORVEK_TRY(item, item_ref(main));
        return Action{GiveItem{std::move(holder).value(), std::move(item).value()}};
    }
    if (w == "give_unit") {
        std::optional<std::string> named;
        if (const Value* n = find(t, "named")) {
            MORVEK_TRY(name, name_of(*n, "named character"));
            named = std::move(name).value();
        }
        MORVEK_TRY(unit, unit_ref(main));
        return Action{GiveUnit{std::move(unit).value(), std::move(named)}};
    }
    if (w == "give_xp") {
        MORVEK_TRY(holder, holder_key(t, w, "to", holder::Player{}));
        MORVEK_TRY(n, int_of(main, "`give_xp`"));
        return Action{GiveXp{std::move(holder).value(), *n}};
    }
    if (w == "spawn_army") {
        MORVEK_TRY(model, maybe_int(t, "model"));
        if (*model && (**model < 0 || **model > 12))
            return fail("`model` is a figure, 0 to 12", "the figure a map army shows, e.g. `model = 5`");
        MORVEK_TRY(army, name_of(main, "army"));
        MORVEK_TRY(at, cell_of(at_of(t, w), "a spawned army stands on one cell", "give `at = [x, y]`"));
        MORVEK_TRY(f, need(t, w, "faction"));
        MORVEK_TRY(faction, faction_of(**f));
        MORVEK_TRY(troops_v, need(t, w, "troops"));
        MORVEK_TRY(troops, units_of(**troops_v));
        return Action{SpawnArmy{std::move(army).value(), *at, *faction, static_cast<std::uint8_t>(model->value_or(5)),
                                std::move(troops).value()}};
    }
    if (w == "remove_army") {
        MORVEK_TRY(army, name_of(main, "army"));
        return Action{RemoveArmy{std::move(army).value()}};
    }
    if (w == "start_battle") {
        MORVEK_TRY(r, need(t, w, "rules"));
        const std::string* text = text_in(**r);
        const std::string rules = text ? *text : std::string();
        if (!rules_ok(rules))
            return fail("`rules` is `qm` or `lua:<script>` (a script of the package, in `scripts/`)",
                        "e.g. `rules = \"lua:siege\"`");
        MORVEK_TRY(army, name_of(main, "army"));
        return Action{StartBattle{std::move(army).value(), rules}};
    }
    if (w == "teleport_hero") {
        MORVEK_TRY(at, cell_of(place_of(main), "the hero stands on one cell", "give `teleport_hero = [x, y]`"));
        return Action{TeleportHero{*at}};
    }
    if (w == "teleport_army") {
        MORVEK_TRY(army, name_of(main, "army"));
        const Value* to = find(t, "to");
        const Value* at = find(t, "at");
        if (!to == !at)
            return fail("`teleport_army` needs `at = [x, y]` or `to = \"<building>\"`, not both",
                        "pick one destination");
        if (to) {
            MORVEK_TRY(b, name_of(*to, "building"));
            return Action{TeleportArmy{std::move(army).value(), destination::Building{std::move(b).value()}}};
        }
        MORVEK_TRY(cell, cell_of(place_of(*at), "an army stands on one cell", "give `at = [x, y]`"));
        return Action{TeleportArmy{std::move(army).value(), *cell}};
    }
    if (w == "set_faction") {
        MORVEK_TRY(target, entity_of(t, w, main));
        MORVEK_TRY(f, need(t, w, "faction"));
        MORVEK_TRY(faction, faction_of(**f));
        return Action{SetFaction{std::move(target).value(), *faction}};
    }
    if (w == "set_relation") {
        MORVEK_TRY(value, need_int(t, w, "value"));
        if (*value < -3 || *value > 3) return fail("a relation is -3 to 3", "e.g. `value = -3`");
        MORVEK_TRY(target, entity_of(t, w, main));
        MORVEK_TRY(s, need(t, w, "towards"));
        MORVEK_TRY(side, towards_of(**s));
        return Action{SetRelation{std::move(target).value(), *value, *side}};
    }
    if (w == "add_units") {
        MORVEK_TRY(target, units_target(t, main));
        MORVEK_TRY(troops_v, need(t, w, "troops"));
        MORVEK_TRY(troops, units_of(**troops_v));
        return Action{AddUnits{std::move(target).value(), std::move(troops).value()}};
    }
    if (w == "cast_on_army") {
        MORVEK_TRY(holder, holder_key(t, w, "in", holder::Player{}));
        MORVEK_TRY(duration, duration_of(t));
        MORVEK_TRY(spell, spell_ref(main));
        return Action{CastOnArmy{std::move(holder).value(), std::move(spell).value(), *duration}};
    }
    if (w == "remove_spells") {
        MORVEK_TRY(holder, positional_holder(t, w, main));
        return Action{RemoveSpells{std::move(holder).value()}};
    }
    if (w == "remove_spell_from_book") {
        MORVEK_TRY(spell, spell_ref(main));
        return Action{RemoveSpellFromBook{std::move(spell).value()}};
    }
    if (w == "victory" || w == "defeat") {
        if (!is_true(main)) return fail(tick(w) + " is written `" + w + " = true`", "the scenario ends with it");
        if (w == "defeat") return Action{Defeat{}};
        const Value* next = find(t, "next");
        if (!next) return Action{Victory{}};
        MORVEK_TRY(map, str_of(*next, "`next`"));
        return Action{VictoryTo{std::move(map).value()}};
    }
    if (w == "army_goal") {
        MORVEK_TRY(army, name_of(main, "army"));
        std::vector<std::string_view> goals;
        for (const auto& [key, _] : t)
            for (std::string_view g : GOAL_WORDS)
                if (g == key) goals.push_back(key);
        if (goals.empty()) return fail("`army_goal` needs one goal", "one of: " + joined(GOAL_WORDS, ", "));
        if (goals.size() > 1)
            return fail("`army_goal` takes one goal, not " + joined(goals, " and "),
                        "split it into one action per goal");
        MORVEK_TRY(goal, goal_of(t, goals[0]));
        return Action{ArmyGoal{std::move(army).value(), std::move(goal).value()}};
    }
    if (w == "army_speed") {
        MORVEK_TRY(percent, need_int(t, w, "percent"));
        if (*percent < 10 || *percent > 1000)
            return fail("`percent` is 10 to 1000 (100 is the normal pace)", "e.g. `percent = 150`");
        MORVEK_TRY(army, name_of(main, "army"));
        return Action{ArmySpeed{std::move(army).value(), static_cast<std::int32_t>(*percent)}};
    }
    if (w == "hero_figure") {
        MORVEK_TRY(figure, hero_figure_of(main));
        return Action{HeroFigure{std::move(figure).value()}};
    }
    if (w == "army_figure") {
        MORVEK_TRY(figure, army_figure_of(t));
        MORVEK_TRY(army, name_of(main, "army"));
        return Action{ArmyFigure{std::move(army).value(), std::move(figure).value()}};
    }
    if (w == "remove_unit") {
        MORVEK_TRY(holder, holder_key(t, w, "in", holder::Player{}));
        if (std::holds_alternative<holder::Pack>(*holder) || std::holds_alternative<holder::Named>(*holder))
            return fail("`remove_unit` takes the player's army, an army or a garrison",
                        "use `in = \"<army id>\"`, `garrison = \"<building>\"` or leave both out");
        MORVEK_TRY(named, name_of(main, "named character"));
        return Action{RemoveUnit{std::move(holder).value(), std::move(named).value()}};
    }
    if (w == "travel") {
        std::optional<std::string> point;
        if (const Value* at = find(t, "at")) {
            MORVEK_TRY(p, str_of(*at, "`at`"));
            point = std::move(p).value();
        }
        MORVEK_TRY(map, str_of(main, "`travel`"));
        return Action{Travel{std::move(map).value(), std::move(point)}};
    }
    if (w == "ending") {
        MORVEK_TRY(dialog, name_of(main, "dialog"));
        return Action{Ending{std::move(dialog).value()}};
    }
    if (w == "quest") {
        MORVEK_TRY(id, name_of(main, "quest"));
        MORVEK_TRY(title_v, need(t, w, "title"));
        MORVEK_TRY(title, str_of(**title_v, "`title`"));
        MORVEK_TRY(text_v, need(t, w, "text"));
        MORVEK_TRY(text, str_of(**text_v, "`text`"));
        return Action{Quest{std::move(id).value(), std::move(title).value(), std::move(text).value()}};
    }
    if (w == "complete_quest") {
        MORVEK_TRY(id, name_of(main, "quest"));
        return Action{CompleteQuest{std::move(id).value()}};
    }
    MORVEK_TRY(holder, holder_of(main, "`restore_army`"));
    if (!std::holds_alternative<holder::Player>(*holder))
        return fail("`restore_army` takes the hero's army only", "use `restore_army = \"player\"`");
    return Action{RestoreArmy{}};
}

}  // namespace

Parsed<std::uint8_t> model_code(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 9> MODELS{{{"knight", 1},
                                                                                      {"archmage", 2},
                                                                                      {"ranger", 3},
                                                                                      {"feudal", 4},
                                                                                      {"bandits", 5},
                                                                                      {"peasants", 6},
                                                                                      {"necromancer", 10},
                                                                                      {"ghosts", 11},
                                                                                      {"zombies", 12}}};
    for (const auto& [word, code] : MODELS)
        if (word == text) return code;
    return fail(tick(text) + " is not an army model",
                "use one of knight, archmage, ranger, feudal, bandits, peasants, necromancer, ghosts, zombies");
}

Parsed<Side> towards_of(const Value& v) {
    static constexpr std::array<std::string_view, 4> SIDES{"player", "ally", "neighbour", "enemy"};
    MORVEK_TRY(text, str_of(v, "`towards`"));
    for (std::uint8_t i = 0; i < 4; ++i)
        if (SIDES[i] == *text) return static_cast<Side>(i);
    return fail(tick(*text) + " is not a side", "use one of player, ally, neighbour, enemy");
}

Parsed<Holder> positional_holder(const Table& t, std::string_view kind, const Value& v) {
    const std::string* text = text_in(v);
    const std::string k(kind);
    if (const Value* g = find(t, "garrison")) {
        if (!text || *text != "garrison")
            return fail(tick(k) + " with `garrison` is written `" + k + " = \"garrison\"`",
                        "the building goes in `garrison = \"<id>\"`");
        MORVEK_TRY(b, name_of(*g, "building"));
        return Holder{holder::Garrison{std::move(b).value()}};
    }
    if (text && *text == "garrison")
        return fail("`" + k + " = \"garrison\"` needs `garrison = \"<building>\"`",
                    "name the building in `garrison = \"<id>\"`");
    return holder_of(v, tick(k));
}

Parsed<GoalSpec> goal_of(const Table& t, std::string_view word) {
    const Value& v = *find(t, word);
    if (word == "go_to") {
        MORVEK_TRY(at, cell_of(place_of(v), "`go_to` is one cell", "give `go_to = [x, y]`"));
        return GoalSpec{goal::GoTo{*at}};
    }
    if (word == "go_to_building") {
        MORVEK_TRY(b, name_of(v, "building"));
        return GoalSpec{goal::GoToBuilding{std::move(b).value()}};
    }
    if (word == "follow" || word == "attack") {
        std::optional<std::string> army;
        if (const std::string* s = text_in(v); !s || *s != "hero") {
            MORVEK_TRY(a, name_of(v, "army"));
            army = std::move(a).value();
        }
        if (word == "follow") return GoalSpec{goal::Follow{std::move(army)}};
        return GoalSpec{goal::Attack{std::move(army)}};
    }
    if (word == "patrol") {
        const char* hint = "e.g. `patrol = [[4, 5], [9, 5]]`";
        const auto* list = array_in(v);
        if (!list) return fail("`patrol` is a list of cells", hint);
        goal::Patrol out;
        for (const Value& e : *list) {
            MORVEK_TRY(c, cell_of(place_of(e), "a patrol point is one cell", hint));
            out.cells.push_back(*c);
        }
        if (out.cells.size() < 2) return fail("a patrol has at least two cells", hint);
        return GoalSpec{std::move(out)};
    }
    if (!is_true(v)) return fail("`clear` is written `clear = true`", "it sends the army back to the original AI");
    return GoalSpec{goal::Clear{}};
}

Parsed<std::vector<refs::Ref>> units_of(const Value& v) {
    const auto* list = array_in(v);
    if (!list) return fail("`troops` is a list of units", "e.g. `troops = [\"qm:swordsman\", \"qm:archer\"]`");
    std::vector<refs::Ref> out;
    for (const Value& e : *list) {
        MORVEK_TRY(u, unit_ref(e));
        out.push_back(std::move(u).value());
    }
    return out;
}

Parsed<Entity> entity_of(const Table& t, std::string_view kind, const Value& v) {
    MORVEK_TRY(name, name_of(v, kind));
    const Value* of = find(t, "of");
    if (!of) return Entity{EntityKind::Army, std::move(name).value()};
    MORVEK_TRY(text, str_of(*of, "`of`"));
    if (*text == "army") return Entity{EntityKind::Army, std::move(name).value()};
    if (*text == "building") return Entity{EntityKind::Building, std::move(name).value()};
    return fail("`of` is army or building, not " + tick(*text), "e.g. `of = \"building\"`");
}

Parsed<Action> parse_action(const Table& t) {
    auto kind = kind_of(t, ACTION_WORDS, "action");
    if (!kind) {
        Problem p = std::move(kind).error();
        p.code = "T003";
        return base::err(std::move(p));
    }
    MORVEK_TRY(keys_ok, check_args(t, *kind, action_keys(*kind)));
    return read_action(t, *kind, *find(t, *kind));
}

}  // namespace pack::triggers
