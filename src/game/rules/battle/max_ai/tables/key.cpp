// The 128-bit position key: two multiply-rotate lanes over the words of
// every battle field that decides the fight's future.
#include <bit>
#include <cstring>
#include <string_view>

#include "game/rules/battle/max_ai/tables/tables.hpp"

namespace rules::battle::max_ai::tables {

namespace {

class Hasher {
public:
    void word(uint64_t w) {
        uint64_t x = (a_ ^ w) * 0x9e3779b97f4a7c15ull;
        x ^= x >> 31;
        a_ = std::rotl(x, 29);
        uint64_t y = (b_ ^ std::rotl(w, 32)) * 0xc2b2ae3d27d4eb4full;
        y ^= y >> 29;
        b_ = std::rotl(y, 31);
        ++count_;
    }
    void u8(uint8_t v) { word(uint64_t{v} + (uint64_t{1} << 60)); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v) { word(uint64_t{v} + (uint64_t{1} << 62)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) { word(v); }
    void f64(double v) { word(std::bit_cast<uint64_t>(v)); }
    template <class T>
    void opt(const std::optional<T>& v, void (Hasher::*put)(T)) {
        word(v ? 1 : 0);
        if (v) (this->*put)(*v);
    }
    void text(std::string_view s) {
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w = 0;
            for (size_t k = 0; k < 8; ++k) w |= uint64_t(uint8_t(s[i + k])) << (8 * k);
            word(w);
        }
        if (i < s.size()) {
            uint64_t w = 0;
            const size_t n = s.size() - i;
            for (size_t k = 0; k < n; ++k) w |= uint64_t(uint8_t(s[i + k])) << (8 * k);
            word(w ^ (uint64_t(n) << 56));
        }
        u8(0xff);
    }
    Key finish() const {
        uint64_t a = a_ ^ (count_ * 0xc2b2ae3d27d4eb4full);
        uint64_t b = b_ + count_ * 0x9e3779b97f4a7c15ull;
        return {mix(a), mix(b)};
    }

private:
    static uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
        return z ^ (z >> 33);
    }
    uint64_t a_ = 0x243f6a8885a308d3ull;
    uint64_t b_ = 0x13198a2e03707344ull;
    uint64_t count_ = 0;
};

void put(Hasher& h, const formation::Slot& s) {
    h.word(static_cast<uint64_t>(s.row));
    h.u8(s.col);
}

void put(Hasher& h, const units::Stats& s) {
    h.u64(s.abilities.size());
    for (const qm::data::Bonus& b : s.abilities) {
        h.word(static_cast<uint64_t>(b.kind()));
        if (b.kind() == qm::data::Bonus::Other) h.text(b.token());
    }
    h.opt(s.min_magic_power, &Hasher::i32);
    h.opt(s.mana_drain, &Hasher::i32);
    h.u64(s.values.size());
    for (int32_t v : s.values) h.i32(v);
    h.i32(s.evasion);
    h.u8(s.school);
    h.u8(s.direction);
    h.word(static_cast<uint64_t>(s.nature));
}

void put(Hasher& h, const Buff& b) {
    h.i32(b.attack);
    h.i32(b.defence);
    h.i32(b.initiative);
    h.i32(b.actions);
}

void put(Hasher& h, const Fighter& f) {
    h.word(f.origin ? 1 : 0);
    if (f.origin) h.u64(*f.origin);
    put(h, f.stats);
    put(h, f.now);
    put(h, f.buff);
    h.u32(f.unit);
    for (int32_t v : {f.hp, f.level, f.xp, f.mana, f.drain, f.actions, f.turn_initiative, f.regen, f.bleed}) h.i32(v);
    h.u32(f.surrender);
    h.i32(f.worth);
    for (uint32_t v : {f.deeds, f.spent, f.damage_taken, f.power}) h.u32(v);
    put(h, f.slot);
    h.word(static_cast<uint64_t>(f.team));
    for (bool v : {f.hero, f.blessed, f.cursed, f.ready, f.standing, f.left}) h.flag(v);
    h.u8(f.role);
    h.u8(f.ai_role);
    h.u8(f.named);
}

}  // namespace

Key max_key(const Battle& b, uint8_t side) {
    Hasher h;
    h.u64(side);
    const PatchGlobals p = patch_globals();
    h.u64(p.side_blocks.size());
    for (uint64_t v : p.side_blocks) h.u64(v);
    h.u64(p.hunger_counter);
    h.u64(p.hunger_seen);
    h.u64(p.screen_living);

    h.word(b.active ? 1 : 0);
    if (b.active) h.u64(*b.active);
    h.u64(b.fighters.size());
    for (const Fighter& f : b.fighters) put(h, f);
    h.u64(b.benched_slots.size());
    for (const formation::Slot& s : b.benched_slots) put(h, s);
    h.u64(b.benched.size());
    for (const Fighter& f : b.benched) {
        h.word(f.origin ? 1 : 0);
        if (f.origin) h.u64(*f.origin);
    }
    h.u64(2);
    for (const auto& w : b.worth_defence) h.opt(w, &Hasher::i32);
    h.u64(2);
    for (const auto& side_cells : b.no_heal) {
        h.u64(side_cells.size());
        for (bool v : side_cells) h.flag(v);
    }
    h.i32(b.splash_col);
    h.i32(b.splash_from);
    for (uint8_t v : {b.splash_team, b.splash_row, b.splash_stage, b.splash_count}) h.u8(v);
    h.flag(b.splash_left);
    h.flag(b.splash_right);
    for (int32_t v : b.building_defence) h.i32(v);
    for (double v : b.avg_initiative) h.f64(v);
    h.u64(b.phase);
    h.u64(b.cursor);
    for (const Opening& o : b.opening) {
        h.u64(uint64_t(o.strength));
        h.u64(uint64_t(o.hp));
        h.u64(uint64_t(o.count));
    }
    h.u32(b.enemy_surrender_sum);
    h.u32(b.player_surrender_sum);
    for (const SideRecord& r : b.side_records_kept)
        for (int32_t v : r) h.i32(v);
    for (const auto* arr : {&b.record_counts, &b.forecast, &b.round_losses, &b.worst_round})
        for (uint64_t v : *arr) h.u64(v);
    for (const auto& side_cells : b.cells)
        for (const auto& row : side_cells)
            for (bool v : row) h.flag(v);
    h.u32(b.round);
    h.i32(b.level);
    h.i32(b.next_level);
    h.i32(b.xp_correction);
    h.u32(b.battle_no);
    h.u32(b.ai_moves);
    h.flag(b.formation.with_reserve);
    h.u8(b.formation.columns);
    for (bool v : b.worth_by_level) h.flag(v);
    for (bool v : b.knight_led) h.flag(v);
    for (uint8_t v : b.ai_style) h.u8(v);
    for (bool v : {b.field_battle, b.unbegun, b.count_sides, b.count_living, b.forecast_on, b.god}) h.flag(v);
    h.word(b.end ? 1 : 0);
    if (b.end) h.word(static_cast<uint64_t>(*b.end));
    h.u8(b.improved_ai);
    return h.finish();
}

}  // namespace rules::battle::max_ai::tables
