// The user's settings record, kept in "audio.json" in the save folder: every
// per-user choice that is not language or progress. Fields are in file
// order; the file's reading rules, bounds and writers are in settings.cpp,
// the file itself in settings_file.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/record/error.hpp"
#include "ui/kit/base/settings/choices.hpp"
#include "ui/kit/base/settings/tune.hpp"

namespace record {
class Value;
}

namespace ui::settings {

struct RecentPackage {
    std::string path;
    std::uint64_t opened = 0;
    bool operator==(const RecentPackage&) const = default;
};

// The package studio's preferences; the studio gives the texts their meaning.
struct StudioPrefs {
    std::map<std::string, std::string> layouts;
    std::map<std::string, std::string> keys;
    std::vector<RecentPackage> recent;
    std::uint32_t scale = 0;
    bool field_keys = false;
    bool operator==(const StudioPrefs&) const = default;
};

// What became of one write of the record.
enum class Saved : uint8_t {
    Written,   // the file holds it
    HeldBack,  // kept in DEFERRED until the saves move is over
    Paused,    // a benchmark run is under way: nothing written
    NoFolder,  // there is no save folder: dropped
    Failed,    // the write failed (logged); the file keeps what it had
};

struct Settings {
    float music_volume = 0.6f;
    float sfx_volume = 0.8f;
    bool music_muted = false;
    bool sfx_muted = false;
    bool show_fps = false;
    std::optional<bool> touchpad;
    std::optional<Orientation> orientation;
    std::optional<bool> expert_ai;
    bool max_ai = false;
    bool max_guard = true;
    std::optional<bool> wide_row;
    ::ui::display::DisplayMode display = ::ui::display::DisplayMode::Windowed;
    float ui_scale = 0;
    float text_size = 1.25f;
    bool large_windows = true;
    // 1 in a fresh record; a file without the key reads 0 and is migrated.
    std::uint32_t layout_version = 1;
    std::optional<std::pair<float, float>> minimap_size;
    ::ui::minimap::Corner minimap_corner = ::ui::minimap::Corner::TopRight;
    ::ui::display::BarSize bottom_bar_size = ::ui::display::BarSize::Large;
    bool keep_xp_on_promotion = false;
    bool keep_formation = true;
    bool hit_shake = false;
    bool battle_marks = true;
    bool army_list = false;
    bool map_tilt = false;
    bool map_first_person = false;
    bool map_horizon = false;
    bool map_globe = false;
    bool map_eyes = false;
    ::ui::view25::CameraTune map_third_tune = ::ui::view25::THIRD_TUNE.defaults;
    bool map_auto_turn = false;
    ::ui::view25::CameraTune map_first_tune = ::ui::view25::FIRST_TUNE.defaults;
    float map_sprite_size = 1.5f;
    float map_render_scale = 1;
    std::uint32_t frame_cap = 0;
    bool map_twist = false;
    bool leader_caption = true;
    bool chronicle_summary = true;
    bool battery_saver = false;
    bool record_game = true;
    bool debug_mode = false;
    ::ui::map_anim::Mode map_anim = ::ui::map_anim::Mode::On;
    ::update::Mode updates = ::update::Mode::Ask;
    float map_zoom = 1;
    bool zoom_locked = false;
    bool map_extended = false;
    ::ui::daylight::LightMode map_light = ::ui::daylight::LightMode::Off;
    std::uint32_t map_light_cycle = 24;
    std::uint32_t map_light_hour = 18;
    bool map_steady = true;
    ::ui::daylight::ShadowMode map_shadows = ::ui::daylight::ShadowMode::Painted;
    std::optional<::ui::lights::Quality> map_light_quality;
    ::ui::mist::MistMode map_mist = ::ui::mist::MistMode::Off;
    bool map_live_water = false;
    bool map_ground_blend = true;
    ::ui::terrain::NaturalGround map_natural_ground = ::ui::terrain::NaturalGround::Off;
    bool map_cloud_shadows = false;
    ::ui::world_view::decor::DecorLevel map_decor = ::ui::world_view::decor::DecorLevel::Off;
    ::ui::crt::Strength crt = ::ui::crt::Strength::Off;
    std::optional<::ui::crt::Quality> crt_quality;
    bool crt_curve = false;
    ::ui::main_menu::MenuFrame menu_frame = ::ui::main_menu::MenuFrame::Stretched;
    bool map_weather = false;
    bool map_living = false;
    bool map_holiday = false;
    bool map_snowfall = true;
    std::optional<std::int64_t> holiday_asked;
    bool holiday_pending = false;
    std::optional<std::string> holiday_previous;
    ::ui::water::FrameRate map_water_rate = ::ui::water::FrameRate::EveryOther;
    ::ui::water::Quality map_water_quality = ::ui::water::Quality::High;
    std::optional<float> anim_speed;
    ::ui::qm_font::FontMode font = ::ui::qm_font::FontMode::Original;
    std::optional<float> scroll_speed;
    std::optional<float> walk_speed;
    std::optional<bool> no_sound;
    std::optional<bool> hints_off;
    std::optional<bool> pursue;
    std::optional<bool> autosave;
    std::optional<bool> impossible;
    ::ui::unit_drag::Controls formation_controls = ::ui::unit_drag::Controls::Both;
    // (action name, key name) for each action off its default key.
    std::vector<std::pair<std::string, std::string>> keys;
    std::optional<std::string> studio_package;
    StudioPrefs studio;

    bool operator==(const Settings&) const = default;

    // The stored record, bounded and migrated; the defaults when there is
    // no readable file. Never fails; writes only for the layout migration.
    static Settings load();
    // Writes the indented text now, holds it back while the saves move is
    // busy, or does nothing during a benchmark run.
    Saved save() const;

    // A copy with every field brought into its bounds.
    Settings clamped() const;
    // 0 flat, 1 tilted, 2 behind the hero, 3 through his eyes.
    void set_map_view(uint8_t mode);
    uint8_t map_view() const;
};

inline constexpr std::size_t SETTINGS_KEYS = 84;

// The record's reader: an object (or an array of the values in key order)
// becomes a record, or the whole reading fails.
base::Result<Settings, record::Error> read_settings(std::string_view text);
// The file's indented text, the compact text and the JSON value tree (keys
// byte-sorted, floats widened): the same 84 keys and value forms.
std::string to_file_text(const Settings& s);
std::string to_compact_text(const Settings& s);
record::Value to_json_value(const Settings& s);

}  // namespace ui::settings
