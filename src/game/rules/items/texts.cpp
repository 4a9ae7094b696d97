#include "game/rules/items/texts.hpp"

#include <array>

#include "game/rules/content/content.hpp"
#include "game/rules/items/equip.hpp"

namespace rules::items {

namespace {

constexpr std::array<std::string_view, 13> STAT_LABELS = {
    "hits",    "attack",     "defence",     "shot",        "shot defence", "magic",       "initiative",
    "actions", "life prot.", "death prot.", "elem. prot.", "regen %",      "vampirism %",
};

constexpr std::array<std::string_view, qm::data::Bonus::KNOWN_COUNT> BONUS_NAMES = {
    "Long weapon",
    "Fast attack",
    "Piercing blow",
    "Healer",
    "Expert trader",
    "Death's curse",
    "Wrath of God",
    "Anger of God",
    "Invulnerable",
    "Dark gift",
    "Dark art",
    "Evasive",
    "Ghost",
    "Barrage",
    "Garrison",
    "Quartermaster",
    "Poisoned weapon",
    "Undead",
    "Fast undead",
    "Counterblow",
    "Flank strike",
    "Hunger",
    "Berserk",
    "Exhausting magic",
    "Withering magic",
    "Poisonous body",
    "Last strike",
    "Spellcaster",
    "Sweeping blow",
    "Entrenchment",
    "Dominance",
    "Strong poison",
    "Concentration",
    "Potent magic",
    "Stunning blow",
    "First shot",
    "Bastion",
    "Flying",
    "Bleeding wounds",
    "Preventive strike",
    "Strength in numbers",
    "Armour breaker",
    "Festering wounds",
    "Swift assault",
    "Poisoned piercing",
    "Hold the line",
    "Neutralising blow",
    "Killing strike",
    "Bloodthirst",
    "Assault",
    "Lasting gift",
    "Gift of fate",
};

std::string signed_text(int32_t v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

std::string stat_label(uint8_t stat) {
    return stat < STAT_LABELS.size() ? words::tr(STAT_LABELS[stat]) : std::string();
}

}  // namespace

std::string bonus_name(const qm::data::Bonus& b) {
    if (b.kind() == qm::data::Bonus::Other) return std::string(b.token());
    return words::tr(BONUS_NAMES[b.kind()]);
}

std::string describe_with(const content::Content& c, uint32_t id, const Namer& namer) {
    const auto& it = c.item(id);
    std::string out = kind_name(it.type);
    auto part = [&](const std::string& p) { out += ", " + p; };
    for (const auto& [k, v] : it.f_mods) {
        if (k == qm::data::Stat::Hits && it.type == qm::data::ArtefactType::Potion) {
            std::string n = std::to_string(v);
            part(words::fill(words::tr("heals {v}"), {{"v", n}}));
        } else {
            part(stat_label(k) + " = " + std::to_string(v));
        }
    }
    for (const auto& [k, v] : it.d_mods) part(stat_label(k) + " " + signed_text(v));
    for (const auto& [k, v] : it.p_mods) part(stat_label(k) + " " + signed_text(v) + "%");
    if (it.bonus) part(namer(*it.bonus));
    return out;
}

std::optional<words::Match> filter_match(const content::Content& c, uint32_t id, std::string_view query,
                                         const Namer& namer) {
    const auto& it = c.item(id);
    std::string line = describe_with(c, id, namer);
    std::string_view further[] = {line, it.descript};
    return words::matches(query, it.name, further);
}

}  // namespace rules::items
