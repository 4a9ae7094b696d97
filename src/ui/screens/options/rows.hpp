// The options window's pages and rows as data: the five groups and their
// tabs, the 85 row kinds with their labels, help texts and show conditions,
// and what each row shows and does to the settings record on a click. No
// drawing here; the window draws what these answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"

namespace ui::main_menu {

enum class Group : uint8_t { Map, Battle, Screen, Other, Cloud };
// "map", "battle", "screen", "other", "cloud" exactly; none for anything else.
std::optional<Group> group_from_name(std::string_view word);
// The general page (none), the five groups, cloud last only while allowed.
std::vector<std::optional<Group>> tabs(bool cloud_allowed);
std::string tab_caption(std::optional<Group> g);

enum class Row : uint8_t {
    GraphicsQuality,
    MapZoom,
    ScrollSpeed,
    MapResolution,
    FrameCap,
    MapView,
    SpriteSize,
    TwoFingerTurn,
    FarGround,
    AutoTurn,
    CurveStart,
    CurveStrength,
    CameraHeight,
    CameraPitch,
    CameraFov,
    CurveReset,
    MapEdge,
    Lighting,
    SteadyBrightness,
    LightCycle,
    LightHour,
    Shadows,
    LightQuality,
    MapAnim,
    GroundBlend,
    NaturalGround,
    MapDecor,
    Mist,
    LiveWater,
    WaterRate,
    WaterQuality,
    Weather,
    CloudShadows,
    LivingMap,
    Holiday,
    Snowfall,
    DepthModel,
    MapBattles,
    ArmyList,
    LeaderName,
    MinimapCorner,
    MinimapReset,
    AiStrength,
    Impossible,
    WideFront,
    WalkSpeed,
    AnimSpeed,
    KeepFormation,
    MaxGuard,
    ArmyArrangement,
    HitShake,
    Screen,
    InterfaceScale,
    BottomBar,
    Font,
    TextSize,
    LargeWindows,
    MenuFrame,
    CrtEffect,
    CrtQuality,
    CrtCurve,
    Orientation,
    Keys,
    Updates,
    Import,
    OldSaves,
    SendLog,
    ChronicleSummary,
    BatterySaver,
    RecordGame,
    DebugMode,
    Bench,
    Telemetry,
    TelemetryId,
    TelemetryDelete,
    TelemetryNewId,
    CloudSaves,
    CloudState,
    CloudSpace,
    CloudSync,
    CloudLink,
    CloudEnter,
    CloudPhrase,
    CloudDelete,
    Language,
};
inline constexpr size_t ROW_KINDS = 85;

std::span<const Row> group_rows(Group g);
// The variant's name ("GraphicsQuality"), also what the staging asks help by.
std::string_view row_name(Row r);
std::optional<Row> row_by_name(std::string_view name);
// The English label; translated by the caller.
std::string_view row_label(Row r, bool phone);
// The help text (English) for rows that have one; none for the rest.
std::optional<std::string_view> help_text(Row r);
// Whether the row draws its help button.
bool has_help_button(Row r);

// What a row's condition and value depend on beyond the record.
struct RowContext {
    bool phone = false;
    bool sideways = false;  // a phone held sideways
    bool cloud_allowed = false;
    bool depth_lacking = false;  // building cards on and mod buildings lacking a depth card
    bool wide_row_default = false;
    bool in_game = false;
    float largest_scale = 4;  // the fitting factor the scale label is judged by
};

// Whether the row is drawn under the record and the context.
bool shown(Row r, const settings::Settings& s, const RowContext& c);

// How a row is drawn.
enum class RowKind : uint8_t { Value, Slider, Tune, ZoomRow, Own, Button };
RowKind row_kind(Row r);

// The value text of a value or button row (translated).
std::string value_text(Row r, const settings::Settings& s, const RowContext& c);

// What a click asks beyond a change of the record.
enum class Effect : uint8_t { None, OpenKeys, ResetMinimap, OpenLanguage, StartBench, StartDepth, CheckUpdates };
// Applies a click on the row's value button to the record.
Effect click(Row r, settings::Settings& s, const RowContext& c);

// The camera rows edit the active tune: the first person's while tilt, first
// person and eyes are all on, else the third person's.
bool first_person_tune(const settings::Settings& s);
view25::CameraTune& active_tune(settings::Settings& s);

// A tune row's slider position (0..1) and the value text.
float tune_position(Row r, const settings::Settings& s);
std::string tune_text(Row r, const settings::Settings& s);
// Stores the value for a new position, rounded and bounded as the row says.
void set_tune(Row r, settings::Settings& s, float position);

// The "Map zoom" slider: position of the stored zoom in 0.4..2 and back.
float zoom_position(const settings::Settings& s);
void set_zoom(settings::Settings& s, float position);
std::string zoom_text(const settings::Settings& s);

// The five plain sliders: 0 music, 1 sound effects, 2 scroll speed, 3 walking
// speed, 4 battle animation speed.
struct SliderRow {
    std::string label;
    float position = 0;
};
SliderRow slider_row(const settings::Settings& s, size_t index);
// Stores a slider's new position as the row stores it.
void store_slider(settings::Settings& s, size_t index, float position);
// A volume moved by the slider's movement: whole percent, mute cleared.
void store_volume(settings::Settings& s, bool music, float old_position, float new_position);

// The general page's check list.
struct CheckItem {
    std::string_view key;
    std::string label;
    bool checked = false;
};
std::vector<CheckItem> general_checks(const settings::Settings& s);
void toggle_check(settings::Settings& s, std::string_view key, bool shown_state);

// Labels of a few values, as the rows show them.
std::string map_view_label(uint8_t mode);
std::string far_ground_label(const settings::Settings& s);
std::string sprite_size_label(float size);
std::string orientation_label(uint8_t o);
std::string menu_frame_label(MenuFrame f);

// A section of the source game's texts by key, else the English text
// translated; Russian only takes the install's text.
std::string own(std::string_view section, std::string_view key, std::string_view english);

}  // namespace ui::main_menu
