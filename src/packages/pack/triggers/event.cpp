#include "packages/pack/triggers/triggers.hpp"
#include "packages/pack/vocab/words.hpp"

namespace pack::triggers {

const std::vector<std::string_view> EVENT_WORDS{
    "game_start",           "day_start",     "week_start",        "new_moon",       "hero_enters",
    "hero_enters_building", "army_defeated", "building_captured", "building_lost",  "sim_victory",
    "dialog_choice",        "var_changed",   "army_arrives",      "hero_meets_army"};

namespace {

// Reads a required name into the moment it makes.
template <class E>
Parsed<Event> named(const Table& t, std::string_view word, std::string_view key, std::string_view label) {
    auto v = need(t, word, key);
    if (!v) return base::err(std::move(v).error());
    auto n = name_of(**v, label);
    if (!n) return base::err(std::move(n).error());
    return Event{E{std::move(n).value()}};
}

Parsed<Event> arrival(const Table& t) {
    auto v = need(t, "army_arrives", "army");
    if (!v) return base::err(std::move(v).error());
    auto army = name_of(**v, "army");
    if (!army) return base::err(std::move(army).error());
    when::ArmyArrives out{std::move(army).value(), std::nullopt, std::nullopt};
    if (const Value* at = find(t, "at")) {
        auto p = place_of(*at);
        if (!p) return base::err(std::move(p).error());
        const auto* cell = std::get_if<place::Cell>(&*p);
        if (!cell) return base::err(bad("an arrival is at one cell", "give `at = [x, y]`"));
        out.at = *cell;
    }
    if (const Value* b = find(t, "building")) {
        auto n = name_of(*b, "building");
        if (!n) return base::err(std::move(n).error());
        out.building = std::move(n).value();
    }
    if (out.at && out.building)
        return base::err(
            bad("`army_arrives` takes `at` or `building`, not both", "a cell, or the building the goal names"));
    return Event{std::move(out)};
}

std::vector<std::string_view> moment_keys(std::string_view w) {
    if (w == "hero_enters") return {"at"};
    if (w == "hero_enters_building" || w == "building_captured" || w == "building_lost") return {"building"};
    if (w == "army_defeated" || w == "hero_meets_army") return {"army"};
    if (w == "dialog_choice") return {"dialog", "choice"};
    if (w == "var_changed") return {"var"};
    if (w == "army_arrives") return {"army", "at", "building"};
    return {};
}

}  // namespace

Parsed<Event> parse_event(const Table& t) {
    const std::string all = "events are: " + joined(EVENT_WORDS, ", ");
    const Value* e = find(t, "event");
    if (!e) return base::err(bad("a trigger needs `when = { event = \"\u2026\" }`", all));
    auto word = str_of(*e, "`event`");
    if (!word) return base::err(std::move(word).error());
    const std::string& w = *word;
    bool known = false;
    for (std::string_view k : EVENT_WORDS) known = known || k == w;
    if (!known) {
        const std::vector<std::string> words(EVENT_WORDS.begin(), EVENT_WORDS.end());
        auto near = vocab::nearest(w, words);
        Problem p = bad("unknown event `" + w + "`", near ? "did you mean `" + *near + "`?" : all);
        p.code = "T001";
        return base::err(std::move(p));
    }
    if (auto k = check_args(t, "event", moment_keys(w)); !k) return base::err(std::move(k).error());
    if (w == "game_start") return Event{when::GameStart{}};
    if (w == "day_start") return Event{when::DayStart{}};
    if (w == "week_start") return Event{when::WeekStart{}};
    if (w == "new_moon") return Event{when::NewMoon{}};
    if (w == "sim_victory") return Event{when::SimVictory{}};
    if (w == "hero_enters") {
        auto p = at_of(t, "hero_enters");
        if (!p) return base::err(std::move(p).error());
        return Event{when::HeroEnters{*p}};
    }
    if (w == "hero_enters_building") return named<when::HeroEntersBuilding>(t, w, "building", "building");
    if (w == "building_captured") return named<when::BuildingCaptured>(t, w, "building", "building");
    if (w == "building_lost") return named<when::BuildingLost>(t, w, "building", "building");
    if (w == "army_defeated") return named<when::ArmyDefeated>(t, w, "army", "army");
    if (w == "hero_meets_army") return named<when::HeroMeetsArmy>(t, w, "army", "army");
    if (w == "var_changed") return named<when::VarChanged>(t, w, "var", "variable");
    if (w == "dialog_choice") {
        auto d = named<when::VarChanged>(t, w, "dialog", "dialog");
        if (!d) return d;
        auto c = named<when::VarChanged>(t, w, "choice", "choice");
        if (!c) return c;
        return Event{when::DialogChoice{std::get<when::VarChanged>(*d).var, std::get<when::VarChanged>(*c).var}};
    }
    return arrival(t);
}

}  // namespace pack::triggers
