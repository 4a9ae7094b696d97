// The interface labels of the source game's effect, time and bonus keys.
#include <utility>

#include "core/i18n/i18n.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/spell_badges/spell_badges.hpp"

namespace ui::spell_badges {

namespace {

// "cMounth" is the source game's own spelling of the key.
constexpr std::pair<std::string_view, std::string_view> LABELS[] = {
    {"SHit", "Hits"},
    {"cDay", "day"},
    {"cHour", "hour"},
    {"cMounth", "month"},
    {"cLessAtHour", "less than an hour"},
    {"SRegen", "Regeneration"},
    {"CureHit", "Heals (+ hits)"},
    {"SPoison", "Poison (- hits)"},
    {"CurseHit", "Lowers hits (- hits)"},
    {"LifeLost", "Drains life"},
    {"GetBonus", "Gives the bonus"},
    {"SManevres", "Actions"},
    {"Resurrect", "Raises from the dead"},
    {"NotForUse", "dark forces only"},
    {"SVampirizm", "Vampirism"},
    {"SAttackBlow", "Melee attack"},
    {"SAttackShot", "Ranged attack"},
    {"SMagicPower", "Magic power"},
    {"SInitiative", "Initiative"},
    {"SCurrentHit", "Current hits"},
    {"SDefenceBlow", "Melee defence"},
    {"SDefenceShot", "Ranged defence"},
    {"SProtectLife", "Life magic protection"},
    {"SProtectDeath", "Death magic protection"},
    {"SProtectElemental", "Elemental magic protection"},
    {"SProtectAllMagic", "Magic immunity"},
    {"SPhysicalAttack", "Physical attack"},
    {"SPhysicalDefence", "Physical defence"},
    {"LeaderMaxLife", "Leader's max life"},
    {"OnlyForMages", "mages only"},
    {"OnlyForBowmans", "archers only"},
    {"OnlyForWarriors", "warriors only"},
    {"OnlyForLifeMages", "life mages only"},
    {"OnlyForDeathMages", "death mages only"},
    {"OnlyForElementalMages", "elemental mages only"},
    {"RemainedTimeOfEffect", "Time left:"},
    {"RemainedTimeOfEffectAll", "Unknown"},
};

}  // namespace

std::string label(std::string_view key) {
    for (const auto& [k, english] : LABELS) {
        if (k != key) continue;
        if (i18n::lang() == i18n::Lang::Russian)
            if (auto t = game_texts::ui_text(key.starts_with("c") ? "Time" : "Skills", key)) return *t;
        return std::string(i18n::tr(english));
    }
    return "?";
}

}  // namespace ui::spell_badges
