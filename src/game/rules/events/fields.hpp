// Helpers of the event record addressing shared by the engine's parts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "game/rules/events/engine.hpp"

namespace rules::events {

using Bytes = std::array<std::uint8_t, qm::qmm::Event::SIZE>;

// Offsets 156 to 162 hold an event's saved state, not record fields.
inline constexpr std::uint16_t STATE_AT = 156;
inline constexpr std::uint16_t STATE_END = 163;

// A record field read as signed 16 bits.
inline std::int16_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }

// Where an edit or a byte compare of event n lands: (event, offset), the
// absolute position (n + shift - 1) × 171 + offset cut by floor division,
// so offsets past 170 move into later events and negative ones into
// earlier ones.
inline std::pair<std::int64_t, std::int64_t> locate(std::uint16_t n, std::int64_t shift, std::int64_t offset) {
    const std::int64_t p = (std::int64_t{n} + shift - 1) * 171 + offset;
    std::int64_t q = p / 171;
    if (p % 171 != 0 && p < 0) --q;
    return {q + 1, p - q * 171};
}

inline std::size_t width_bytes(Width w) {
    switch (w) {
        case Width::U8:
        case Width::I8: return 1;
        case Width::U16:
        case Width::I16: return 2;
        case Width::U32: return 4;
    }
    return 1;
}

// The field whose bytes cover an offset below 156: its start and width.
inline std::optional<std::pair<std::uint16_t, Width>> field_around(std::uint16_t o) {
    if (o >= STATE_AT) return std::nullopt;
    for (std::uint16_t back = 0; back < 4 && back <= o; ++back) {
        const std::uint16_t start = static_cast<std::uint16_t>(o - back);
        if (auto w = field(start)) {
            if (back < width_bytes(*w)) return std::pair{start, *w};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::int64_t clamp_to(Width w, std::int64_t value);
// The event's 171 record bytes.
Bytes bytes_of(const qm::qmm::Event& e);
std::int64_t field_value(const Bytes& b, std::uint16_t at, Width w);
// Writes a field's value (already in its range) into the event.
void put_field(qm::qmm::Event& e, std::uint16_t at, Width w, std::int64_t value);
// A byte of the saved state at offsets 156 to 162.
std::optional<std::uint8_t> state_byte(const EventState& s, std::uint16_t offset);

}  // namespace rules::events
