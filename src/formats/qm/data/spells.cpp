#include "formats/qm/data/spells.hpp"

#include <algorithm>

#include "formats/qm/data/pieces.hpp"
#include "formats/qm/data/rows.hpp"

namespace qm::data {

namespace {

constexpr KeyList SPELL_KEYS(
    {
        "Icon1",    "Icon2",   "Icon3",          "ColorC1",          "ColorC2",    "ColorC3", "Effect1",
        "Effect2",  "Effect3", "Name",           "CostGold",         "CostMana",   "Type",    "TimeWork",
        "TimeCast", "Target",  "DeltaFixedHits", "DeltaPercentHits", "p-LifeLose",
    },
    "dp");

constexpr FieldKey ICON[] = {SPELL_KEYS["Icon1"], SPELL_KEYS["Icon2"], SPELL_KEYS["Icon3"]};
constexpr FieldKey COLOR[] = {SPELL_KEYS["ColorC1"], SPELL_KEYS["ColorC2"], SPELL_KEYS["ColorC3"]};
constexpr FieldKey EFFECT[] = {SPELL_KEYS["Effect1"], SPELL_KEYS["Effect2"], SPELL_KEYS["Effect3"]};

// "name, n1, ..., n7": exactly seven numbers, an empty piece counting as 0.
// Read into e; false when the value is not an effect.
bool parse_effect(std::string_view value, SpellEffect& e) {
    const char* const begin = value.data();
    const char* const end = begin + value.size();
    const char* comma = begin + text::ini::comma_at(value, 0);
    e.name = trim(std::string_view(begin, static_cast<size_t>(comma - begin)));
    // Numbers gather in a local, which the text's bytes cannot alias.
    std::array<int32_t, 7> numbers{};
    size_t count = 0;
    while (comma != end) {
        // The usual piece, a number with plain spaces around, is cut in one
        // pass; any other is cut and trimmed the long way.
        const char* at = comma + 1;
        while (at != end && *at == ' ') ++at;
        const char* const from = at;
        if (at != end && (*at == '+' || *at == '-')) ++at;
        while (at != end && static_cast<unsigned char>(*at - '0') <= 9) ++at;
        std::string_view piece(from, static_cast<size_t>(at - from));
        while (at != end && *at == ' ') ++at;
        if (at != end && *at != ',') {
            const size_t after = text::ini::comma_at(value, static_cast<size_t>(at - begin));
            piece = trim(std::string_view(comma + 1, static_cast<size_t>(begin + after - comma - 1)));
            at = begin + after;
        }
        comma = at;
        int32_t number = 0;
        if (!piece.empty()) {
            auto v = strict_i32(piece);
            if (!v) return false;
            number = *v;
        }
        if (count == numbers.size()) return false;
        numbers[count++] = number;
    }
    e.numbers = numbers;
    return count == numbers.size();
}

void read_spell(const Fields& f, SpellDef& d, RowText::Pool& texts, std::vector<std::string>& warnings) {
    for (size_t k = 0; k < 3; ++k) {
        if (const std::string_view* v = f.entry(ICON[k]); v && !v->empty()) d.icons[k].icon.emplace(*v);
        if (const std::string_view* v = f.entry(COLOR[k]); v && !v->empty()) {
            const auto rgb = text::ini::fields_of<3>(*v);
            d.icons[k].color = std::array<int32_t, 3>{text::ini::loose_int(rgb[0]), text::ini::loose_int(rgb[1]),
                                                      text::ini::loose_int(rgb[2])};
        }
        if (const std::string_view* v = f.entry(EFFECT[k]); v && !v->empty()) {
            if (!parse_effect(*v, d.effects[k].emplace())) {
                d.effects[k].reset();
                f.warn(EFFECT[k].text, *v, "not an effect, ignored");
            }
        }
    }
    d.name = f.text(SPELL_KEYS["Name"], texts);
    d.cost_gold = f.integer(SPELL_KEYS["CostGold"]);
    d.cost_mana = f.integer(SPELL_KEYS["CostMana"]);
    if (const std::string_view* v = f.entry(SPELL_KEYS["Type"]); v && !v->empty()) {
        d.type = *v == "Life"    ? MagicKind::LifeMagic
                 : *v == "Death" ? MagicKind::DeathMagic
                                 : MagicKind::ElementalMagic;
    }
    d.time_work = f.opt_int(SPELL_KEYS["TimeWork"]);
    d.time_cast = f.opt_int(SPELL_KEYS["TimeCast"]);
    if (const std::string_view* v = f.entry(SPELL_KEYS["Target"]))
        d.target = SpellTarget::parse(*v).value_or(SpellTarget::Hero);
    d.delta_fixed_hits = f.opt_int(SPELL_KEYS["DeltaFixedHits"]);
    d.delta_percent_hits = f.opt_int(SPELL_KEYS["DeltaPercentHits"]);
    f.mods("d-", d.d_mods);
    f.mods("p-", d.p_mods);
    d.life_lose = f.opt_int(SPELL_KEYS["p-LifeLose"]);
    f.extra(d.extra);
    f.finish(warnings);
}

bool is_spell(const Fields& f) {
    return f.has_value(SPELL_KEYS["Name"]) && f.has_value(SPELL_KEYS["Type"]) && f.has_value(SPELL_KEYS["CostGold"]);
}

}  // namespace

Loaded<std::vector<SpellDef>> parse_spells(const text::ini::Ini& ini) {
    Loaded<std::vector<SpellDef>> out;
    reserve_rows(out.value, ini.sections.size());
    Fields::SlotCache cache(SPELL_KEYS);
    // Names only: the rest of a spell's texts are short or extra.
    RowText::Pool texts(std::clamp<size_t>(ini.sections.size() * 32, 256, 64 << 10));
    for (size_t i = 0; i < ini.sections.size(); ++i) {
        // Positions past the 32-bit range cannot be ids; stop there.
        if (i >= static_cast<size_t>(INT32_MAX)) break;
        const Fields f(ini.sections[i], cache);
        if (!is_spell(f)) continue;
        SpellDef& d = out.value.emplace_back();
        d.id = static_cast<int32_t>(i + 1);
        read_spell(f, d, texts, out.warnings);
    }
    out.value.shrink_to_fit();
    return out;
}

}  // namespace qm::data
