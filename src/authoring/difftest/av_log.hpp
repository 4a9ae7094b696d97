// What a player would see and hear, as a plain list of events, so the
// differential tests can compare a run with the source game's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace difftest {

// The numbers are those of the trace files.
enum class AvKind : uint8_t { Sound = 0, Music = 1, Visual = 2 };

struct AvEvent {
    AvKind kind = AvKind::Sound;  // a sound effect, a music or background piece, or a visual step
    std::string name;
    std::optional<std::string> detail;
    bool operator==(const AvEvent&) const = default;
};

struct AvLog {
    std::vector<AvEvent> events;
    void push(AvKind kind, std::string_view name, std::optional<std::string> detail = std::nullopt);
};

}  // namespace difftest
