#include "game/rules/magic/spell.hpp"

#include <algorithm>
#include <limits>

#include "game/rules/content/content.hpp"

namespace rules::magic {

namespace {

uint64_t minute_clamp(__int128 v) {
    return static_cast<uint64_t>(std::clamp<__int128>(v, 0, std::numeric_limits<uint64_t>::max()));
}

void touch(const qm::data::SpellDef& spell, units::Unit& u, int32_t max, uint64_t now, bool lasting) {
    drop_expired(u.spells, now);
    const auto id = static_cast<uint32_t>(spell.id);
    const __int128 e = static_cast<__int128>(spell.time_work.value_or(0)) * 60;
    std::optional<size_t> slot;
    for (size_t i = 0; i < u.spells.size() && !slot; ++i)
        if (u.spells[i] && u.spells[i]->spell == id) slot = i;
    for (size_t i = 0; i < u.spells.size() && !slot; ++i)
        if (!u.spells[i]) slot = i;
    if (!slot) return;  // four other spells: no room, no effect
    auto& s = u.spells[*slot];
    if (s) s->until = minute_clamp(static_cast<__int128>(s->until) + e);
    else s = units::SpellSlot{id, minute_clamp(static_cast<__int128>(now) + e)};

    if (u.hp != 0) {
        const bool had = u.hp > 0;
        const int64_t m = std::min(max, u.hp);
        const int64_t h = spell.life_lose.value_or(0);
        const int64_t fixed = spell.delta_fixed_hits.value_or(0);
        int64_t hits = m + fixed;
        if (h < 0) {
            u.drain = static_cast<int32_t>(100 - (100 - int64_t{u.drain}) * (100 + h) / 100);
            hits = m + m * h / 100 + fixed;
        } else if (h > 0) {
            u.drain = static_cast<int32_t>(std::max<int64_t>(u.drain - h, 0));
        }
        const int64_t percent = spell.delta_percent_hits.value_or(0);
        if (percent > 0) hits += int64_t{max} * percent / 100;
        else if (percent < 0) hits += hits * percent / 100;
        if (hits < 0) {
            u.hp = 0;
            if (had) u.died_at = now;
        } else {
            u.hp = static_cast<int32_t>(std::min<int64_t>(max, hits));
            if (!had && u.hp > 0) u.died_at.reset();
            if (had && u.hp == 0) u.died_at = now;
        }
    }
    if (lasting) {
        const int64_t k = spell.time_work.value_or(0) < 8 ? 10 : 5;
        s->until = minute_clamp(static_cast<__int128>(now) + k * e);
    }
}

}  // namespace

UnitsSpelled spell_on_units(const content::Content& c, const qm::data::SpellDef& spell, std::span<units::Unit> units,
                            uint64_t now, bool lasting) {
    UnitsSpelled out;
    out.max_hp.reserve(units.size());
    for (const auto& u : units) out.max_hp.push_back(u.max_hp(c));
    size_t n = units.size();
    if (spell.target == qm::data::SpellTarget::OneEnemy) n = std::min<size_t>(n, 1);
    if (spell.life_lose && *spell.life_lose != 0) n = std::min<size_t>(n, 1);
    for (size_t i = 0; i < n; ++i) touch(spell, units[i], out.max_hp[i], now, lasting);
    for (auto& u : units) {
        if (u.hp < 1) u.spells = {};
        else out.alive = true;
    }
    return out;
}

std::vector<SpellLine> spell_lines(std::span<const units::SpellSlots> groups, uint64_t now) {
    std::vector<SpellLine> lines;
    for (const auto& slots : groups) {
        std::vector<std::pair<std::pair<uint32_t, bool>, uint64_t>> mine;  // key, until; in first-seen order
        for (const auto& s : slots) {
            if (!s || s->until <= now) continue;
            const std::pair key{s->spell, s->until >= LASTING_FROM};
            auto it = std::find_if(mine.begin(), mine.end(), [&](const auto& m) { return m.first == key; });
            if (it == mine.end()) mine.push_back({key, s->until});
            else it->second = std::max(it->second, s->until);
        }
        for (const auto& [key, until] : mine) {
            auto it = std::find_if(lines.begin(), lines.end(), [&, &key = key](const SpellLine& l) {
                return l.spell == key.first && l.lasting == key.second;
            });
            if (it == lines.end()) {
                lines.push_back({until, 1, groups.size(), key.first, key.second});
            } else {
                it->until = std::max(it->until, until);
                ++it->count;
            }
        }
    }
    return lines;
}

}  // namespace rules::magic
