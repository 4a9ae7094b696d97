// Byte addressing of event records: which field an offset starts, the
// record's bytes as conditions read them, and the clamped write.
#include <algorithm>
#include <limits>

#include "game/rules/events/fields.hpp"
#include "game/rules/events/world.hpp"

namespace rules::events {

namespace {

bool in(std::uint16_t o, std::uint16_t lo, std::uint16_t hi) { return o >= lo && o <= hi; }

}  // namespace

std::optional<Width> field(std::uint16_t o) {
    switch (o) {
        case 2: return Width::U32;
        case 6:
        case 8:
        case 57:
        case 59:
        case 62:
        case 64:
        case 70:
        case 72:
        case 77:
        case 79:
        case 124:
        case 126:
        case 128:
        case 130:
        case 132:
        case 134:
        case 138: return Width::U16;
        case 11:
        case 13:
        case 19:
        case 21:
        case 25:
        case 83:
        case 85:
        case 89: return Width::I16;
        case 17: return Width::I8;
        default: break;
    }
    if (o == 0 || o == 1 || o == 10 || o == 15 || o == 16 || o == 18 || o == 23 || o == 24 || in(o, 27, 56) ||
        o == 61 || in(o, 66, 69) || in(o, 74, 76) || o == 81 || o == 82 || o == 87 || o == 88 || in(o, 91, 123) ||
        o == 136 || o == 137 || in(o, 140, 155))
        return Width::U8;
    return std::nullopt;
}

std::int64_t clamp_to(Width w, std::int64_t v) {
    auto c = [v](std::int64_t lo, std::int64_t hi) { return std::clamp(v, lo, hi); };
    switch (w) {
        case Width::U8: return c(0, 255);
        case Width::I8: return c(-128, 127);
        case Width::U16: return c(0, 65535);
        case Width::I16: return c(-32768, 32767);
        case Width::U32: return c(0, 4294967295ll);
    }
    return v;
}

Bytes bytes_of(const qm::qmm::Event& e) {
    Bytes b{};
    qm::qmm::Event plain = e;
    plain.picture.reset();  // only its length goes into the record
    plain.write(b);
    return b;
}

std::int64_t field_value(const Bytes& b, std::uint16_t at, Width w) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < width_bytes(w); ++i) u |= std::uint64_t{b[at + i]} << (8 * i);
    switch (w) {
        case Width::I8: return static_cast<std::int8_t>(u);
        case Width::I16: return static_cast<std::int16_t>(u);
        default: return static_cast<std::int64_t>(u);
    }
}

void put_field(qm::qmm::Event& e, std::uint16_t at, Width w, std::int64_t value) {
    Bytes b = bytes_of(e);
    const auto u = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < width_bytes(w); ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    qm::qmm::Event back = qm::qmm::Event::read(b).event;
    back.title = std::move(e.title);
    back.question = std::move(e.question);
    back.message = std::move(e.message);
    back.flags = std::move(e.flags);
    back.picture = std::move(e.picture);
    e = std::move(back);
}

EventState EventState::from_record(const qm::qmm::Event& e) {
    // The state bytes lie in the run from 151 that the event keeps as it was
    // read: the rest of the record need not be written for them.
    constexpr std::size_t KEPT_AT = 151;
    static_assert(STATE_AT >= KEPT_AT && STATE_END <= KEPT_AT + std::tuple_size_v<decltype(e.unknown_151)>);
    Bytes b{};
    std::copy(e.unknown_151.begin(), e.unknown_151.end(), b.begin() + KEPT_AT);
    EventState s;
    const auto fired = static_cast<std::int32_t>(field_value(b, STATE_AT, Width::U32));
    if (fired != 0) s.last_fired = static_cast<std::uint64_t>(std::max(fired, 0));
    s.times = static_cast<std::uint32_t>(field_value(b, STATE_AT + 4, Width::U16));
    const std::uint8_t a = b[STATE_AT + 6];
    if (a == 1) s.answer = Answer::No;
    if (a >= 2) s.odd_answer = a;
    return s;
}

std::uint8_t EventState::answer_byte() const {
    if (odd_answer) return *odd_answer;
    return answer == Answer::No ? 1 : 0;
}

std::optional<std::uint8_t> state_byte(const EventState& s, std::uint16_t o) {
    if (o < STATE_AT + 4) {
        const std::uint64_t f = s.last_fired.value_or(0);
        return static_cast<std::uint8_t>(f >> (8 * (o - STATE_AT)));
    }
    if (o < STATE_AT + 6) return static_cast<std::uint8_t>(s.times >> (8 * (o - STATE_AT - 4)));
    if (o == STATE_AT + 6) return s.answer_byte();
    return std::nullopt;
}

std::vector<std::array<std::uint16_t, 4>> event_edits(const qm::qmm::Event& e) {
    std::vector<std::array<std::uint16_t, 4>> out;
    const auto& r = e.results;
    const auto& c = e.conditions;
    if (r.no_meeting != 1 || r.patrol_delta < 1 || r.patrol_delta > 5) return out;
    out.push_back({r.patrol_delta, r.experience, r.gold, r.mana});
    if (c.squad_count >= 1 && c.squad_count <= 5) out.push_back({c.squad_count, c.gold, c.level, c.holiness_mana});
    return out;
}

std::optional<std::uint8_t> op_code(const qm::qmm::Event& e) {
    if (e.results.no_meeting != 1 || e.results.patrol_delta == 0) return std::nullopt;
    return e.results.patrol_delta;
}

std::optional<std::size_t> find_unit(const std::vector<UnitRecord>& records, std::uint32_t unit, std::uint8_t named,
                                     std::size_t lowest) {
    for (std::size_t i = records.size(); i-- > lowest;) {
        const UnitRecord& r = records[i];
        bool hit = false;
        if (unit == 255) hit = i > 0 && r.named == 0;
        else if (unit == 254) hit = i > 0 && r.named == 0 && r.from_event;
        else if (named != 0) hit = r.named == named;
        else hit = r.unit == unit && r.named == 0;
        if (hit) return i;
    }
    return std::nullopt;
}

std::int64_t event_random(std::uint32_t& state, std::int64_t low, std::int64_t high) {
    constexpr std::int64_t LO = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t HI = std::numeric_limits<std::int32_t>::max();
    const auto lo = static_cast<std::int32_t>(std::clamp(low, LO, HI));
    const auto hi = static_cast<std::int32_t>(std::clamp(high, LO, HI));
    // Unsigned arithmetic: the whole range wraps to 0 instead of overflowing.
    const std::uint32_t n = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    if (n == 0) return lo;
    const std::uint32_t limit = (0xFFFFFFFFu / n) * n;
    do {
        state = state * 23479589u + 328221219u;
    } while (state >= limit);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + state % n);
}

}  // namespace rules::events
