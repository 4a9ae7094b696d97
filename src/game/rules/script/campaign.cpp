// Campaigns: the record a won map hands to the next one, and starting or
// restarting a campaign map with it.
#include <algorithm>

#include "core/diag/log.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/text/text.hpp"
#include "game/rules/chronicle/text.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/next_map.hpp"

namespace rules::script {

namespace {

std::string_view trim(std::string_view s) {
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

content::HeroClass class_of(uint8_t archetype) {
    if (archetype == 2) return content::HeroClass::Archmage;
    if (archetype == 3) return content::HeroClass::Ranger;
    return content::HeroClass::Knight;
}

void empty_spell_slots(units::Unit& u) { u.spells = {}; }

}  // namespace

std::string branch_name(std::string_view text, int16_t a, int16_t b) {
    const std::string_view t = trim(text);
    size_t d1 = 0;
    while (d1 < t.size() && digit(t[d1])) ++d1;
    std::string out = std::to_string(a) + "-" + std::to_string(b);
    if (d1 > 0 && d1 < t.size() && t[d1] == '-') {
        size_t d2 = d1 + 1;
        while (d2 < t.size() && digit(t[d2])) ++d2;
        if (d2 > d1 + 1) out += t.substr(d2);
    }
    return out;
}

bool bare_map_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

}  // namespace rules::script

namespace rules::playthrough {

std::optional<script::NextMap> Game::next_map() const {
    if (!script || !script->ended || !std::holds_alternative<events::Victory>(*script->ended)) return std::nullopt;
    std::string name;
    if (script->branch)
        name = script::branch_name(script->next_map_file, script->branch->first, script->branch->second);
    else name = std::string(script::trim(script->next_map_file));
    if (name.empty()) return std::nullopt;
    if (!script::bare_map_name(name)) {
        diag::log("campaign: the next map \"" + name + "\" is not a bare map name; no next map");
        return std::nullopt;
    }
    script::NextMap r;
    r.experimental = experimental;
    r.name = std::move(name);
    r.branch = script->branch;
    r.gold = gold;
    r.mana = mana;
    r.fame = true;
    if (!squad.empty()) {
        r.hero = squad[0];
        script::empty_spell_slots(r.hero);
        std::vector<units::Unit> army(squad.begin() + 1, squad.end());
        for (auto& u : army) script::empty_spell_slots(u);
        r.army = std::move(army);
    }
    r.spells = spells;
    r.hero_items = true;
    r.inventory = pack;
    r.flags = qm::text::decode(script->flags);
    r.hero_class = script::class_of(archetype);
    r.hero_name = hero_name_set;
    r.figure = hero_figure;
    r.journal = journal;
    r.chronicle = chronicle::with_texts(chronicle_view());
    return r;
}

Game Game::from_campaign(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s,
                         const script::NextMap& record) {
    auto c = std::make_shared<const content::Content>(content->with_experimental(record.experimental));
    Game g = unstarted(std::move(c), s, static_cast<uint8_t>(record.hero_class));
    g.apply_carry_over(record, s.texts[0]);
    g.carried = record;
    for (Event& e : g.run_script()) g.pending.push_back(std::move(e));
    return g;
}

void Game::apply_carry_over(const script::NextMap& r, std::string_view map_title) {
    experimental = r.experimental;
    content = std::make_shared<const content::Content>(content->with_experimental(experimental));
    const content::Content& c = *content;
    std::array<uint8_t, 7> carry{1, 1, 1, 1, 1, 1, 1};
    if (script) {
        carry = script->carry;
        script->set_flag_string(r.flags);
    }
    if (r.hero_name) hero_name_set = r.hero_name;
    hero_figure = r.figure;
    journal = r.journal;
    ++journal.chapter;
    journal.name_chapter(map_title);
    chronicle = r.chronicle;
    chronicle.start(std::string(map_title), now());
    const bool army_carried = carry[6] != 0 && r.army.has_value();
    if (!squad.empty()) {
        units::Unit hero = r.hero;
        if (!c.try_unit(hero.def)) hero.def = squad[0].def;
        if (!army_carried) hero.slot = squad[0].slot;
        squad[0] = std::move(hero);
    }
    if (carry[0] && r.gold) gold = *r.gold;
    if (carry[1] && r.mana) mana = *r.mana;
    if (carry[3] && r.spells) {
        spells = *r.spells;
    } else if (!squad.empty()) {
        squad[0].level = 1;
        squad[0].xp = 0;
    }
    if (!(r.hero_items && carry[4]) && !squad.empty()) squad[0].items = {};
    if (carry[5] && r.inventory) pack = *r.inventory;
    if (army_carried && !squad.empty()) {
        squad.resize(1);
        for (const units::Unit& u : *r.army) {
            if (u.hp <= 0) continue;
            units::Unit m = u;
            m.unpaid = false;
            m.last_paid = now();
            squad.push_back(std::move(m));
        }
    }
    if (!squad.empty()) squad[0].hp = std::min(squad[0].hp, squad[0].max_hp(c));
    for (size_t i = 1; i < squad.size(); ++i) auto_promote_unit(i);
}

Game Game::restart(std::shared_ptr<const content::Content> content_in, const qm::qmm::Scenario& s) const {
    auto c = std::make_shared<const content::Content>(content_in->with_experimental(experimental));
    Game g;
    if (carried) {
        g = from_campaign(std::move(c), s, *carried);
    } else {
        const uint8_t hero_class = archetype == 2 ? 1 : archetype == 3 ? 2 : 0;
        g = from_scenario(std::move(c), s, hero_class);
        g.hero_name_set = hero_name_set;
    }
    g.origin = origin;
    g.campaign = campaign;
    g.map_bytes = map_bytes;
    return g;
}

}  // namespace rules::playthrough
