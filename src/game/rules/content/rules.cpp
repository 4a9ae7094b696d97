// Content rules: start gold, experience to the next level, wages and the
// cached tactical cost of a unit type at a level.
#include <charconv>
#include <cmath>
#include <limits>

#include "game/rules/content/content.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/units/stats.hpp"

namespace rules::content {

int32_t Content::start_gold(HeroClass c) const {
    const auto* u = try_unit(static_cast<uint32_t>(c) + 1);
    if (!u) return 100;
    auto it = u->extra.find("StartGold");
    if (it == u->extra.end()) return 100;
    std::string_view v = it->second;
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    // from_chars takes a leading '-' but no '+'; "+-5" must still fail.
    if (v.empty() || (it->second[0] == '+' && v[0] == '-')) return 100;
    int32_t out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size()) return 100;
    return out;
}

namespace {

int32_t clamp_round(double x) {
    // A threshold that is no number saturates rather than reading as 0.
    if (std::isnan(x)) return std::numeric_limits<int32_t>::max();
    double r = std::nearbyint(x);  // the default rounding: halves to even
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t Content::xp_to_next(uint32_t unit_id, int32_t level) const {
    const auto& u = unit(unit_id);
    double b = static_cast<double>(u.start_expirience);
    double m = static_cast<double>(u.level_multipler) / 100.0;
    int64_t n = int64_t{level} - 1;
    // With a factor of 1 or -1 every term has the size of the first: the
    // running sums would only cost time (one step per level).
    if (m == 1.0 || m == -1.0) return clamp_round(n >= 1 && m < 0 && (n & 1) ? -b : b);
    double a_sum = 0.0, b_sum = 0.0, t = b;
    int64_t terms = std::max<int64_t>(n, 0) + 1;
    for (int64_t i = 0; i < terms; ++i) {
        if (!std::isfinite(t)) {
            // Both sums take an infinite term (no number) unless only A does.
            if (i < n) return std::numeric_limits<int32_t>::max();
            return clamp_round(a_sum + t - b_sum);
        }
        if (t == 0.0) break;  // every later term adds nothing
        a_sum += t;
        if (i < n) b_sum += t;
        t = m * t;
    }
    return clamp_round(a_sum - b_sum);
}

int32_t Content::levels_from(uint32_t unit_id, int32_t& level, int32_t& xp) const {
    int32_t gained = 0;
    const auto& u = unit(unit_id);
    while (level < std::numeric_limits<int32_t>::max()) {
        int32_t t = xp_to_next(unit_id, level);
        if (t < 1 || xp < t) break;
        if (u.level_multipler == 100) {
            // The same threshold at every level: take all the levels at once.
            int64_t k = std::min<int64_t>(xp / t, int64_t{std::numeric_limits<int32_t>::max()} - level);
            level += static_cast<int32_t>(k);
            xp -= static_cast<int32_t>(k * t);
            gained += static_cast<int32_t>(k);
            break;
        }
        ++level;
        xp -= t;
        ++gained;
    }
    return gained;
}

bool Content::paid_in_mana(uint32_t unit_id) const { return unit(unit_id).nature == qm::data::Nature::Elemental; }

int64_t Content::wage(uint32_t unit_id) const {
    int64_t cost = unit(unit_id).cost;
    int64_t c = std::max<int64_t>(cost, 0);
    int64_t band = cost < 51 ? 1 : c <= 100 ? 2 : c <= 150 ? 3 : 4;
    int64_t d = std::max<int64_t>(4 * std::max<int64_t>(options.cost_recrut_div, 1), 1);
    int64_t x = c * band;
    int64_t q = x / d, r = x % d;
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}

int64_t Content::wage_for(uint32_t unit_id, WageKind kind) const {
    switch (kind) {
        case WageKind::Recruit: return wage(unit_id);
        case WageKind::Mercenary:
            return std::max<int64_t>(unit(unit_id).cost, 0) / std::max<int64_t>(options.cost_mercenary_div, 1);
        case WageKind::Leader:
        case WageKind::Event: break;
    }
    return 0;
}

uint32_t Content::tactical_cost(uint32_t unit_id, int32_t level) const {
    level = std::max(level, 1);
    if (auto hit = tactical.find(unit_id, level)) return *hit;
    units::Stats stats = units::Stats::of_level(*this, unit_id, level);
    int32_t s = experience::strength(stats, 0, options.shot_weapon_range);
    uint32_t cost = experience::cost_of(unit(unit_id).cost_multipler, s);
    tactical.insert(unit_id, level, cost);
    return cost;
}

}  // namespace rules::content
