#include "formats/qm/data/vocab.hpp"

namespace qm::data {

namespace {

constexpr std::array<std::string_view, Stat::COUNT> STAT_KEYS = {
    "Hits",     "AttackBlow",  "DefenceBlow",  "AttackShot",       "DefenceShot", "MagicPower", "Initiative",
    "Manevres", "ProtectLife", "ProtectDeath", "ProtectElemental", "Regen",       "Vampirizm",
};

}  // namespace

std::array<Stat, Stat::COUNT> Stat::all() {
    return {Hits,     AttackBlow,  DefenceBlow,  AttackShot,       DefenceShot, MagicPower, Initiative,
            Manevres, ProtectLife, ProtectDeath, ProtectElemental, Regen,       Vampirizm};
}
std::string_view Stat::key() const { return STAT_KEYS[v_]; }

std::optional<Nature> Nature::parse(std::string_view text) {
    // Normal and People are not names a table may give.
    if (text == "Normal" || text == "People") return std::nullopt;
    return parse_name<Nature>(detail::NATURE_NAMES, text);
}

std::optional<MagicKind> MagicKind::parse(std::string_view text) {
    return parse_name<MagicKind>(detail::MAGIC_KIND_NAMES, text);
}

std::optional<MagicDirection> MagicDirection::parse(std::string_view text) {
    return parse_name<MagicDirection>(detail::MAGIC_DIRECTION_NAMES, text);
}

std::optional<SpellTarget> SpellTarget::parse(std::string_view text) {
    return parse_name<SpellTarget>(detail::SPELL_TARGET_NAMES, text);
}

}  // namespace qm::data
