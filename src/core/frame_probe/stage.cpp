#include "core/frame_probe/stage.hpp"

namespace frame_probe {

namespace {

constexpr std::array<std::string_view, STAGES> NAMES = {
    "tick",
    "terrain",
    "world",
    "fog",
    "minimap",
    "route",
    "look",
    "armies",
    "script",
    "day",
    "snap",
    "autosave",
    "session",
    "ai_move",
    "ai_plan",
    "ai_scan",
    "ai_rescore",
    "ai_flood",
    "ai_flood_wait",
    "ai_settle",
    "ai_rules",
    "backdrop",
    "battle_window",
    "effect",
    "gpu_backdrop",
    "gpu_window",
    "gpu_sky",
    "gpu_terrain",
    "gpu_marks",
    "gpu_sprites",
    "gpu_fog",
    "gpu_ui",
    "water",
    "mist",
    "light",
    "sun_shadow",
    "weather",
    "ground_cache",
    "freeze",
    "gpu_water",
    "gpu_mist",
    "gpu_light",
    "gpu_sun_shadow",
    "gpu_weather",
    "gpu_ground_cache",
    "gpu_freeze",
    "gpu_minimap",
    "flush",
    "submit",
    "finish",
    "replay",
    "menu_background",
    "menu_logo",
    "menu_buttons",
    "menu_widgets",
    "menu_flames",
    "ad_capsule",
    "ad_load",
    "hub_poll",
    "texture_warm",
    "screen_body",
    "screen_textures",
};

// Stage number - 24 to slot; the seven stages between the two runs have none.
constexpr int8_t SLOT_OF[23] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, 8, 9, 10, 11, 12, 13, 14, 15};

constexpr std::array<std::string_view, 6> KINDS = {"idle", "walk", "walk-step", "battle", "battle-effect", "other"};

}  // namespace

std::string_view name(Stage s) { return size_t(s) < STAGES ? NAMES[size_t(s)] : std::string_view(); }

std::optional<size_t> gpu_slot(Stage s) {
    const int n = int(s) - 24;
    if (n < 0 || n >= 23 || SLOT_OF[n] < 0) return std::nullopt;
    return size_t(SLOT_OF[n]);
}

std::string_view kind_name(uint8_t kind) { return kind < KINDS.size() ? KINDS[kind] : KINDS[5]; }

}  // namespace frame_probe
