// The unit card's texts: stat lines with their colours, the caster's lines,
// traits and bonus names. Labels come from the source game's texts while
// Russian is in force and fall back to the translated English text.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/i18n/i18n.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/items/source_text.hpp"
#include "game/rules/items/texts.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/controls/unit_sheet/bonus_labels.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"

namespace ui::unit_sheet {

namespace {

using qm::data::Stat;
using rules::units::Stats;

// The label of a stat key: the install's text in Russian, else English.
std::string label(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian && !key.empty())
        if (auto t = game_texts::ui_text("Skills", key)) return *t;
    return std::string(i18n::tr(english));
}

std::string percent(int64_t v) { return std::to_string(v) + "%"; }
std::string signed_text(int64_t v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

shell::Color standard(int64_t v, int64_t level, int64_t base) {
    if (v < level || v < base) return LOWERED;
    if (v > level) return RAISED;
    return CREAM;
}

struct Values {
    const Stats& shown;
    const Stats& base;
    const Stats& level;
    int64_t v(Stat s) const { return shown[s]; }
    int64_t b(Stat s) const { return base[s]; }
    int64_t l(Stat s) const { return level[s]; }
    bool zero(Stat s) const { return v(s) == 0 && b(s) == 0; }
    shell::Color colour(Stat s) const { return standard(v(s), l(s), b(s)); }
};

std::string_view school_name(uint8_t school) {
    if (school == 0) return i18n::tr("Life");
    if (school == 2) return i18n::tr("Death");
    return i18n::tr("Elemental");
}

void defence_line(std::vector<StatLine>& out, const Values& x, const Sheet& s, Stat stat, int64_t extra,
                  std::string_view key, std::string_view english) {
    const int64_t bonus = int64_t(s.defence_bonus) + extra;
    const int64_t own = std::max<int64_t>(x.v(stat) - s.defence_bonus, 0);
    const int64_t level = x.l(stat);
    if (bonus > 0 && own + bonus > 0) {
        shell::Color c = LOWERED;
        if (own >= std::max<int64_t>(level, 0) && own >= std::max<int64_t>(x.b(stat) - s.defence_bonus, 0))
            c = own > std::max<int64_t>(level, 0) ? RAISED : CREAM;
        out.push_back({label(key, english), std::to_string(own) + " + " + std::to_string(bonus), c});
        return;
    }
    if (x.v(stat) <= 0 && x.b(stat) <= 0) return;
    const int64_t v = std::max<int64_t>(x.v(stat), 0);
    shell::Color c = LOWERED;
    if (v >= level && v >= x.b(stat)) c = v > level ? RAISED : CREAM;
    out.push_back({label(key, english), std::to_string(v), c});
}

}  // namespace

uint8_t card_class(std::optional<rules::content::HeroClass> c) { return c ? uint8_t(*c) : 3; }

void buff_lines(std::vector<StatLine>& list, const rules::battle::Buff& e, bool bless) {
    if (e.attack != 0 || e.defence != 0)
        list.push_back(
            {bless ? label("Bless_Atk_Def", "Adds to attack/defence") : label("Curse_Atk_Def", "Lowers attack/defence"),
             signed_text(e.attack) + "/" + signed_text(e.defence), CREAM});
    if (e.initiative != 0)
        list.push_back({bless ? label("BlessIni", "Adds to initiative") : label("CurseIni", "Lowers initiative"),
                        signed_text(e.initiative), CREAM});
    if (e.actions != 0)
        list.push_back({bless ? label("BlessMov", "Hastens (+ actions)") : label("CurseMov", "Slows (- actions)"),
                        signed_text(e.actions), CREAM});
}

std::vector<StatLine> stat_lines(const rules::content::Content& content, const Sheet& s) {
    const Stats level = content.try_unit(s.unit) ? Stats::of_level(content, s.unit, int32_t(s.level)) : s.base;
    const Values x{s.stats, s.base, level};
    std::vector<StatLine> out;

    // 1. Hits.
    const int64_t max = s.stats.max_hp();
    if (s.hp < max) out.push_back({label("SHit", "Hits"), std::to_string(std::max<int64_t>(s.hp, 0)), LOWERED});
    else out.push_back({label("SHit", "Hits"), std::to_string(max), x.colour(Stat::Hits)});
    // 2 to 5.
    if (!x.zero(Stat::AttackBlow))
        out.push_back(
            {label("SAttackBlow", "Melee attack"), std::to_string(x.v(Stat::AttackBlow)), x.colour(Stat::AttackBlow)});
    defence_line(out, x, s, Stat::DefenceBlow, 0, "SDefenceBlow", "Melee defence");
    if (!x.zero(Stat::AttackShot))
        out.push_back(
            {label("SAttackShot", "Ranged attack"), std::to_string(x.v(Stat::AttackShot)), x.colour(Stat::AttackShot)});
    defence_line(out, x, s, Stat::DefenceShot, s.second_row ? content.options.row2_def : 0, "SDefenceShot",
                 "Ranged defence");

    // 6 to 9: casters.
    if (s.stats.is_mage() || s.base.is_mage()) {
        const uint8_t school = s.stats.is_mage() ? s.stats.school : s.base.school;
        const uint8_t dir = s.stats.is_mage() ? s.stats.direction : s.base.direction;
        const int64_t lp = level[Stat::MagicPower];
        const shell::Color pc = s.power < lp ? LOWERED : s.power > lp ? RAISED : CREAM;
        const uint8_t as_school = school == 3 ? 1 : school;
        if (dir != 2) {
            std::string strike = label("StrikeHit", "Magic strike (- hits)");
            strike = strike.substr(0, strike.find('('));
            while (!strike.empty() && strike.back() == ' ') strike.pop_back();
            strike += " (" + std::string(school_name(as_school)) + ")";
            out.push_back({strike, "-" + std::to_string(s.power), pc});
            buff_lines(out, rules::battle::curse_effect(content.options, as_school, s.power), false);
        }
        if (dir != 1) {
            const int64_t heal = as_school == 0 ? s.power : as_school == 1 ? s.power / 2 : 0;
            if (heal > 0) out.push_back({label("CureHit", "Heals (+ hits)"), "+" + std::to_string(heal), pc});
            buff_lines(out, rules::battle::bless_effect(content.options, as_school, s.power), true);
        }
    }

    // 10 to 13: protections.
    const int64_t life = x.v(Stat::ProtectLife), death = x.v(Stat::ProtectDeath), elem = x.v(Stat::ProtectElemental);
    if (life == death && death == elem && life > 0) {
        shell::Color c = CREAM;
        for (Stat st : {Stat::ProtectLife, Stat::ProtectElemental, Stat::ProtectDeath}) {
            if (x.v(st) < x.l(st) || x.v(st) < x.b(st)) {
                c = LOWERED;
                break;
            }
            if (x.v(st) > x.l(st)) {
                c = RAISED;
                break;
            }
        }
        out.push_back({label("SProtectAllMagic", "Immunity to magic"), percent(life), c});
    } else {
        for (auto [st, key, english] :
             {std::tuple{Stat::ProtectLife, "SProtectLife", "Life magic protection"},
              std::tuple{Stat::ProtectElemental, "SProtectElemental", "Elemental magic protection"},
              std::tuple{Stat::ProtectDeath, "SProtectDeath", "Death magic protection"}})
            if (!x.zero(st)) out.push_back({label(key, english), percent(x.v(st)), x.colour(st)});
    }
    // 14 to 16.
    if (!x.zero(Stat::Regen)) {
        const bool poison = x.v(Stat::Regen) < 0;
        out.push_back({poison ? label("SPoison", "Poison") : label("SRegen", "Regeneration"), percent(x.v(Stat::Regen)),
                       x.colour(Stat::Regen)});
    }
    if (s.bleeding != 0) out.push_back({label("SBleed", "Bleeding"), percent(s.bleeding), CREAM});
    if (!x.zero(Stat::Vampirizm)) {
        const int64_t v = x.v(Stat::Vampirizm);
        out.push_back({v < 0 ? std::string(i18n::tr("Blood loss")) : label("SVampirizm", "Vampirism"),
                       percent(std::llabs(v)), x.colour(Stat::Vampirizm)});
    }
    // 17 to 19.
    if (x.v(Stat::Initiative) > 0 || x.b(Stat::Initiative) > 0) {
        const int64_t v = std::max<int64_t>(x.v(Stat::Initiative), 0), l = x.l(Stat::Initiative);
        shell::Color c = LOWERED;
        if (v >= x.b(Stat::Initiative) && v >= l) c = v > l ? RAISED : CREAM;
        out.push_back({label("SInitiative", "Initiative"), std::to_string(v), c});
    }
    if (!x.zero(Stat::Manevres))
        out.push_back({label("SManevres", "Actions"), std::to_string(x.v(Stat::Manevres)), x.colour(Stat::Manevres)});
    if (s.wage > 0) out.push_back({label("DailyPayment", "Daily wage"), std::to_string(s.wage), WAGE});
    return out;
}

Trait state_trait(uint8_t state) {
    struct Row {
        const char* icon;
        const char* key;
        const char* english;
        shell::Color color;
    };
    static const Row ROWS[4] = {
        {"Bonus-Ressurrect", "Hint3", "A dead unit can be raised only in a church or a town!", LOWERED},
        {"Bonus-NoPayment", "", "", LOWERED},
        {"Bonus-2Row", "Hint1", "In the second row the unit gets a bonus to its ranged defence!", RAISED},
        {"Bonus-InCastle", "Hint2", "In its own building the unit gets a bonus to all defences!", RAISED},
    };
    const Row& r = ROWS[(state > 3 ? uint8_t(3) : state)];
    std::string text;
    if (*r.key)
        if (auto t = game_texts::ui_text("Army", r.key)) text = *t;
    if (text.empty() && *r.english) text = i18n::tr(r.english);
    return {r.icon, text, r.color};
}

std::vector<Trait> traits_of(const Sheet& s) {
    std::vector<Trait> out;
    if (s.hero_class <= 2) {
        const std::string n = std::to_string(s.hero_class + 1);
        static const char* const ENGLISH[3] = {
            "The army of this hero takes 10% less damage from enemy attacks (magic excepted).",
            "The Archmage casts spells twice as fast for 50% less mana, but his army gets no bonuses.",
            "The army of this hero travels 20% faster, and the wounded heal 20% of their hits every day."};
        auto t = game_texts::ui_text("NewHero", "Bonus" + n);
        out.push_back({"HeroBonus" + n, t ? *t : std::string(i18n::tr(ENGLISH[s.hero_class])), HERO_TRAIT});
    }
    for (unit_sheet::BonusLabel& b : unit_sheet::bonus_labels(s.base.abilities))
        out.push_back({std::move(b.icon), std::move(b.text), BONUS_TRAIT});
    if (s.hp <= 0) {
        out.push_back(state_trait(0));
    } else if (s.unpaid) {
        out.push_back(state_trait(1));
    } else {
        if (s.second_row) out.push_back(state_trait(2));
        if (s.defence_bonus > 0) out.push_back(state_trait(3));
    }
    return out;
}

std::string bonus_title(const qm::data::Bonus& b) {
    static const auto KNOWN = qm::data::Bonus::known();
    for (size_t i = 0; i < KNOWN.size(); ++i)
        if (KNOWN[i] == b) {
            if (auto t = game_texts::ui_text("Army", "Bonus" + std::to_string(i + 1))) {
                std::string title = rules::items::bonus_title(*t);
                if (!title.empty()) return title;
            }
            break;
        }
    return rules::items::bonus_name(b);
}

std::string bonus_english(const qm::data::Bonus& b) {
    static const char* const DESCRIPTIONS[21] = {
        "Long weapon: triple melee defence on the first turn of a battle",
        "Fast attack: +1 action on the first turn of a battle",
        "Piercing blow: ignores the enemy's defence (not a building's)",
        "Healer: the army heals 15% of its wounds every day",
        "Expert trader: +50% when selling, -30% when buying",
        "Death's curse: whoever kills this unit dies too",
        "Wrath of God: +10 damage past any defence",
        "Anger of God: +20 damage past any defence",
        "Invulnerable: loses only 1 hit per blow",
        "Dark gift: ignores armour and absorbs 30% of a blow",
        "Dark art: ignores armour, absorbs 30%, +1 action on the first turn",
        "Evasive: only 70% of physical damage gets through",
        "Ghost: immune to weapons; its killer dies",
        "Barrage: always acts first and ignores defence",
        "Garrison: double strength inside a castle or fort",
        "Quartermaster: the army's wages are 30% lower",
        "Poisoned weapon: the target loses 15% of its life each turn",
        "Undead: arrows do 70% less damage",
        "Fast undead: arrows do 70% less, +1 action on the first turn",
        "Counterblow: strikes back when struck",
        "Flank strike: double attack through an empty cell",
    };
    static const auto KNOWN = qm::data::Bonus::known();
    for (size_t i = 0; i < 21; ++i)
        if (KNOWN[i] == b) return std::string(i18n::tr(DESCRIPTIONS[i]));
    return rules::items::bonus_name(b);
}

}  // namespace ui::unit_sheet
