#include "game/rules/units/stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "game/rules/content/content.hpp"
#include "game/rules/words/words.hpp"

namespace rules::units {

using qm::data::Stat;

namespace {

std::array<int32_t, Stat::COUNT> base_values(const qm::data::UnitDef& u) {
    return {u.hits,       u.attack_blow, u.defence_blow, u.attack_shot,   u.defence_shot,      u.magic_power,
            u.initiative, u.manevres,    u.protect_life, u.protect_death, u.protect_elemental, u.regen,
            u.vampirizm};
}

bool same_bits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

// g after `steps` rounds of g + (g * inc) / -100 in 32-bit floats. The
// sequence settles on a fixed point (or a two-value cycle) long before a
// huge level runs out, and from there the remaining rounds change nothing
// but the cycle's phase.
float missing_after(float g, int32_t inc, int64_t steps) {
    float incf = static_cast<float>(inc);
    float before = g;  // two rounds back
    for (int64_t i = 0; i < steps; ++i) {
        float next = g + (g * incf) / -100.0f;
        if (same_bits(next, g)) return g;
        if (i > 0 && same_bits(next, before)) {
            // next equals the value two rounds back: a cycle of two.
            int64_t left = steps - i - 1;
            return left % 2 == 0 ? next : g;
        }
        before = g;
        g = next;
    }
    return g;
}

int32_t capped_percent(double r) {
    double v = 100.0 - r;
    if (std::isnan(v) || v >= 99.0) return 99;
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A statistic 0 to 7 grown by its per-level increment over n levels, in
// 32-bit arithmetic that wraps rather than misbehaves.
int32_t grown(int32_t value, int32_t inc, uint32_t n) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(inc) * n);
}

uint32_t levels_above_first(int32_t level) { return static_cast<uint32_t>(std::max<int64_t>(int64_t{level} - 1, 0)); }

}  // namespace

Stats Stats::of_level(const content::Content& c, uint32_t unit, int32_t level) {
    const qm::data::UnitDef& u = c.unit(unit);
    Stats s;
    s.values = base_values(u);
    if (u.bonus) s.abilities.push_back(*u.bonus);
    s.min_magic_power = u.min_magic_power;
    s.mana_drain = u.mana_drain;
    s.evasion = u.evasion.value_or(0);
    s.school = u.magic ? static_cast<uint8_t>(static_cast<qm::data::MagicKind::Value>(*u.magic)) : SCHOOL_NONE;
    s.direction = u.magic_direction
                      ? static_cast<uint8_t>(static_cast<qm::data::MagicDirection::Value>(*u.magic_direction))
                      : DIRECTION_NONE;
    s.nature = u.nature;
    if (s.school == SCHOOL_NONE) s.values[Stat::MagicPower] = 0;

    uint32_t n = levels_above_first(level);
    bool has_entry[Stat::COUNT] = {};
    for (const auto& [stat, inc] : u.d_mods) {
        size_t k = stat;
        has_entry[k] = true;
        if (k <= 7) {
            if (k == Stat::MagicPower && s.school == SCHOOL_NONE) continue;
            s.values[k] = grown(s.values[k], inc, n);
        } else {
            float g = static_cast<float>(100 - int64_t{s.values[k]});
            g = missing_after(g, inc, std::max<int64_t>(int64_t{level} - 1, 0));
            s.values[k] = capped_percent(std::nearbyint(static_cast<double>(g)));
        }
    }
    for (size_t k = 8; k < Stat::COUNT; ++k)
        if (!has_entry[k]) s.values[k] = std::min(99, s.values[k]);
    return s;
}

int32_t Stats::hits_of_level(const content::Content& c, uint32_t unit, int32_t level) {
    const qm::data::UnitDef& u = c.unit(unit);
    const auto inc = u.d_mods.find(Stat::Hits);
    return inc == u.d_mods.end() ? u.hits : grown(u.hits, inc->second, levels_above_first(level));
}

bool Stats::has(const qm::data::Bonus& b) const {
    for (const auto& a : abilities)
        if (a == b) return true;
    return false;
}

std::string Stats::role() const {
    std::string out;
    auto add = [&](const char* w) {
        if (!out.empty()) out += ", ";
        out += words::tr(w);
    };
    if (is_warrior()) add("warrior");
    if (is_shooter()) add("shooter");
    if (is_mage()) add("mage");
    if (out.empty()) out = words::tr("civilian");
    return out;
}

}  // namespace rules::units
