#include "game/rules/spell_hint/spell_hint.hpp"

#include <cstdlib>

namespace rules::spell_hint {

using qm::data::Mods;
using qm::data::Stat;

namespace {

int32_t of(const Mods& m, Stat s) {
    for (const auto& [stat, v] : m)
        if (stat == s) return v;
    return 0;
}

void entry(std::vector<EffectEntry>& out, const Lookup& lookup, int32_t v, std::string_view key,
           std::string_view suffix) {
    if (v == 0) return;
    std::string text = lookup(key);
    text += ' ';
    if (v > 0) text += '+';
    text += std::to_string(v);
    text += suffix;
    out.push_back({std::move(text), v > 0});
}

void table(std::vector<EffectEntry>& out, const Lookup& lookup, const Mods& m, bool percent) {
    const std::string_view sfx = percent ? "%" : "";
    auto add = [&](Stat s, std::string_view key) { entry(out, lookup, of(m, s), key, sfx); };
    add(Stat::Hits, "SHit");
    if (of(m, Stat::AttackBlow) == of(m, Stat::AttackShot)) {
        add(Stat::AttackBlow, "SPhysicalAttack");
    } else {
        add(Stat::AttackBlow, "SAttackBlow");
        add(Stat::AttackShot, "SAttackShot");
    }
    if (of(m, Stat::DefenceBlow) == of(m, Stat::DefenceShot)) {
        add(Stat::DefenceBlow, "SPhysicalDefence");
    } else {
        add(Stat::DefenceBlow, "SDefenceBlow");
        add(Stat::DefenceShot, "SDefenceShot");
    }
    add(Stat::MagicPower, "SMagicPower");
    if (percent) {
        const int32_t life = of(m, Stat::ProtectLife), death = of(m, Stat::ProtectDeath),
                      elem = of(m, Stat::ProtectElemental);
        if (elem != 0 && life == death && death == elem) {
            add(Stat::ProtectElemental, "SProtectAllMagic");
        } else {
            add(Stat::ProtectLife, "SProtectLife");
            add(Stat::ProtectElemental, "SProtectElemental");
            add(Stat::ProtectDeath, "SProtectDeath");
        }
        add(Stat::Regen, of(m, Stat::Regen) >= 0 ? "SRegen" : "SPoison");
        add(Stat::Vampirizm, "SVampirizm");
    }
    add(Stat::Initiative, "SInitiative");
    add(Stat::Manevres, "SManevres");
}

}  // namespace

std::vector<EffectEntry> effect_entries(const qm::data::SpellDef& spell, const Lookup& lookup) {
    std::vector<EffectEntry> out;
    if (spell.delta_fixed_hits) {
        const int32_t v = *spell.delta_fixed_hits;
        entry(out, lookup, v, v >= 0 ? "CureHit" : "CurseHit", "");
    }
    if (spell.delta_percent_hits) {
        const int32_t v = *spell.delta_percent_hits;
        entry(out, lookup, v, v >= 0 ? "CureHit" : "CurseHit", "%");
    }
    table(out, lookup, spell.d_mods, false);
    table(out, lookup, spell.p_mods, true);
    if (spell.life_lose && *spell.life_lose != 0) {
        const int64_t v = *spell.life_lose;
        std::string text = lookup("LeaderMaxLife");
        text += v > 0 ? " +" : " \u2212";
        text += std::to_string(std::llabs(v));
        text += '%';
        out.push_back({std::move(text), v > 0});
    }
    return out;
}

std::optional<std::string> life_lost_line(const qm::data::SpellDef& spell, int32_t amount, const Lookup& lookup) {
    if (amount <= 0 || !spell.life_lose || *spell.life_lose == 0) return std::nullopt;
    return lookup("LifeLost") + ": " + std::to_string(amount) + " %";
}

std::string duration_words(uint64_t minutes, const Lookup& lookup) {
    if (minutes < 60) return lookup("cLessAtHour");
    const uint64_t days = (minutes / 1440) % 30;
    const uint64_t hours = (minutes / 60) % 24;
    std::string out;
    if (days != 0) out = std::to_string(days) + " " + lookup("cDay");
    if (hours != 0) {
        if (!out.empty()) out += ", ";
        out += std::to_string(hours) + " " + lookup("cHour");
    }
    return out;
}

std::string time_left_line(uint64_t minutes, const Lookup& lookup) {
    std::string out = lookup("RemainedTimeOfEffect");
    out += ' ';
    out += minutes > 39999 ? lookup("RemainedTimeOfEffectAll") : duration_words(minutes, lookup);
    return out;
}

}  // namespace rules::spell_hint
