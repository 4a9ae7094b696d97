// The battle sound that belongs to a hit, and how the battle screen echoes
// its visual effect; shared by the battle screen and the differential tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rules::battle {

struct Battle;
struct Hit;
enum class OptionKind : uint8_t;

enum class BattleSound : uint8_t { Melee, WeakShot, StrongShot, Cure, Bless, Magic };

// The source game's sound of each class: "Battle-Fight" … "Battle-Sorcery".
std::string_view sound_name(BattleSound s);

// The sound class of a hit of this kind by the acting fighter; kinds past
// Bless sound as Bless.
BattleSound battle_sound_of(const Battle& b, size_t acting, OptionKind hit_kind);

// 0, 1 or 2: how the battle screen echoes the hit's visual effect.
uint8_t echo(const Battle& b, size_t acting, const Hit& hit);

}  // namespace rules::battle
