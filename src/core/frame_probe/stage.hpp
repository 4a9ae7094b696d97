// The frame probe's 62 timed stages, in the order of their numbers, and the
// six kinds of frame. A stage's name is its CSV column and its key in the
// benchmark payload; the 16 GPU stages also have a slot each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace frame_probe {

enum class Stage : uint8_t {
    tick,
    terrain,
    world,
    fog,
    minimap,
    route,
    look,
    armies,
    script,
    day,
    snap,
    autosave,
    session,
    ai_move,
    ai_plan,
    ai_scan,
    ai_rescore,
    ai_flood,
    ai_flood_wait,
    ai_settle,
    ai_rules,
    backdrop,
    battle_window,
    effect,
    gpu_backdrop,
    gpu_window,
    gpu_sky,
    gpu_terrain,
    gpu_marks,
    gpu_sprites,
    gpu_fog,
    gpu_ui,
    water,
    mist,
    light,
    sun_shadow,
    weather,
    ground_cache,
    freeze,
    gpu_water,
    gpu_mist,
    gpu_light,
    gpu_sun_shadow,
    gpu_weather,
    gpu_ground_cache,
    gpu_freeze,
    gpu_minimap,
    flush,
    submit,
    finish,
    replay,
    menu_background,
    menu_logo,
    menu_buttons,
    menu_widgets,
    menu_flames,
    ad_capsule,
    ad_load,
    hub_poll,
    texture_warm,
    screen_body,
    screen_textures,
};
inline constexpr size_t STAGES = 62;
static_assert(size_t(Stage::screen_textures) + 1 == STAGES);

std::string_view name(Stage s);

// The GPU slot of a stage: 24..31 give slots 0..7, 39..46 slots 8..15.
inline constexpr size_t GPU_SLOTS = 16;
std::optional<size_t> gpu_slot(Stage s);

enum class Kind : uint8_t { Idle, Walk, WalkStep, Battle, BattleEffect, Other };
// "idle", "walk", "walk-step", "battle", "battle-effect", "other"; "other"
// for values past them.
std::string_view kind_name(uint8_t kind);

}  // namespace frame_probe
