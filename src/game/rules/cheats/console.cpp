#include "game/rules/cheats/console.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "core/search/search.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace rules::cheats {

const Row TABLE[ROWS] = {
    {"help", "this list"},
    {"gold N", "gives N gold (a negative N takes it)"},
    {"mana N", "gives N mana (a negative N takes it)"},
    {"reveal", "explores the whole map"},
    {"heal", "heals the army and raises its dead"},
    {"xp N", "gives N experience to every living unit of the army"},
    {"level N", "puts the hero at level N"},
    {"item <id | name>", "puts the item into the pack"},
    {"spell <id | name>", "writes the spell into the book"},
    {"unit <id | name> [level]", "the unit joins the army, if there is room"},
    {"time H", "lets H hours pass, as a wait"},
    {"event N", "fires the map's event N now, its conditions ignored"},
    {"win", "in battle: the enemy falls, you win"},
    {"lose", "in battle: your army falls, you lose"},
    {"god", "on / off: your army takes no damage in battle"},
    {"speed N", "the hero walks N times faster (1: normal)"},
    {"noclip", "on / off: the hero walks through anything to any cell"},
    {"peace", "on / off: enemy armies do not attack or chase the hero"},
    {"routes", "on / off: the minimap shows the enemy armies' routes and where they head"},
};

namespace {

std::string_view row_name(size_t row) {
    const std::string_view c = TABLE[row].command;
    return c.substr(0, c.find(' '));
}

bool is_space(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Code points with their byte offsets.
struct Cp {
    char32_t c;
    size_t at, end;
};
std::vector<Cp> points(std::string_view s) {
    std::vector<Cp> out;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const char32_t c = text::next_utf8(s, i);
        if (i == at) ++i;
        out.push_back({c, at, i});
    }
    return out;
}

std::string_view trim(std::string_view s) {
    const auto p = points(s);
    size_t b = 0, e = p.size();
    while (b < e && is_space(p[b].c)) ++b;
    while (e > b && is_space(p[e - 1].c)) --e;
    if (b == e) return {};
    return s.substr(p[b].at, p[e - 1].end - p[b].at);
}

// (first word, rest) at the first white space.
std::pair<std::string_view, std::string_view> split_word(std::string_view s) {
    for (const auto& cp : points(s))
        if (is_space(cp.c)) return {s.substr(0, cp.at), trim(s.substr(cp.at))};
    return {s, {}};
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    for (s = trim(s); !s.empty();) {
        auto [w, rest] = split_word(s);
        out.push_back(w);
        s = rest;
    }
    return out;
}

std::optional<int64_t> signed_number(std::string_view s) {
    std::string_view digits = s;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (v > limit) return std::nullopt;
    return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::optional<uint32_t> id_number(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

ParseError usage_error(size_t row) { return {ParseError::Kind::Usage, std::string(TABLE[row].command)}; }

std::string say(std::string_view english) { return std::string(i18n::tr(english)); }

using Entries = std::vector<std::pair<uint32_t, std::string_view>>;

base::Result<Found, std::string> find_in(const Entries& entries, std::string_view query) {
    query = trim(query);
    if (auto id = id_number(query)) {
        for (const auto& [eid, name] : entries)
            if (eid == *id) return Found{std::string(name), eid, 1};
        return base::err(i18n::fill(i18n::tr("Nothing has id {id}."), {{"id", *id}}));
    }
    const std::string folded = search::fold(query);
    std::vector<size_t> hits;
    for (size_t i = 0; i < entries.size(); ++i)
        if (search::find(entries[i].second, query)) hits.push_back(i);
    if (hits.empty()) return base::err(i18n::fill(i18n::tr("Nothing is called \"{query}\"."), {{"query", query}}));
    std::optional<size_t> pick;
    for (size_t i : hits)
        if (!pick && search::fold(entries[i].second) == folded) pick = i;
    for (size_t i : hits)
        if (!pick && search::fold(entries[i].second).starts_with(folded)) pick = i;
    if (!pick) pick = hits.front();
    return Found{std::string(entries[*pick].second), entries[*pick].first, hits.size()};
}

}  // namespace

std::string_view Cheat::name() const { return row_name(v.index()); }

std::string ParseError::message() const {
    switch (kind) {
        case Kind::Empty: return say("Type a command; help lists them.");
        case Kind::Unknown:
            return i18n::fill(i18n::tr("Unknown command \"{word}\"; help lists them."), {{"word", text}});
        case Kind::Usage: break;
    }
    return i18n::fill(i18n::tr("Usage: {usage}"), {{"usage", text}});
}

base::Result<Cheat, ParseError> parse(std::string_view line) {
    line = trim(line);
    if (line.empty()) return base::err(ParseError{});
    const auto [typed, arg] = split_word(line);
    std::string word = text::ascii::lower(typed);
    if (word == "?") word = "help";
    size_t row = ROWS;
    for (size_t r = 0; r < ROWS; ++r)
        if (row_name(r) == word) row = r;
    if (row == ROWS) return base::err(ParseError{ParseError::Kind::Unknown, std::string(typed)});

    auto number = [&, &arg = arg](int64_t lo, int64_t hi) -> std::optional<int32_t> {
        const auto n = signed_number(arg);
        if (!n || *n < lo || *n > hi) return std::nullopt;
        return static_cast<int32_t>(*n);
    };
    Cheat c;
    switch (row) {
        case 1:
        case 2:
        case 5:
        case 6:
        case 10:
        case 11:
        case 15: {
            static constexpr std::pair<int64_t, int64_t> RANGE[ROWS] = {{},
                                                                        {-1000000, 1000000},
                                                                        {-1000000, 1000000},
                                                                        {},
                                                                        {},
                                                                        {1, 1000000},
                                                                        {1, 99},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {1, 720},
                                                                        {1, 65535},
                                                                        {},
                                                                        {},
                                                                        {},
                                                                        {1, 20},
                                                                        {},
                                                                        {},
                                                                        {}};
            const auto n = number(RANGE[row].first, RANGE[row].second);
            if (!n) return base::err(usage_error(row));
            if (row == 1) c.v = Gold{*n};
            if (row == 2) c.v = Mana{*n};
            if (row == 5) c.v = Xp{*n};
            if (row == 6) c.v = Level{*n};
            if (row == 10) c.v = Time{*n};
            if (row == 11) c.v = EventCheat{static_cast<uint16_t>(*n)};
            if (row == 15) c.v = Speed{*n};
            return c;
        }
        case 7:
        case 8:
            if (arg.empty()) return base::err(usage_error(row));
            if (row == 7) c.v = Item{std::string(arg)};
            else c.v = Spell{std::string(arg)};
            return c;
        case 9: {
            const auto w = words(arg);
            if (w.empty()) return base::err(usage_error(row));
            UnitCheat u{std::string(arg), std::nullopt};
            if (w.size() >= 2) {
                if (const auto n = signed_number(w.back())) {
                    if (*n < 1 || *n > 99) return base::err(usage_error(row));
                    u.level = static_cast<int32_t>(*n);
                    u.name.clear();
                    for (size_t i = 0; i + 1 < w.size(); ++i) {
                        if (i) u.name += ' ';
                        u.name += w[i];
                    }
                }
            }
            c.v = std::move(u);
            return c;
        }
        case 14:
        case 16:
        case 17:
        case 18: {
            // As the help lists them: "on / off", or no word to flip.
            std::optional<bool> set;
            if (!arg.empty()) {
                const std::string w = text::ascii::lower(arg);
                if (w != "on" && w != "off") return base::err(usage_error(row));
                set = w == "on";
            }
            if (row == 14) c.v = God{{set}};
            else if (row == 16) c.v = Noclip{{set}};
            else if (row == 17) c.v = Peace{{set}};
            else c.v = Routes{{set}};
            return c;
        }
        default:
            if (!arg.empty()) return base::err(usage_error(row));
            switch (row) {
                case 0: c.v = Help{}; break;
                case 3: c.v = Reveal{}; break;
                case 4: c.v = Heal{}; break;
                case 12: c.v = Win{}; break;
                default: c.v = Lose{}; break;
            }
            return c;
    }
}

base::Result<Found, std::string> find_item(const content::Content& c, std::string_view query) {
    Entries e;
    for (const auto& i : c.items) e.push_back({i.global_index, i.name});
    return find_in(e, query);
}

base::Result<Found, std::string> find_unit(const content::Content& c, std::string_view query) {
    Entries e;
    for (const auto& u : c.units)
        if (u.hits > 0) e.push_back({u.global_index, u.name});
    return find_in(e, query);
}

base::Result<Found, std::string> find_spell(const content::Content& c, std::string_view query) {
    Entries e;
    for (const auto& s : c.spells) e.push_back({static_cast<uint32_t>(s.id), s.name});
    return find_in(e, query);
}

std::string among(std::string_view name, size_t hits) {
    if (hits < 2) return std::string(name);
    return i18n::fill(i18n::tr("{name} (of {hits} that match; type more of the name or the id)"),
                      {{"name", name}, {"hits", hits}});
}

Names Names::of(const content::Content& c) {
    Names n;
    for (const auto& i : c.items) n.items.emplace_back(i.name);
    for (const auto& s : c.spells) n.spells.emplace_back(s.name);
    for (const auto& u : c.units)
        if (u.hits > 0) n.units.emplace_back(u.name);
    return n;
}

std::vector<Suggestion> suggestions(std::string_view input, const Names& names) {
    constexpr size_t MAX = 8;
    std::vector<Suggestion> out;
    const auto p = points(input);
    size_t b = 0;
    while (b < p.size() && is_space(p[b].c)) ++b;
    if (b == p.size()) return out;
    input = input.substr(p[b].at);
    const auto [word, rest] = split_word(input);
    if (word.size() == input.size()) {
        const std::string folded = search::fold(input);
        for (size_t r = 0; r < ROWS && out.size() < MAX; ++r) {
            const std::string_view name = row_name(r);
            if (!search::fold(name).starts_with(folded)) continue;
            const std::string_view command = TABLE[r].command;
            out.push_back({std::string(name) + " ", std::string(command), say(TABLE[r].help),
                           command.find(' ') == std::string_view::npos});
        }
        return out;
    }
    const std::string command = text::ascii::lower(word);
    const std::vector<std::string>* list = command == "item"    ? &names.items
                                           : command == "spell" ? &names.spells
                                           : command == "unit"  ? &names.units
                                                                : nullptr;
    if (!list) return out;
    auto w = words(rest);
    std::string suffix;
    if (command == "unit" && w.size() >= 2 && signed_number(w.back())) {
        suffix = " " + std::string(w.back());
        w.pop_back();
    }
    std::string query;
    for (size_t i = 0; i < w.size(); ++i) {
        if (i) query += ' ';
        query += w[i];
    }
    if (query.empty()) return out;
    const std::string folded = search::fold(query);
    auto add = [&](const std::string& name) { out.push_back({command + " " + name + suffix, name, "", false}); };
    for (const auto& name : *list)
        if (out.size() < MAX && search::fold(name).starts_with(folded)) add(name);
    for (const auto& name : *list)
        if (out.size() < MAX && !search::fold(name).starts_with(folded) && search::find(name, query)) add(name);
    return out;
}

std::vector<Route> routes(const playthrough::Game& g) {
    std::vector<Route> out;
    for (const auto& a : g.world.armies)
        if (a.attitude < 0 && !a.path.empty()) out.push_back({a.path, a.tile(g.world.tiles())});
    return out;
}

std::optional<size_t> cycle(bool has_current, size_t current, size_t count, bool forward) {
    if (count == 0) return std::nullopt;
    if (!has_current) return forward ? 0 : count - 1;
    return forward ? (current + 1) % count : (current + count - 1) % count;
}

namespace {

// A command that took effect marks the play-through as cheated.
void mark(playthrough::Game& g, const Cheat& cheat) {
    g.cheats.used = true;
    g.note_cheat(cheat.name());
}

int32_t saturated(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

base::Result<Done, std::string> run(const Cheat& cheat, playthrough::Game* game, battle::Battle* battle) {
    if (std::holds_alternative<Help>(cheat.v)) {
        Done d;
        for (const auto& r : TABLE) d.lines.push_back(std::string(r.command) + " — " + say(r.help));
        return d;
    }
    const bool win = std::holds_alternative<Win>(cheat.v);
    if (win || std::holds_alternative<Lose>(cheat.v)) {
        if (!battle) return base::err(say("Only in battle."));
        battle::Battle& b = *battle;
        if (b.outcome() != battle::Outcome::Ongoing || b.end || !b.side_alive(battle::Team::Player) ||
            !b.side_alive(battle::Team::Enemy))
            return base::err(say("The battle is over."));
        b.force_end(win ? battle::Team::Player : battle::Team::Enemy);
        if (game) mark(*game, cheat);
        return Done::line(say(win ? "The enemy falls: the battle is won." : "Your army falls: the battle is lost."));
    }
    if (const auto* switched = std::get_if<God>(&cheat.v)) {
        // Nothing to switch: answering "on" here would report a change that never happened.
        if (!game && !battle) return base::err(say("Only in a game or in battle."));
        bool& god = game ? game->cheats.god : battle->god;
        god = switched->set.value_or(!god);
        if (game) {
            mark(*game, cheat);
            if (battle) battle->god = god;
        }
        return Done::line(say(god ? "God mode on: your army takes no damage." : "God mode off."));
    }
    if (!game) return base::err(say("Only in a game (not in a custom battle)."));
    playthrough::Game& g = *game;
    const bool fighting = battle != nullptr;
    const bool needs_peace = std::holds_alternative<Heal>(cheat.v) || std::holds_alternative<Xp>(cheat.v) ||
                             std::holds_alternative<Level>(cheat.v) || std::holds_alternative<UnitCheat>(cheat.v) ||
                             std::holds_alternative<Time>(cheat.v) || std::holds_alternative<EventCheat>(cheat.v);
    if (fighting && needs_peace) return base::err(say("Not during a battle: the army is fighting."));

    base::Result<Done, std::string> out = std::visit(
        [&](const auto& c) -> base::Result<Done, std::string> {
            using C = std::decay_t<decltype(c)>;
            const auto& content = *g.content;
            if constexpr (std::is_same_v<C, Gold>) {
                g.gold = saturated(g.gold, c.amount);
                return Done::line(i18n::fill(i18n::tr("Gold: {gold}."), {{"gold", g.gold}}));
            } else if constexpr (std::is_same_v<C, Mana>) {
                g.mana = saturated(g.mana, c.amount);
                return Done::line(i18n::fill(i18n::tr("Mana: {mana}."), {{"mana", g.mana}}));
            } else if constexpr (std::is_same_v<C, Reveal>) {
                if (!g.fog.enabled) return Done::line(say("This map has no fog: everything is in sight."));
                bool changed = false;
                for (int32_t y = 0; y < g.fog.h; ++y)
                    for (int32_t x = 0; x < g.fog.w; ++x) changed |= g.fog.mark(x, y);
                if (changed) g.fog.generation = fog::FogGeneration::fresh();
                return Done::line(say("The whole map is explored."));
            } else if constexpr (std::is_same_v<C, Heal>) {
                uint64_t raised = 0;
                for (auto& u : g.squad) {
                    if (u.hp <= 0) {
                        ++raised;
                        u.died_at.reset();
                    }
                    u.heal_full(content);
                }
                return Done::line(
                    i18n::fill(i18n::tr("The army is healed; {raised} raised from the dead."), {{"raised", raised}}));
            } else if constexpr (std::is_same_v<C, Xp>) {
                int64_t levels = 0;
                for (auto& u : g.squad)
                    if (u.hp > 0) levels += u.gain_xp(content, c.amount);
                return Done::line(i18n::fill(i18n::tr("+{n} XP to every living unit; {levels} levels gained."),
                                             {{"n", c.amount}, {"levels", levels}}));
            } else if constexpr (std::is_same_v<C, Level>) {
                auto& hero = g.squad.at(0);
                const int32_t old_max = hero.max_hp(content);
                hero.level = c.level;
                hero.xp = 0;
                hero.follow_max(content, old_max);
                return Done::line(i18n::fill(i18n::tr("The hero is at level {n}."), {{"n", c.level}}));
            } else if constexpr (std::is_same_v<C, Item>) {
                auto f = find_item(content, c.query);
                if (!f.ok()) return base::err(f.error());
                g.pack.add(f->id);
                return Done::line(i18n::fill(i18n::tr("{item} is in the pack."), {{"item", among(f->name, f->hits)}}));
            } else if constexpr (std::is_same_v<C, Spell>) {
                auto f = find_spell(content, c.query);
                if (!f.ok()) return base::err(f.error());
                if (f->id >= 256) return base::err(i18n::fill(i18n::tr("Nothing has id {id}."), {{"id", f->id}}));
                if (std::find(g.spells.begin(), g.spells.end(), f->id) != g.spells.end())
                    return base::err(i18n::fill(i18n::tr("{spell} is in the book already."), {{"spell", f->name}}));
                g.spells.push_back(static_cast<uint8_t>(f->id));
                return Done::line(
                    i18n::fill(i18n::tr("{spell} is written into the book."), {{"spell", among(f->name, f->hits)}}));
            } else if constexpr (std::is_same_v<C, Time>) {
                const std::string from = g.clock.label();
                Done d;
                d.events = g.wait(static_cast<uint32_t>(c.hours));
                d.lines.push_back(
                    i18n::fill(i18n::tr("Time passes: {from} → {to}."), {{"from", from}, {"to", g.clock.label()}}));
                return d;
            } else if constexpr (std::is_same_v<C, EventCheat>) {
                if (!g.script) return base::err(say("This game has no events."));
                const events::EventEngine& e = *g.script;
                if (c.number == 0 || c.number > e.events.size())
                    return base::err(i18n::fill(i18n::tr("Nothing has event {n}."), {{"n", c.number}}));
                if (e.ended) return base::err(say("The scenario is over."));
                if (e.window) return base::err(say("An event's window is open: close it first."));
                if (e.pending) return base::err(say("A question is waiting for an answer."));
                Done d;
                d.events = g.force_event(c.number);
                d.lines.push_back(i18n::fill(i18n::tr("Event {n} fired."), {{"n", c.number}}));
                return d;
            } else if constexpr (std::is_same_v<C, UnitCheat>) {
                auto f = find_unit(content, c.name);
                if (!f.ok()) return base::err(f.error());
                std::vector<formation::Slot> taken;
                for (const auto& u : g.squad) taken.push_back(u.slot);
                const auto slot = content.formation.new_unit_slot(taken);
                if (!slot || g.squad.size() >= g.max_squad()) return base::err(say("No room in the army."));
                auto member = units::Unit::create(content, f->id, *slot);
                member.level = c.level.value_or(1);
                member.heal_full(content);
                member.last_paid = g.now();
                g.squad.push_back(member);
                return Done::line(i18n::fill(i18n::tr("{unit} (level {level}) joins the army."),
                                             {{"unit", among(f->name, f->hits)}, {"level", member.level}}));
            } else if constexpr (std::is_same_v<C, Speed>) {
                g.cheats.speed = static_cast<uint32_t>(c.factor);
                return Done::line(i18n::fill(i18n::tr("The hero walks {n} times faster."), {{"n", c.factor}}));
            } else if constexpr (std::is_same_v<C, Noclip>) {
                g.cheats.noclip = c.set.value_or(!g.cheats.noclip);
                if (!g.path.empty()) g.path.resize(1);
                return Done::line(say(g.cheats.noclip ? "Noclip on: the hero walks through anything." : "Noclip off."));
            } else if constexpr (std::is_same_v<C, Peace>) {
                g.cheats.peace = c.set.value_or(!g.cheats.peace);
                return Done::line(say(g.cheats.peace ? "Peace on: enemy armies leave the hero alone." : "Peace off."));
            } else if constexpr (std::is_same_v<C, Routes>) {
                g.cheats.routes = c.set.value_or(!g.cheats.routes);
                return Done::line(say(g.cheats.routes
                                          ? "Routes on: the minimap (M) shows where the enemy armies are heading."
                                          : "Routes off."));
            } else {
                return base::err(say("Only in battle."));
            }
        },
        cheat.v);
    if (out.ok()) mark(g, cheat);
    return out;
}

}  // namespace rules::cheats
