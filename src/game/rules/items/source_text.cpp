#include "game/rules/items/source_text.hpp"

#include <array>

namespace rules::items {

using qm::data::Stat;

std::string bonus_line(std::string_view name, const Lookup& lookup) {
    return lookup("GetBonus") + " \"" + std::string(name) + "\"";
}

std::string bonus_title(std::string_view text) {
    size_t cut = text.find(" - ");
    std::string_view t = text.substr(0, cut);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

namespace {

using Values = std::array<int32_t, Stat::COUNT>;

Values values_of(const qm::data::Mods& m) {
    Values v{};
    for (const auto& [k, x] : m) v[k] = x;
    return v;
}

struct Builder {
    const Lookup& lookup;
    std::string out;

    // key may be null (no label).
    void entry(int32_t v, const char* key, std::string_view prefix, std::string_view suffix = "") {
        if (v == 0) return;
        if (key) out += lookup(key) + " ";
        if (prefix.empty() && v > 0) out += "+";
        else out += prefix;
        out += std::to_string(v);
        out += suffix;
        out += " ";
    }
    void protections(const Values& x, std::string_view prefix) {
        if (x[Stat::ProtectElemental] != 0 && x[Stat::ProtectLife] == x[Stat::ProtectDeath] &&
            x[Stat::ProtectDeath] == x[Stat::ProtectElemental]) {
            entry(x[Stat::ProtectLife], "SProtectAllMagic", prefix, "%");
        } else {
            entry(x[Stat::ProtectLife], "SProtectLife", prefix, "%");
            entry(x[Stat::ProtectElemental], "SProtectElemental", prefix, "%");
            entry(x[Stat::ProtectDeath], "SProtectDeath", prefix, "%");
        }
    }
};

}  // namespace

std::string effect_text(const qm::data::ArtefactDef& x, const Lookup& lookup) {
    Values F = values_of(x.f_mods), D = values_of(x.d_mods), P = values_of(x.p_mods);
    Builder b{lookup, {}};
    bool potion = x.type == qm::data::ArtefactType::Potion;
    bool revives = potion && F[Stat::Hits] > 999;
    if (revives) b.out = lookup("Resurrect") + " ";
    // Fixed values.
    if (!potion) b.entry(F[Stat::Hits], "SHit", "=");
    else if (!revives) b.entry(F[Stat::Hits], "SCurrentHit", "");
    b.entry(F[Stat::AttackBlow], "SAttackBlow", "=");
    b.entry(F[Stat::DefenceBlow], "SDefenceBlow", "=");
    b.entry(F[Stat::AttackShot], "SAttackShot", "=");
    b.entry(F[Stat::DefenceShot], "SDefenceShot", "=");
    b.entry(F[Stat::MagicPower], "SMagicPower", "=");
    b.protections(F, "=");
    b.entry(F[Stat::Regen], F[Stat::Regen] < 0 ? "SPoison" : "SRegen", "=", "%");
    b.entry(F[Stat::Vampirizm], "SVampirizm", "=", "%");
    b.entry(F[Stat::Initiative], "SInitiative", "=");
    b.entry(F[Stat::Manevres], "SManevres", "=");
    // Added values.
    b.entry(D[Stat::Hits], "SHit", "");
    b.entry(D[Stat::AttackBlow], "SAttackBlow", "");
    b.entry(D[Stat::AttackShot], "SAttackShot", "");
    int32_t d2 = D[Stat::DefenceBlow], d4 = D[Stat::DefenceShot], p2 = P[Stat::DefenceBlow], p4 = P[Stat::DefenceShot];
    if (d2 == d4) {
        b.entry(d2, "SPhysicalDefence", "");
        if (d2 != 0 && p2 != 0 && p2 == p4) b.entry(p2, nullptr, "", "%");
    } else {
        b.entry(d2, "SDefenceBlow", "");
        if (d2 != 0 && p2 != 0) b.entry(p2, nullptr, "", "%");
        b.entry(d4, "SDefenceShot", "");
        if (d4 != 0 && p4 != 0) b.entry(p4, nullptr, "", "%");
    }
    b.entry(D[Stat::MagicPower], "SMagicPower", "");
    b.entry(D[Stat::Initiative], "SInitiative", "");
    b.entry(D[Stat::Manevres], "SManevres", "");
    // Percentages.
    b.entry(P[Stat::Hits], "SHit", "", "%");
    b.entry(P[Stat::AttackBlow], "SAttackBlow", "", "%");
    b.entry(P[Stat::AttackShot], "SAttackShot", "", "%");
    if (p2 == p4) {
        if (d2 == 0 && d4 == 0) b.entry(p2, "SPhysicalDefence", "", "%");
    } else {
        if (d2 == 0) b.entry(p2, "SDefenceBlow", "", "%");
        if (d4 == 0) b.entry(p4, "SDefenceShot", "", "%");
    }
    b.entry(P[Stat::MagicPower], "SMagicPower", "", "%");
    b.protections(P, "");
    b.entry(P[Stat::Regen], P[Stat::Regen] < 0 ? "SPoison" : "SRegen", "", "%");
    b.entry(P[Stat::Vampirizm], "SVampirizm", "", "%");
    b.entry(P[Stat::Initiative], "SInitiative", "", "%");
    b.entry(P[Stat::Manevres], "SManevres", "", "%");
    return std::move(b.out);
}

}  // namespace rules::items
