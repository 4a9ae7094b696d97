// One sound request: a kind (0 to 19) and a payload byte that only
// GlobalEvent and Item read. Screens queue cues on their thread; the next
// Audio::frame plays them (a cue queued on another thread never plays).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"

namespace ui::audio {

enum class CueKind : uint8_t {
    ButtonDown,
    PanelDown,
    MenuPress,
    MenuHover,
    CastSpell,
    SpellGood,
    SpellEvil,
    GlobalBattle,
    GlobalEvent,
    CardMove,
    UnitUpgrade,
    Fight,
    Shoot,
    Strike,
    Cure,
    Bless,
    Sorcery,
    Item,
    Gold,
    Triumph,
};
inline constexpr uint8_t CUE_KINDS = 20;

struct Cue {
    uint8_t kind = 0;
    uint8_t variant = 0;  // the payload

    // The source game's sound name, which the logs show too.
    std::string key() const;
    // Kinds other than GlobalEvent and Item ignore the payload.
    bool operator==(const Cue& other) const;
};

// The triumph cue plays no effect: it tells the jukebox.
inline bool is_triumph(const Cue& c) { return c.kind == uint8_t(CueKind::Triumph); }

// Kind 0: a button click (the source game's "InterfaceButtonDown").
inline constexpr uint8_t CLICK = uint8_t(CueKind::ButtonDown);
// The cue whose sound is "Item-Gold".
inline constexpr uint8_t ITEM_GOLD = uint8_t(CueKind::Gold);

inline constinit local::Local<std::vector<Cue>> CUES{[] { return std::vector<Cue>(); }};
// At most one cue that waits for the pointer's release (a purchase, say).
inline constinit local::Local<std::optional<Cue>> ON_RELEASE{[] { return std::optional<Cue>(); }};

inline void cue(uint8_t kind, uint8_t variant = 0) { CUES.slot().push_back({kind, variant}); }
inline void cue(CueKind kind, uint8_t variant = 0) { cue(uint8_t(kind), variant); }

}  // namespace ui::audio
