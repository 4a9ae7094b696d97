#include "formats/qm/data/vocab.hpp"

#include <ostream>

#include "formats/qm/data/mods.hpp"

namespace qm::data {

namespace {

constexpr std::array<std::string_view, Stat::COUNT> STAT_KEYS = {
    "Hits", "AttackBlow", "DefenceBlow", "AttackShot", "DefenceShot", "MagicPower", "Initiative",
    "Manevres", "ProtectLife", "ProtectDeath", "ProtectElemental", "Regen", "Vampirizm",
};
constexpr std::array<std::string_view, 7> NATURE_NAMES = {
    "Normal", "Undead", "Elemental", "Rogue", "Animal", "Hero", "People",
};
constexpr std::array<std::string_view, 3> MAGIC_KIND_NAMES = {"LifeMagic", "ElementalMagic", "DeathMagic"};
constexpr std::array<std::string_view, 3> MAGIC_DIRECTION_NAMES = {"ToAll", "ToEnemy", "ToAlly"};
constexpr std::array<std::string_view, 3> SPELL_TARGET_NAMES = {"Hero", "Enemy", "OneEnemy"};

}  // namespace

std::array<Stat, Stat::COUNT> Stat::all() {
    return {Hits, AttackBlow, DefenceBlow, AttackShot, DefenceShot, MagicPower, Initiative,
            Manevres, ProtectLife, ProtectDeath, ProtectElemental, Regen, Vampirizm};
}
std::string_view Stat::key() const { return STAT_KEYS[v_]; }

std::optional<Nature> Nature::parse(std::string_view text) {
    // Normal and People are not names a table may give.
    if (text == "Normal" || text == "People") return std::nullopt;
    return parse_name<Nature>(NATURE_NAMES, text);
}
std::string_view Nature::name() const { return NATURE_NAMES[v_]; }

std::optional<MagicKind> MagicKind::parse(std::string_view text) { return parse_name<MagicKind>(MAGIC_KIND_NAMES, text); }
std::string_view MagicKind::name() const { return MAGIC_KIND_NAMES[v_]; }

std::optional<MagicDirection> MagicDirection::parse(std::string_view text) {
    return parse_name<MagicDirection>(MAGIC_DIRECTION_NAMES, text);
}
std::string_view MagicDirection::name() const { return MAGIC_DIRECTION_NAMES[v_]; }

std::optional<SpellTarget> SpellTarget::parse(std::string_view text) {
    return parse_name<SpellTarget>(SPELL_TARGET_NAMES, text);
}
std::string_view SpellTarget::name() const { return SPELL_TARGET_NAMES[v_]; }

std::ostream& operator<<(std::ostream& os, Stat v) { return os << v.key(); }
std::ostream& operator<<(std::ostream& os, Nature v) { return os << v.name(); }
std::ostream& operator<<(std::ostream& os, MagicKind v) { return os << v.name(); }
std::ostream& operator<<(std::ostream& os, MagicDirection v) { return os << v.name(); }
std::ostream& operator<<(std::ostream& os, SpellTarget v) { return os << v.name(); }
std::ostream& operator<<(std::ostream& os, const Mods::Slot& s) { return os << "(" << s.first << ", " << s.second << ")"; }

}  // namespace qm::data
