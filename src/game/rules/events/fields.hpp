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
std::pair<std::int64_t, std::int64_t> locate(std::uint16_t n, std::int64_t shift, std::int64_t offset);

std::size_t width_bytes(Width w);
// The field whose bytes cover an offset below 156: its start and width.
std::optional<std::pair<std::uint16_t, Width>> field_around(std::uint16_t offset);
std::int64_t clamp_to(Width w, std::int64_t value);
// The event's 171 record bytes.
Bytes bytes_of(const qm::qmm::Event& e);
std::int64_t field_value(const Bytes& b, std::uint16_t at, Width w);
// Writes a field's value (already in its range) into the event.
void put_field(qm::qmm::Event& e, std::uint16_t at, Width w, std::int64_t value);
// A byte of the saved state at offsets 156 to 162.
std::optional<std::uint8_t> state_byte(const EventState& s, std::uint16_t offset);

}  // namespace rules::events
