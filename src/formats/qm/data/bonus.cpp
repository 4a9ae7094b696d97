#include "formats/qm/data/bonus.hpp"

#include <ostream>
#include <utility>

namespace qm::data {

namespace {

// The tables list the older tokens first and the later additions after.
constexpr std::array<std::string_view, 21> FIRST = {
    "SpearDefense", "HorseAtack",  "ArmorIgnore", "ArmyMedic",      "Merchant", "DeathCurse",  "GodAnger",
    "GodStrike",    "Unvulnerabe", "VampirsGist", "OldVampirsGist", "Evasive",  "Ghost",       "Artillery",
    "Garrison",     "AddPayment",  "Poison",      "Dead",           "FastDead", "Counterblow", "FlankStrike",
};
constexpr std::array<std::string_view, 31> LATER = {
    "Hunger",           "Berserk",    "Exhaustion",    "Drying",      "CtrPoison",    "Suicide",
    "Caster",           "Splash",     "Fortify",       "Dominate",    "PoisonS",      "Concentration",
    "Potent",           "Stun",       "FirstShot",     "Bastion",     "Flying",       "Bleed",
    "PreventiveStrike", "Flock",      "ArmorBreaker",  "NoHeal",      "FasterAttack", "PoisonArmorIgnore",
    "HoldLine",         "Neutralize", "KillingStrike", "BloodThrist", "Assault",      "EternalGift",
    "FateGift",
};
static_assert(FIRST.size() + LATER.size() == Bonus::KNOWN_COUNT);

std::string_view known_name(size_t i) { return i < FIRST.size() ? FIRST[i] : LATER[i - FIRST.size()]; }

}  // namespace

std::string_view Bonus::token() const {
    if (kind_ == Kind::Other) return other_;
    return known_name(static_cast<size_t>(kind_));
}

std::optional<Bonus> Bonus::known_token(std::string_view text) {
    for (size_t i = 0; i < KNOWN_COUNT; ++i)
        if (known_name(i) == text) return Bonus(static_cast<Kind>(i));
    return std::nullopt;
}

std::array<Bonus, Bonus::KNOWN_COUNT> Bonus::known() {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<Bonus, KNOWN_COUNT>{Bonus(static_cast<Kind>(I))...};
    }
    (std::make_index_sequence<KNOWN_COUNT>{});
}

std::ostream& operator<<(std::ostream& os, const Bonus& b) {
    if (b.kind() == Bonus::Kind::Other) return os << "Other(\"" << b.token() << "\")";
    return os << b.token();
}

}  // namespace qm::data
