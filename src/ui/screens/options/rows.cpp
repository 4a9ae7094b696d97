#include "ui/screens/options/rows.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "services/depth/fetch/fetch.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/telemetry_view/telemetry_view.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/screens/cloud_view/view.hpp"
#include "ui/screens/cloud_view/window.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/map/map_scale/map_scale.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"

namespace ui::main_menu {

namespace {

using R = Row;

constexpr std::array MAP_ROWS = {
    R::GraphicsQuality,  R::MapZoom,       R::ScrollSpeed,  R::MapResolution, R::FrameCap,      R::MapView,
    R::SpriteSize,       R::TwoFingerTurn, R::FarGround,    R::AutoTurn,      R::CurveStart,    R::CurveStrength,
    R::CameraHeight,     R::CameraPitch,   R::CameraFov,    R::CurveReset,    R::MapEdge,       R::Lighting,
    R::SteadyBrightness, R::LightCycle,    R::LightHour,    R::Shadows,       R::LightQuality,  R::MapAnim,
    R::GroundBlend,      R::NaturalGround, R::MapDecor,     R::Mist,          R::LiveWater,     R::WaterRate,
    R::WaterQuality,     R::Weather,       R::CloudShadows, R::LivingMap,     R::Holiday,       R::Snowfall,
    R::DepthModel,       R::MapBattles,    R::ArmyList,     R::LeaderName,    R::MinimapCorner, R::MinimapReset};
constexpr std::array BATTLE_ROWS = {R::AiStrength,    R::Impossible, R::WideFront,       R::WalkSpeed, R::AnimSpeed,
                                    R::KeepFormation, R::MaxGuard,   R::ArmyArrangement, R::HitShake};
constexpr std::array SCREEN_ROWS = {R::Screen,     R::InterfaceScale, R::BottomBar,  R::Font,
                                    R::TextSize,   R::LargeWindows,   R::MenuFrame,  R::CrtEffect,
                                    R::CrtQuality, R::CrtCurve,       R::Orientation};
constexpr std::array OTHER_ROWS = {
    R::Keys,       R::Updates,   R::Import, R::OldSaves,  R::SendLog,     R::ChronicleSummary, R::BatterySaver,
    R::RecordGame, R::DebugMode, R::Bench,  R::Telemetry, R::TelemetryId, R::TelemetryDelete,  R::TelemetryNewId};
constexpr std::array CLOUD_ROWS = {R::CloudSaves, R::CloudState, R::CloudSpace,  R::CloudSync,
                                   R::CloudLink,  R::CloudEnter, R::CloudPhrase, R::CloudDelete};
static_assert(MAP_ROWS.size() + BATTLE_ROWS.size() + SCREEN_ROWS.size() + OTHER_ROWS.size() + CLOUD_ROWS.size() + 1 ==
              ROW_KINDS);

struct RowInfo {
    std::string_view name;
    std::string_view label;
    std::string_view help;  // empty: none
    bool button = false;    // draws its help button
};

constexpr std::string_view QM_SETTING = "A setting of QM itself. It does not affect the run's mark.";

// In the order of Row.
constexpr std::array<RowInfo, ROW_KINDS> INFO = {{
    {"GraphicsQuality", "Graphics quality",
     "Original: as the original game, with no new effects. Sets the map's resolution, light, shadows, mist, water, "
     "weather and animation at once. Custom: when something was changed by hand.",
     true},
    {"MapZoom", "Map zoom",
     "The zoom the map plays at. The wheel steps away from it and the 0 key comes back to it; locked, the map always "
     "shows it.",
     true},
    {"ScrollSpeed", "Map scroll speed", "", false},
    {"MapResolution", "Map resolution", "", false},
    {"FrameCap", "Frame rate cap", "", false},
    {"MapView", "Map view",
     "Third person: the camera behind the hero's back. First person: the view through the hero's eyes.", true},
    {"SpriteSize", "Sprite size", "", false},
    {"TwoFingerTurn", "Two-finger turn", "", false},
    {"FarGround", "Far ground",
     "Up: the far ground rolls up to a top-down map. Horizon: the ground curves down like the earth's horizon, with "
     "the sky above it. Globe: the ground curves away on every side, like a small planet.",
     true},
    {"AutoTurn", "Camera follows the hero",
     "Camera follows the hero: the camera turns by itself to where the hero walks.", true},
    {"CurveStart", "Curve start",
     "Curve start: how much ground in front of the hero stays flat before it starts to bend.", true},
    {"CurveStrength", "Curve strength", "Curve strength: how fast the ground bends up, down or around (the Globe).",
     true},
    {"CameraHeight", "Camera height",
     "Camera height: for the third person, how far and high the camera stands behind the hero (100% is as before); "
     "for the first person, the eyes' height above the ground in cells (0.70 is as before).",
     true},
    {"CameraPitch", "Camera tilt",
     "Camera tilt: the angle the view looks down at. Third person 5 to 60 degrees; first person -5 (up) to 30.", true},
    {"CameraFov", "Field of view",
     "Field of view: how much is seen across the frame's height, 35 to 90 degrees. Wider shows more ground, and the "
     "edges bend more.",
     true},
    {"CurveReset", "Curve and camera", "", false},
    {"MapEdge", "Extend the map past its edges",
     "Off: past the map's edges is black, as in the original. On: a short stretch of ground goes on past the edges, "
     "then thickens into the same black fog as the unexplored map.",
     true},
    {"Lighting", "Lighting", "Morvek's: the map's light follows the time of day. Style only.", true},
    {"SteadyBrightness", "Steady brightness",
     "Morvek's: the time of day changes the light's colour, not the map's brightness: at night the map does not "
     "darken, at noon it does not glare. Style only.",
     true},
    {"LightCycle", "Day length", "", false},
    {"LightHour", "Hour", "", false},
    {"Shadows", "Shadows",
     "Morvek's: Painted keeps the original's shadows; From the sun removes them, and every building, tree and rock "
     "casts its own shadow that turns and lengthens with the hour.",
     true},
    {"LightQuality", "Light quality",
     "Morvek's: high lights up to eight buildings and figures' torches: their shadows and the glowing windows; "
     "medium up to four; low keeps the warm glows only. The default is high on the desktop, medium on a phone.",
     false},
    {"MapAnim", "Map animation",
     "Map animation: On moves everything on the map. Near only: the movement stops when the map is zoomed out. Off: "
     "the map stays still, less load on the graphics card.",
     true},
    {"GroundBlend", "Ground blending",
     "Smooth transitions between the ground's cells. Turn it off on weak phones: the map draws faster, but the edges "
     "of roads and fields become stepped.",
     true},
    {"NaturalGround", "Natural ground",
     "Morvek's: uneven edges of fields, shores and roads; Strong also tints the meadows, adds a fine grain and turns "
     "roads into winding paths. Only the look: cells, passability and water stay the same. Does not work without "
     "\u00abGround blending\u00bb.",
     true},
    {"MapDecor", "Map decorations",
     "Morvek's: grass, flowers, reeds by the water and bushes at the forest's edge, from the game's own sprites. Only "
     "the look: nothing is written into the map and nothing blocks the way.",
     true},
    {"Mist", "Mist instead of black",
     "Morvek's: none is the original's black fog of war; Simple is a plain mist; Clouds drifts soft clouds over the "
     "unexplored land; Billows is a rolling mist, heavier on weak devices. Style only.",
     true},
    {"LiveWater", "Moving water",
     "Morvek's: the water ripples, foam runs along the shores, rivers flow and ships leave a wake. Style only.", true},
    {"WaterRate", "Water animation rate", "", false},
    {"WaterQuality", "Water quality", "", false},
    {"Weather", "Weather",
     "Morvek's: weather by the land: snow on snow and ice, rain on swamps and lowlands, heat haze over deserts, ash "
     "over fire lands, cloud shadows everywhere. Style only.",
     true},
    {"CloudShadows", "Cloud shadows",
     "Morvek's: soft cloud shadows drift slowly over the map, and faster, about three times, while game time runs. "
     "Black, not blue; none at night. Without \u00abMap animation\u00bb they stand still.",
     true},
    {"LivingMap", "Living map", "Morvek's: smoke rises from chimneys, flags wave, birds cross the sky. Style only.",
     true},
    {"Holiday", "Holiday look",
     "Morvek's: snow on the land, roofs and trees, frozen water, snowfall, garlands and festive hats on the heroes, "
     "and a Christmas menu theme from the Hub. Style only.",
     true},
    {"Snowfall", "Snowfall",
     "Morvek's: the falling snow of the holiday look on the map and in the menu, and the weather's snow. Off makes "
     "the map and the menu lighter on phones; the snow on the land stays. Style only.",
     true},
    {"DepthModel", "Depth model for mods",
     "Morvek's: buildings from mods that bring their own art stand in 2.5D on their own ground too. The model (Depth "
     "Anything V2 Small, Apache-2.0) is downloaded once, about 50 MB, and runs on this device. Its size and digest are "
     "not published yet, so it cannot be downloaded; a model file named by MORVEK_DEPTH_MODEL is used.",
     true},
    {"MapBattles", "Battles on the map", "", false},
    {"ArmyList", "Minimap army list", "", false},
    {"LeaderName", "Leader's name", "", false},
    {"MinimapCorner", "Minimap corner", "", false},
    {"MinimapReset", "Minimap size and place", "", false},
    {"AiStrength", "Battle AI strength",
     "Maximum: before each move the enemy of your battles weighs every move and answer ahead and plays each out to "
     "the end of the battle. Maximum is a Morvek rule: the mark will carry the letter M.",
     true},
    {"Impossible", "Impossible difficulty", QM_SETTING, true},
    {"WideFront", "Wide front row", QM_SETTING, true},
    {"WalkSpeed", "Hero's walking speed", "", false},
    {"AnimSpeed", "Battle animation speed", "", false},
    {"KeepFormation", "Keep formation after battle", "", false},
    {"MaxGuard", "Max guards casters", "", false},
    {"ArmyArrangement", "Army arrangement",
     "Clicks: the first click picks a unit or an item, the second places it. Dragging: a click selects a unit, and a "
     "click on an empty cell places the selected one; units and items are also moved by dragging. Both: clicks and "
     "dragging at once.",
     true},
    {"HitShake", "Hit shake",
     "Morvek's: a short shake of the battlefield when a unit takes a hit. Stronger on a heavy hit and when a unit "
     "dies. Style only.",
     true},
    {"Screen", "Screen (Alt+Enter)", "", false},
    {"InterfaceScale", "Interface scale", "", false},
    {"BottomBar", "Bottom bar size", "", false},
    {"Font", "Font", "", false},
    {"TextSize", "Text size", "", false},
    {"LargeWindows", "Large message windows", "", false},
    {"MenuFrame", "Menu background",
     "Stretched: the menu's picture is stretched over the whole screen, as before. Cropped: the picture keeps its "
     "proportions and fills the screen; what does not fit is cut off.",
     true},
    {"CrtEffect", "CRT effect",
     "An old monitor's look over the whole screen: scanlines, a soft glow and darker edges. Quality: Fast for weak "
     "phones, High adds a glow around bright areas.",
     true},
    {"CrtQuality", "CRT quality", "", false},
    {"CrtCurve", "Curved screen", "", false},
    {"Orientation", "Screen orientation", "", false},
    {"Keys", "Keyboard shortcuts", "", false},
    {"Updates", "Updates",
     "Ask: at start a newer version is offered in a window. Off: Morvek does not check for updates.", true},
    {"Import", "", "", false},
    {"OldSaves", "Move saves from the old Morvek folder…", "", false},
    {"SendLog", "Open the log folder",
     "The game's log, with the last play log and performance report, for a bug report.", false},
    {"ChronicleSummary", "Summary after a map",
     "Morvek's: after a map ends or the hero falls, a page sums up the map: the route, battles, highlights and "
     "totals.",
     false},
    {"BatterySaver", "Battery saver",
     "When nothing moves on the map, the game draws new frames rarely, to save the battery.", true},
    {"RecordGame", "Record the game",
     "Records the game, so it can be watched later as a replay. Takes almost no space.", false},
    {"DebugMode", "Debug mode",
     "Writes the performance log (slow frames and loads) and shows a strip on every screen. Takes effect at once; the "
     "frame rate may drop.",
     true},
    {"Bench", "Performance test", "", false},
    {"Telemetry", "Help Morvek",
     "Sent anonymously: game statistics (launches, maps, events), crash reports, performance figures and battle "
     "records. Nothing you type is sent: no names of heroes or saves, no chat. The full list is on the page \u00abWhat "
     "we send\u00bb, linked from the question \u00abHelp Morvek?\u00bb.",
     true},
    {"TelemetryId", "My id", "", false},
    {"TelemetryDelete", "Delete my data", "", false},
    {"TelemetryNewId", "New id", "", false},
    {"CloudSaves", "Cloud saves", "", false},
    {"CloudState", "Cloud state", "", false},
    {"CloudSpace", "Cloud space", "", false},
    {"CloudSync", "Sync now", "", false},
    {"CloudLink", "Link a device", "", false},
    {"CloudEnter", "Enter a code", "", false},
    {"CloudPhrase", "Recovery phrase", "", false},
    {"CloudDelete", "Delete the account", "", false},
    {"Language", "Language",
     "Language (F2). Morvek's own texts exist in English and Russian only: with another language the game's texts "
     "(units, items, spells, its windows) are in it, the rest in English.",
     true},
}};

const RowInfo& info(Row r) { return INFO[size_t(r)]; }

std::string tr(std::string_view t) { return std::string(i18n::tr(t)); }
std::string on_off(bool v) { return tr(v ? "On" : "Off"); }
std::string yes_no(bool v) { return tr(v ? "Yes" : "No"); }

template <class E>
E cycle(E v, int count) {
    return E((int(v) + 1) % count);
}

bool near(float a, float b) { return std::fabs(a - b) < 0.001f; }

std::string fixed(float v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(std::isfinite(v) ? v : 0));
    return buf;
}

uint8_t light_quality_shown(const settings::Settings& s, const RowContext& c) {
    if (s.map_light_quality) return uint8_t(*s.map_light_quality);
    return c.phone ? 1 : 0;
}

uint8_t crt_quality_shown(const settings::Settings& s) { return s.crt_quality ? uint8_t(*s.crt_quality) : 0; }

uint8_t ai_strength(const settings::Settings& s) {
    if (s.max_ai) return 2;
    return expert_ai(s) ? 1 : 0;
}

bool wide_row(const settings::Settings& s, const RowContext& c) { return s.wide_row.value_or(c.wide_row_default); }

// The tunes' ranges; first person where the active tune is.
struct Range {
    float lo, hi;
};
Range height_range(bool first) { return first ? Range{0.3f, 3.0f} : Range{0.5f, 2.5f}; }
Range pitch_range(bool first) { return first ? Range{-5, 30} : Range{5, 60}; }

float position_in(float v, Range r) {
    if (!std::isfinite(v)) return 0;
    return std::clamp((v - r.lo) / (r.hi - r.lo), 0.0f, 1.0f);
}
float value_at(float p, Range r) { return r.lo + std::clamp(std::isfinite(p) ? p : 0.0f, 0.0f, 1.0f) * (r.hi - r.lo); }
float round_to(float v, float step) { return std::round(v / step) * step; }

}  // namespace

std::optional<Group> group_from_name(std::string_view w) {
    if (w == "map") return Group::Map;
    if (w == "battle") return Group::Battle;
    if (w == "screen") return Group::Screen;
    if (w == "other") return Group::Other;
    if (w == "cloud") return Group::Cloud;
    return std::nullopt;
}

std::vector<std::optional<Group>> tabs(bool cloud_allowed) {
    std::vector<std::optional<Group>> t = {std::nullopt, Group::Map, Group::Battle, Group::Screen, Group::Other};
    if (cloud_allowed) t.emplace_back(Group::Cloud);
    return t;
}

std::string tab_caption(std::optional<Group> g) {
    if (!g) return tr("General settings");
    switch (*g) {
        case Group::Map: return tr("Map");
        case Group::Battle: return tr("Game and battle");
        case Group::Screen: return tr("Screen");
        case Group::Other: return tr("Other");
        case Group::Cloud: return tr("Cloud");
    }
    return {};
}

std::span<const Row> group_rows(Group g) {
    switch (g) {
        case Group::Map: return MAP_ROWS;
        case Group::Battle: return BATTLE_ROWS;
        case Group::Screen: return SCREEN_ROWS;
        case Group::Other: return OTHER_ROWS;
        case Group::Cloud: return CLOUD_ROWS;
    }
    return {};
}

std::string_view row_name(Row r) { return info(r).name; }

std::optional<Row> row_by_name(std::string_view name) {
    for (size_t i = 0; i < ROW_KINDS; ++i)
        if (INFO[i].name == name) return Row(i);
    return std::nullopt;
}

std::string_view row_label(Row r, bool phone) {
    if (r == Row::Screen && phone) return "Screen";
    return info(r).label;
}

std::optional<std::string_view> help_text(Row r) {
    if (info(r).help.empty()) return std::nullopt;
    return info(r).help;
}

bool has_help_button(Row r) { return info(r).button; }

bool shown(Row r, const settings::Settings& s, const RowContext& c) {
    const bool tilt = s.map_tilt, first = s.map_tilt && s.map_first_person;
    switch (r) {
        case R::SpriteSize:
        case R::TwoFingerTurn: return tilt;
        case R::FarGround:
        case R::CurveStart:
        case R::CurveStrength:
        case R::CameraHeight:
        case R::CameraPitch:
        case R::CameraFov:
        case R::CurveReset: return first;
        case R::AutoTurn: return first && !s.map_eyes;
        case R::SteadyBrightness:
        case R::Shadows:
        case R::LightQuality: return s.map_light != daylight::LightMode::Off;
        case R::LightCycle: return s.map_light == daylight::LightMode::Cycle;
        case R::LightHour: return s.map_light == daylight::LightMode::Fixed;
        case R::WaterRate:
        case R::WaterQuality: return s.map_live_water;
        case R::DepthModel: return c.depth_lacking && tilt;
        case R::BottomBar: return c.phone && c.sideways;
        case R::Orientation:
        case R::OldSaves:
        case R::SendLog: return false;
        case R::CloudSaves:
        case R::CloudState:
        case R::CloudSpace:
        case R::CloudSync:
        case R::CloudLink:
        case R::CloudEnter:
        case R::CloudPhrase:
        case R::CloudDelete: return c.cloud_allowed;
        default: return true;
    }
}

RowKind row_kind(Row r) {
    switch (r) {
        case R::ScrollSpeed:
        case R::WalkSpeed:
        case R::AnimSpeed: return RowKind::Slider;
        case R::CurveStart:
        case R::CurveStrength:
        case R::CameraHeight:
        case R::CameraPitch:
        case R::CameraFov: return RowKind::Tune;
        case R::MapZoom: return RowKind::ZoomRow;
        case R::Language:
        case R::SendLog:
        case R::Bench:
        case R::Import:
        case R::CloudState: return RowKind::Own;
        default: return RowKind::Value;
    }
}

bool first_person_tune(const settings::Settings& s) { return s.map_tilt && s.map_first_person && s.map_eyes; }

view25::CameraTune& active_tune(settings::Settings& s) {
    return first_person_tune(s) ? s.map_first_tune : s.map_third_tune;
}

float tune_position(Row r, const settings::Settings& s) {
    const bool first = first_person_tune(s);
    const view25::CameraTune& t = first ? s.map_first_tune : s.map_third_tune;
    switch (r) {
        case R::CurveStart: return position_in(t.flat, {0, 30});
        case R::CurveStrength:
            return t.strength > 0 && std::isfinite(t.strength) ? std::clamp((std::log2(t.strength) + 2) / 4, 0.0f, 1.0f)
                                                               : 0;
        case R::CameraHeight: return position_in(t.height, height_range(first));
        case R::CameraPitch: return position_in(t.pitch, pitch_range(first));
        case R::CameraFov: return position_in(t.fov, {35, 90});
        default: return 0;
    }
}

std::string tune_text(Row r, const settings::Settings& s) {
    const bool first = first_person_tune(s);
    const view25::CameraTune& t = first ? s.map_first_tune : s.map_third_tune;
    switch (r) {
        case R::CurveStart: {
            const float v = std::isfinite(t.flat) ? t.flat : 0;
            return (near(v, std::round(v)) ? fixed(v, 0) : fixed(v, 1)) + " " + tr("cells");
        }
        case R::CurveStrength: return fixed(std::round(t.strength * 100), 0) + "%";
        case R::CameraHeight:
            if (first) return fixed(t.height, 2) + " " + tr("cells");
            return fixed(std::round(t.height * 100), 0) + "%";
        case R::CameraPitch: return fixed(std::round(t.pitch), 0) + "\u00b0";
        case R::CameraFov: return fixed(std::round(t.fov), 0) + "\u00b0";
        default: return {};
    }
}

void set_tune(Row r, settings::Settings& s, float p) {
    const bool first = first_person_tune(s);
    view25::CameraTune& t = active_tune(s);
    p = std::clamp(std::isfinite(p) ? p : 0.0f, 0.0f, 1.0f);
    switch (r) {
        case R::CurveStart: t.flat = round_to(value_at(p, {0, 30}), 0.5f); break;
        case R::CurveStrength: t.strength = std::exp2(std::round((p * 4 - 2) * 10) / 10); break;
        case R::CameraHeight: {
            const Range h = height_range(first);
            t.height = std::clamp(round_to(value_at(p, h), 0.05f), h.lo, h.hi);
            break;
        }
        case R::CameraPitch: t.pitch = std::round(value_at(p, pitch_range(first))); break;
        case R::CameraFov: t.fov = std::round(value_at(p, {35, 90})); break;
        default: break;
    }
}

float zoom_position(const settings::Settings& s) { return position_in(s.map_zoom, {0.4f, 2.0f}); }
void set_zoom(settings::Settings& s, float p) {
    s.map_zoom = std::clamp(round_to(value_at(p, {0.4f, 2.0f}), 0.05f), 0.4f, 2.0f);
}
std::string zoom_text(const settings::Settings& s) { return "\u00d7" + fixed(s.map_zoom, 2); }

std::string map_view_label(uint8_t mode) {
    constexpr std::array<std::string_view, 4> L = {"Flat", "2.5D", "Third person", "First person"};
    return tr(L[std::min<size_t>(mode, 3)]);
}

std::string far_ground_label(const settings::Settings& s) {
    return tr(s.map_globe ? "Globe" : s.map_horizon ? "Horizon" : "Up");
}

std::string sprite_size_label(float size) { return fixed(size, 2) + "\u00d7"; }

std::string orientation_label(uint8_t o) {
    constexpr std::array<std::string_view, 3> L = {"Landscape", "Portrait", "Auto"};
    return tr(L[std::min<size_t>(o, 2)]);
}

std::string menu_frame_label(MenuFrame f) { return tr(f == MenuFrame::Cropped ? "Cropped" : "Stretched"); }

std::string own(std::string_view section, std::string_view key, std::string_view english) {
    if (i18n::lang() != i18n::Lang::English)
        if (auto t = game_texts::ui_text(section, key)) return *t;
    return tr(english);
}

std::string value_text(Row r, const settings::Settings& s, const RowContext& c) {
    switch (r) {
        case R::GraphicsQuality: return quality_preset::label(quality_preset::current(s));
        case R::MapZoom: return tr(s.zoom_locked ? "Locked" : "Wheel and +/-");
        case R::MapResolution: return map_scale::label(s.map_render_scale);
        case R::FrameCap: return s.frame_cap == 0 ? tr("No cap") : std::to_string(s.frame_cap);
        case R::MapView: return map_view_label(s.map_view());
        case R::SpriteSize: return sprite_size_label(s.map_sprite_size);
        case R::TwoFingerTurn: return on_off(s.map_twist);
        case R::FarGround: return far_ground_label(s);
        case R::AutoTurn: return on_off(s.map_auto_turn);
        case R::CurveReset: return tr("Defaults");
        case R::MapEdge: return on_off(s.map_extended);
        case R::Lighting: {
            constexpr std::array<std::string_view, 4> L = {"Off", "Game clock", "Real-time cycle", "Fixed hour"};
            return tr(L[size_t(s.map_light) % 4]);
        }
        case R::SteadyBrightness: return on_off(s.map_steady);
        case R::LightCycle: {
            std::string t = tr("{minutes} min");
            const size_t at = t.find("{minutes}");
            if (at != std::string::npos) t.replace(at, 9, std::to_string(s.map_light_cycle));
            return t;
        }
        case R::LightHour: return std::to_string(s.map_light_hour) + ":00";
        case R::Shadows: return tr(s.map_shadows == daylight::ShadowMode::Sun ? "From the sun" : "Painted");
        case R::LightQuality: {
            constexpr std::array<std::string_view, 3> L = {"High", "Medium", "Low"};
            return tr(L[std::min<size_t>(light_quality_shown(s, c), 2)]);
        }
        case R::MapAnim: {
            constexpr std::array<std::string_view, 3> L = {"Animation: all", "Animation: near only", "Animation: off"};
            return tr(L[size_t(s.map_anim) % 3]);
        }
        case R::GroundBlend: return on_off(s.map_ground_blend);
        case R::NaturalGround: {
            constexpr std::array<std::string_view, 3> L = {"Natural ground: off", "Natural ground: soft",
                                                           "Natural ground: strong"};
            return tr(L[size_t(s.map_natural_ground) % 3]);
        }
        case R::MapDecor: {
            constexpr std::array<std::string_view, 3> L = {"Map decor: off", "Map decor: few", "Map decor: normal"};
            return tr(L[size_t(s.map_decor) % 3]);
        }
        case R::Mist: {
            constexpr std::array<std::string_view, 4> L = {"No", "Simple", "Clouds", "Billows"};
            return tr(L[size_t(s.map_mist) % 4]);
        }
        case R::LiveWater: return on_off(s.map_live_water);
        case R::WaterRate: {
            constexpr std::array<std::string_view, 3> L = {"Every frame", "Every other frame", "Every third frame"};
            return tr(L[size_t(s.map_water_rate) % 3]);
        }
        case R::WaterQuality: {
            constexpr std::array<std::string_view, 3> L = {"High", "Medium", "Low"};
            return tr(L[size_t(s.map_water_quality) % 3]);
        }
        case R::Weather: return on_off(s.map_weather);
        case R::CloudShadows: return on_off(s.map_cloud_shadows);
        case R::LivingMap: return on_off(s.map_living);
        case R::Holiday: return on_off(s.map_holiday);
        case R::Snowfall: return on_off(s.map_snowfall);
        case R::DepthModel: {
            const auto [phase, percent] = depth::fetch::status();
            if (phase == 1) return i18n::fill(tr("Downloading {percent}%"), {{"percent", unsigned(percent)}});
            if (phase == 2) return tr("Download failed");
            if (phase == 3) return tr("Installed");
            if (!depth::fetch::fetchable()) return tr("Not published yet");
            return tr("Download (50 MB)");
        }
        case R::MapBattles: return on_off(s.battle_marks);
        case R::ArmyList: return on_off(s.army_list);
        case R::LeaderName: return on_off(s.leader_caption);
        case R::MinimapCorner: {
            constexpr std::array<std::string_view, 4> L = {"Top right", "Top left", "Bottom left", "Bottom right"};
            return tr(L[size_t(s.minimap_corner) % 4]);
        }
        case R::MinimapReset: return tr("Reset");
        case R::AiStrength: {
            constexpr std::array<std::string_view, 3> L = {"As in the original", "Improved", "Maximum (Morvek)"};
            return tr(L[ai_strength(s)]);
        }
        case R::Impossible: return yes_no(impossible(s));
        case R::WideFront: return yes_no(wide_row(s, c));
        case R::KeepFormation: return on_off(s.keep_formation);
        case R::MaxGuard: return on_off(s.max_guard);
        case R::ArmyArrangement: {
            constexpr std::array<std::string_view, 3> L = {"Clicks", "Dragging", "Both"};
            return tr(L[size_t(s.formation_controls) % 3]);
        }
        case R::HitShake: return on_off(s.hit_shake);
        case R::Screen: {
            display::DisplayMode m = s.display;
            if (c.phone && m == display::DisplayMode::Borderless) m = display::DisplayMode::Fullscreen;
            return display::label(m);
        }
        case R::InterfaceScale: return display::scale_label(s.ui_scale, c.largest_scale);
        case R::BottomBar: return display::bar_size_label(s.bottom_bar_size);
        case R::Font: return tr(s.font == qm_font::FontMode::Original ? "As in the original" : "Modern");
        case R::TextSize: return display::text_size_label(s.text_size);
        case R::LargeWindows: return on_off(s.large_windows);
        case R::MenuFrame: return menu_frame_label(s.menu_frame);
        case R::CrtEffect: return std::string(crt::label(s.crt));
        case R::CrtQuality: return std::string(crt::label(crt::Quality(crt_quality_shown(s) % 3)));
        case R::CrtCurve: return on_off(s.crt_curve);
        case R::Orientation: return orientation_label(s.orientation ? uint8_t(*s.orientation) : 0);
        case R::Keys: return tr("Keys…");
        case R::Updates: return tr(s.updates == ::update::Mode::Off ? "Off" : "Ask");
        case R::OldSaves: return tr("Choose");
        case R::SendLog: return tr("Open");
        case R::ChronicleSummary: return on_off(s.chronicle_summary);
        case R::BatterySaver: return on_off(s.battery_saver);
        case R::RecordGame: return on_off(s.record_game);
        case R::DebugMode: return on_off(s.debug_mode);
        case R::Bench: return tr("Run");
        case R::Telemetry: return on_off(telemetry_view::consent_yes());
        case R::TelemetryId: return tr("Show");
        case R::TelemetryDelete: return tr("Delete…");
        case R::TelemetryNewId: return tr("New…");
        case R::CloudSaves: return tr(cloud_view::view().on ? "On" : "Off");
        case R::CloudState: return cloud_view::view().state;
        case R::CloudSpace: return cloud_view::view().space;
        case R::CloudSync: return tr("Sync");
        case R::CloudLink: return tr("Show");
        case R::CloudEnter: return tr("Enter…");
        case R::CloudPhrase: return tr("Show…");
        case R::CloudDelete: return tr("Delete…");
        default: return {};
    }
}

Effect click(Row r, settings::Settings& s, const RowContext& c) {
    using daylight::LightMode;
    switch (r) {
        case R::GraphicsQuality: quality_preset::set(s, quality_preset::next(s)); break;
        case R::MapZoom: s.zoom_locked = !s.zoom_locked; break;
        case R::MapResolution:
            s.map_render_scale = near(s.map_render_scale, 1) ? 0.75f : near(s.map_render_scale, 0.75f) ? 0.5f : 1.0f;
            break;
        case R::FrameCap: s.frame_cap = s.frame_cap == 0 ? 30 : s.frame_cap == 30 ? 60 : 0; break;
        case R::MapView: s.set_map_view(uint8_t((s.map_view() + 1) % 4)); break;
        case R::SpriteSize:
            s.map_sprite_size = near(s.map_sprite_size, 1) ? 1.5f : near(s.map_sprite_size, 1.5f) ? 2.0f : 1.0f;
            break;
        case R::TwoFingerTurn: s.map_twist = !s.map_twist; break;
        case R::FarGround:
            if (s.map_globe) s.map_horizon = s.map_globe = false;
            else if (s.map_horizon) s.map_globe = true;
            else s.map_horizon = true;
            break;
        case R::AutoTurn: s.map_auto_turn = !s.map_auto_turn; break;
        case R::CurveReset:
            active_tune(s) = first_person_tune(s) ? view25::CameraTune::first_default()
                                                  : view25::CameraTune::third_default();
            break;
        case R::MapEdge: s.map_extended = !s.map_extended; break;
        case R::Lighting: s.map_light = cycle(s.map_light, 4); break;
        case R::SteadyBrightness: s.map_steady = !s.map_steady; break;
        case R::LightCycle: s.map_light_cycle = s.map_light_cycle == 12 ? 24 : s.map_light_cycle == 24 ? 48 : 12; break;
        case R::LightHour: s.map_light_hour = (s.map_light_hour / 3 * 3 + 3) % 24; break;
        case R::Shadows:
            s.map_shadows = s.map_shadows == daylight::ShadowMode::Sun ? daylight::ShadowMode::Painted
                                                                       : daylight::ShadowMode::Sun;
            break;
        case R::LightQuality: s.map_light_quality = lights::Quality((light_quality_shown(s, c) + 1) % 3); break;
        case R::MapAnim: s.map_anim = cycle(s.map_anim, 3); break;
        case R::GroundBlend: s.map_ground_blend = !s.map_ground_blend; break;
        case R::NaturalGround: s.map_natural_ground = cycle(s.map_natural_ground, 3); break;
        case R::MapDecor: s.map_decor = cycle(s.map_decor, 3); break;
        case R::Mist: s.map_mist = cycle(s.map_mist, 4); break;
        case R::LiveWater: s.map_live_water = !s.map_live_water; break;
        case R::WaterRate: s.map_water_rate = cycle(s.map_water_rate, 3); break;
        case R::WaterQuality: s.map_water_quality = cycle(s.map_water_quality, 3); break;
        case R::Weather: s.map_weather = !s.map_weather; break;
        case R::CloudShadows: s.map_cloud_shadows = !s.map_cloud_shadows; break;
        case R::LivingMap: s.map_living = !s.map_living; break;
        case R::Holiday: s.map_holiday = !s.map_holiday; break;
        case R::Snowfall: s.map_snowfall = !s.map_snowfall; break;
        case R::DepthModel: return depth::fetch::fetchable() ? Effect::StartDepth : Effect::None;
        case R::MapBattles: s.battle_marks = !s.battle_marks; break;
        case R::ArmyList: s.army_list = !s.army_list; break;
        case R::LeaderName: s.leader_caption = !s.leader_caption; break;
        case R::MinimapCorner: {
            using minimap::Corner;
            // Clockwise on the screen.
            switch (s.minimap_corner) {
                case Corner::TopRight: s.minimap_corner = Corner::BottomRight; break;
                case Corner::BottomRight: s.minimap_corner = Corner::BottomLeft; break;
                case Corner::BottomLeft: s.minimap_corner = Corner::TopLeft; break;
                case Corner::TopLeft: s.minimap_corner = Corner::TopRight; break;
            }
            break;
        }
        case R::MinimapReset: return Effect::ResetMinimap;
        case R::AiStrength:
            switch (ai_strength(s)) {
                case 0: s.expert_ai = true, s.max_ai = false; break;
                case 1: s.expert_ai = true, s.max_ai = true; break;
                default: s.expert_ai = false, s.max_ai = false; break;
            }
            break;
        case R::Impossible: s.impossible = !impossible(s); break;
        case R::WideFront: s.wide_row = !wide_row(s, c); break;
        case R::KeepFormation: s.keep_formation = !s.keep_formation; break;
        case R::MaxGuard: s.max_guard = !s.max_guard; break;
        case R::ArmyArrangement: s.formation_controls = cycle(s.formation_controls, 3); break;
        case R::HitShake: s.hit_shake = !s.hit_shake; break;
        case R::Screen:
            if (c.phone)
                s.display = s.display == display::DisplayMode::Windowed ? display::DisplayMode::Fullscreen
                                                                        : display::DisplayMode::Windowed;
            else s.display = display::next_mode(s.display);
            break;
        case R::InterfaceScale: s.ui_scale = display::next_scale(s.ui_scale, c.largest_scale); break;
        case R::BottomBar: s.bottom_bar_size = cycle(s.bottom_bar_size, 3); break;
        case R::Font:
            s.font = s.font == qm_font::FontMode::Original ? qm_font::FontMode::Modern : qm_font::FontMode::Original;
            break;
        case R::TextSize:
            s.text_size = near(s.text_size, 1)       ? 1.25f
                          : near(s.text_size, 1.25f) ? 1.5f
                          : near(s.text_size, 1.5f)  ? 1.0f
                                                     : 1.25f;
            break;
        case R::LargeWindows: s.large_windows = !s.large_windows; break;
        case R::MenuFrame:
            s.menu_frame = s.menu_frame == MenuFrame::Cropped ? MenuFrame::Stretched : MenuFrame::Cropped;
            break;
        case R::CrtEffect: s.crt = cycle(s.crt, 4); break;
        case R::CrtQuality: s.crt_quality = crt::Quality((crt_quality_shown(s) + 1) % 3); break;
        case R::CrtCurve: s.crt_curve = !s.crt_curve; break;
        case R::Orientation: {
            // The record keeps two orientations; the third step is unset (automatic).
            if (!s.orientation) s.orientation = settings::Orientation::Landscape;
            else if (*s.orientation == settings::Orientation::Landscape)
                s.orientation = settings::Orientation::Portrait;
            else s.orientation.reset();
            break;
        }
        case R::Keys: return Effect::OpenKeys;
        case R::Updates:
            s.updates = s.updates == ::update::Mode::Off ? ::update::Mode::Ask : ::update::Mode::Off;
            break;
        case R::ChronicleSummary: s.chronicle_summary = !s.chronicle_summary; break;
        case R::BatterySaver: s.battery_saver = !s.battery_saver; break;
        case R::RecordGame: s.record_game = !s.record_game; break;
        case R::DebugMode: s.debug_mode = !s.debug_mode; break;
        case R::Bench: return c.in_game ? Effect::None : Effect::StartBench;
        case R::Telemetry: telemetry_view::toggle_consent(); break;
        case R::TelemetryId: telemetry_view::open(0); break;
        case R::TelemetryDelete: telemetry_view::open(1); break;
        case R::TelemetryNewId: telemetry_view::open(2); break;
        case R::Language: return Effect::OpenLanguage;
        case R::CloudSaves: cloud_view::toggle(); break;
        case R::CloudSync: cloud_view::sync_now(); break;
        case R::CloudLink:
        case R::CloudEnter:
            if (cloud_view::view().on)
                cloud_view::open(r == R::CloudLink ? cloud_view::Page::Link : cloud_view::Page::Enter);
            break;
        case R::CloudPhrase:
        case R::CloudDelete:
            if (cloud_view::view().has_account)
                cloud_view::open(r == R::CloudPhrase ? cloud_view::Page::Phrase : cloud_view::Page::Delete);
            break;
        default: break;
    }
    return Effect::None;
}

SliderRow slider_row(const settings::Settings& s, size_t index) {
    constexpr std::array<std::string_view, 5> EN = {"Background music volume", "Sound effects volume",
                                                    "Map scroll speed", "Hero's walking speed",
                                                    "Battle animation speed"};
    index = std::min<size_t>(index, 4);
    SliderRow out;
    const bool old_keys = i18n::lang() != i18n::Lang::English && game_texts::ui_text("Options", "Option0") &&
                          !game_texts::ui_text("Options", "OptionSld0");
    if (old_keys && index == 4) out.label = tr(EN[4]);
    else out.label = own("Options", std::string(old_keys ? "Option" : "OptionSld") + std::to_string(index), EN[index]);
    const auto fin = [](float v, float d) { return std::isfinite(v) ? v : d; };
    switch (index) {
        case 0: out.position = std::clamp(fin(s.music_volume, 0), 0.0f, 1.0f); break;
        case 1: out.position = std::clamp(fin(s.sfx_volume, 0), 0.0f, 1.0f); break;
        case 2: {
            float v = 100;
            if (s.scroll_speed) v = fin(*s.scroll_speed, 100);
            else if (auto o = source_option("ScrollSpeed")) v = float(std::clamp(*o, 0, 100));
            out.position = std::clamp(v, 0.0f, 100.0f) / 100;
            break;
        }
        case 3: out.position = float(walk_speed(s)) / 200; break;
        default: {
            const auto a = anim_speed(s);
            out.position = a ? std::clamp(*a, 0.0f, 99.0f) / 99 : 0;
            break;
        }
    }
    return out;
}

void store_slider(settings::Settings& s, size_t index, float p) {
    p = std::clamp(std::isfinite(p) ? p : 0.0f, 0.0f, 1.0f);
    switch (index) {
        case 2: s.scroll_speed = std::round(p * 100); break;
        case 3: s.walk_speed = std::round(p * 200); break;
        case 4: s.anim_speed = std::round(p * 99); break;
        default: break;
    }
}

void store_volume(settings::Settings& s, bool music, float old_p, float new_p) {
    const float old_pct = std::round((std::isfinite(old_p) ? old_p : 0) * 100);
    const float moved = std::round(((std::isfinite(new_p) ? new_p : 0) - (std::isfinite(old_p) ? old_p : 0)) * 100);
    const float v = std::clamp(old_pct + moved, 0.0f, 100.0f) * 0.01f;
    if (music) s.music_volume = v, s.music_muted = false;
    else s.sfx_volume = v, s.sfx_muted = false;
}

std::vector<CheckItem> general_checks(const settings::Settings& s) {
    std::vector<CheckItem> out;
    out.push_back({"Option5", own("Options", "Option5", "Show FPS"), s.show_fps});
    out.push_back({"Option6", own("Options", "Option6", "Turn off hints"), hints_off(s)});
    out.push_back({"Option7", own("Options", "Option7", "Automatically pursue the chosen army"), pursue(s)});
    out.push_back({"Option8", own("Options", "Option8", "Automatically save the current game"), autosave(s)});
    out.push_back({"Touchpad", own("Options", "MorvekTouchpad", "Touchpad mode (the screen moves a cursor)"),
                   s.touchpad.value_or(false)});
    return out;
}

void toggle_check(settings::Settings& s, std::string_view key, bool shown_state) {
    const bool v = !shown_state;
    if (key == "Touchpad") s.touchpad = v;
    else if (key == "Option5") s.show_fps = v;
    else if (key == "Option6") s.hints_off = v;
    else if (key == "Option7") s.pursue = v;
    else if (key == "Option8") s.autosave = v;
}

}  // namespace ui::main_menu
