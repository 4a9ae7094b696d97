// The army sheet's timed records: a promotion under way, a timed effect on a
// unit's card (a drunk potion, a dismissal), a dismissal waiting for its
// confirmation, and a unit's move across the formation. Each names its unit
// by index and by what it was (type and cell), checked before it acts, and
// all are forgotten when the sheet closes or another game comes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/local/local.hpp"
#include "game/rules/formation/formation.hpp"
#include "ui/screens/items_view/states.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::items_view {

// Which unit a record belongs to: its index and what stood there.
struct UnitMark {
    size_t index = 0;
    uint32_t def = 0;
    rules::formation::Slot slot;
    bool operator==(const UnitMark&) const = default;
};
std::optional<UnitMark> mark_of(const rules::playthrough::Game& game, size_t index);
// Still the same unit (its type may be `def` instead, after a promotion).
bool still(const rules::playthrough::Game& game, const UnitMark& m, std::optional<uint32_t> def = std::nullopt);

struct Promotion {
    UnitMark unit;
    uint8_t column = 0;
    uint64_t start = 0;
    uint64_t duration = 0;
    uint32_t from = 0, to = 0;
    uint8_t state = 2;  // 0 started, 1 promoted, 2 none
};
struct UnitEffect {
    uint8_t kind = 0;
    UnitMark unit;
    uint64_t start = 0;
    uint64_t duration = 0;
    uint8_t mode = 2;  // 0 effect only, 1 dismiss when it ends, 2 none
};
struct Move {
    bool active = false;
    size_t unit = 0;
    float from_x = 0, from_y = 0;
    uint64_t start = 0;
    uint64_t duration = 0;
};

inline constinit local::Local<Promotion> PROMOTION{[] { return Promotion(); }};
inline constinit local::Local<UnitEffect> UNIT_EFFECT{[] { return UnitEffect(); }};
inline constinit local::Local<std::optional<UnitMark>> CONFIRM_DISMISS{[] { return std::optional<UnitMark>(); }};
inline constinit local::Local<Move> MOVE{[] { return Move(); }};
inline constinit local::Local<std::optional<uint32_t>> PREVIEW{[] { return std::optional<uint32_t>(); }};
inline constinit local::Local<std::optional<size_t>> LAST_UNIT{[] { return std::optional<size_t>(); }};

// The promotion's length for the n-th entry (from 1) of the type's upgrade
// list; none for a target without an entry.
uint64_t promotion_ms(std::optional<size_t> n);
// The move animation's length for a distance in pixels at scale k.
uint64_t move_ms(float distance, float k);

// Runs the records at the start of a frame; true while they block input.
bool advance(rules::playthrough::Game& game, uint64_t now, ArmySelection& sel, std::optional<std::string>& notice);
// The sheet closed or the game changed: every record is dropped.
void forget_unit_records();

// "{name} leaves your army." or, for a dead unit, "{name} is laid to rest."
std::string dismissed_text(const std::string& name, bool dead);
// The warning of the first Dismiss click when the unit wears items.
std::string wears_text(const std::string& name, size_t items);

}  // namespace ui::items_view
