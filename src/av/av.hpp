// What a player would see and hear, as a plain list of events, so the
// differential tests can compare a run with the source game's; and the
// battle sound that belongs to a hit, shared with the battle screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rules::battle {
struct Battle;
struct Hit;
}  // namespace rules::battle

namespace av {

struct AvEvent {
    uint8_t kind = 0;  // 0 sound effect, 1 music or background piece, 2 visual step
    std::string name;
    std::optional<std::string> detail;
    bool operator==(const AvEvent&) const = default;
};

struct AvLog {
    std::vector<AvEvent> events;
    void push(uint8_t kind, std::string_view name, std::optional<std::string> detail = std::nullopt);
};

enum class BattleSound : uint8_t { Melee, WeakShot, StrongShot, Cure, Bless, Magic };

// The source game's sound of each class: "Battle-Fight" … "Battle-Sorcery".
std::string_view sound_name(BattleSound s);

// The sound class of a hit of this kind (0, 1 melee; 2 shot; 3, 4 magic;
// 5 cure; 6 and above bless) by the acting fighter.
BattleSound battle_sound_of(const rules::battle::Battle& b, size_t acting, uint8_t hit_kind);

// 0, 1 or 2: how the battle screen echoes the hit's visual effect.
uint8_t echo(const rules::battle::Battle& b, size_t acting, const rules::battle::Hit& hit);

}  // namespace av
