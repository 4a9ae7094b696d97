// The settings record's JSON form, its bounds and the map-view switches.
#include "ui/kit/base/settings/settings.hpp"

#include <cmath>

#include "core/record/record.hpp"
#include "ui/kit/base/settings/settings_json.hpp"

namespace ui::minimap {

// Unlike the other choices, the corner also reads as {"top_left": null}.
static const auto& describe(record::Of<Corner>) {
    static const auto d =
        record::enum_names<Corner>("Corner", {"top_right", "top_left", "bottom_left", "bottom_right"});
    return d;
}

}  // namespace ui::minimap

namespace ui::settings {

using codec::Number;
using codec::Spelled;

template <class E>
using Opt = codec::Optional<Spelled<E>>;

// Every key may be missing; "layout_version" then reads 0, the others their
// value in a fresh record.
static const auto& describe(record::Of<Settings>) {
    using record::field;
    using S = Settings;
    static const auto d = record::fields<S>(
        "Settings", field("music_volume", &S::music_volume).as<Number>().or_default(),
        field("sfx_volume", &S::sfx_volume).as<Number>().or_default(),
        field("music_muted", &S::music_muted).or_default(), field("sfx_muted", &S::sfx_muted).or_default(),
        field("show_fps", &S::show_fps).or_default(), field("touchpad", &S::touchpad).or_default(),
        field("orientation", &S::orientation).as<Opt<Orientation>>().or_default(),
        field("expert_ai", &S::expert_ai).or_default(), field("max_ai", &S::max_ai).or_default(),
        field("max_guard", &S::max_guard).or_default(), field("wide_row", &S::wide_row).or_default(),
        field("display", &S::display).as<Spelled<display::DisplayMode>>().or_default(),
        field("ui_scale", &S::ui_scale).as<Number>().or_default(),
        field("text_size", &S::text_size).as<Number>().or_default(),
        field("large_windows", &S::large_windows).or_default(), field("layout_version", &S::layout_version).or_value(0),
        field("minimap_size", &S::minimap_size).as<codec::PairCodec>().or_default(),
        field("minimap_corner", &S::minimap_corner).or_default(),
        field("bottom_bar_size", &S::bottom_bar_size).as<Spelled<display::BarSize>>().or_default(),
        field("keep_xp_on_promotion", &S::keep_xp_on_promotion).or_default(),
        field("keep_formation", &S::keep_formation).or_default(), field("hit_shake", &S::hit_shake).or_default(),
        field("battle_marks", &S::battle_marks).or_default(), field("army_list", &S::army_list).or_default(),
        field("map_tilt", &S::map_tilt).or_default(), field("map_first_person", &S::map_first_person).or_default(),
        field("map_horizon", &S::map_horizon).or_default(), field("map_globe", &S::map_globe).or_default(),
        field("map_eyes", &S::map_eyes).or_default(),
        field("map_third_tune", &S::map_third_tune).as<codec::Tune<view25::THIRD_TUNE>>().or_default(),
        field("map_auto_turn", &S::map_auto_turn).or_default(),
        field("map_first_tune", &S::map_first_tune).as<codec::Tune<view25::FIRST_TUNE>>().or_default(),
        field("map_sprite_size", &S::map_sprite_size).as<Number>().or_default(),
        field("map_render_scale", &S::map_render_scale).as<Number>().or_default(),
        field("frame_cap", &S::frame_cap).or_default(), field("map_twist", &S::map_twist).or_default(),
        field("leader_caption", &S::leader_caption).or_default(),
        field("chronicle_summary", &S::chronicle_summary).or_default(),
        field("battery_saver", &S::battery_saver).or_default(), field("record_game", &S::record_game).or_default(),
        field("debug_mode", &S::debug_mode).or_default(),
        field("map_anim", &S::map_anim).as<Spelled<map_anim::Mode>>().or_default(),
        field("updates", &S::updates).as<Spelled<::update::Mode>>().or_default(),
        field("map_zoom", &S::map_zoom).as<Number>().or_default(), field("zoom_locked", &S::zoom_locked).or_default(),
        field("map_extended", &S::map_extended).or_default(),
        field("map_light", &S::map_light).as<Spelled<daylight::LightMode>>().or_default(),
        field("map_light_cycle", &S::map_light_cycle).or_default(),
        field("map_light_hour", &S::map_light_hour).or_default(), field("map_steady", &S::map_steady).or_default(),
        field("map_shadows", &S::map_shadows).as<Spelled<daylight::ShadowMode>>().or_default(),
        field("map_light_quality", &S::map_light_quality).as<Opt<lights::Quality>>().or_default(),
        field("map_mist", &S::map_mist).as<codec::MistCodec>().or_default(),
        field("map_live_water", &S::map_live_water).or_default(),
        field("map_ground_blend", &S::map_ground_blend).or_default(),
        field("map_natural_ground", &S::map_natural_ground).as<Spelled<terrain::NaturalGround>>().or_default(),
        field("map_cloud_shadows", &S::map_cloud_shadows).or_default(),
        field("map_decor", &S::map_decor).as<Spelled<world_view::decor::DecorLevel>>().or_default(),
        field("crt", &S::crt).as<codec::UnitVariant<crt::Strength>>().or_default(),
        field("crt_quality", &S::crt_quality).as<codec::Optional<codec::UnitVariant<crt::Quality>>>().or_default(),
        field("crt_curve", &S::crt_curve).or_default(),
        field("menu_frame", &S::menu_frame).as<Spelled<main_menu::MenuFrame>>().or_default(),
        field("map_weather", &S::map_weather).or_default(), field("map_living", &S::map_living).or_default(),
        field("map_holiday", &S::map_holiday).or_default(), field("map_snowfall", &S::map_snowfall).or_default(),
        field("holiday_asked", &S::holiday_asked).or_default(),
        field("holiday_pending", &S::holiday_pending).or_default(),
        field("holiday_previous", &S::holiday_previous).or_default(),
        field("map_water_rate", &S::map_water_rate).as<Spelled<water::FrameRate>>().or_default(),
        field("map_water_quality", &S::map_water_quality).as<Spelled<water::Quality>>().or_default(),
        field("anim_speed", &S::anim_speed).or_default(), field("font", &S::font).as<codec::FontCodec>().or_default(),
        field("scroll_speed", &S::scroll_speed).or_default(), field("walk_speed", &S::walk_speed).or_default(),
        field("no_sound", &S::no_sound).or_default(), field("hints_off", &S::hints_off).or_default(),
        field("pursue", &S::pursue).or_default(), field("autosave", &S::autosave).or_default(),
        field("impossible", &S::impossible).or_default(),
        field("formation_controls", &S::formation_controls).as<codec::ControlsCodec>().or_default(),
        field("keys", &S::keys).or_default(), field("studio_package", &S::studio_package).or_default(),
        field("studio", &S::studio).or_default());
    static_assert(std::decay_t<decltype(d)>::N == SETTINGS_KEYS);
    return d;
}

base::Result<Settings, record::Error> read_settings(std::string_view text) { return record::read<Settings>(text); }

std::string to_file_text(const Settings& s) { return record::to_pretty(s); }

std::string to_compact_text(const Settings& s) { return record::to_text(s); }

record::Value to_json_value(const Settings& s) { return record::to_value(s); }

namespace {

// Not finite: d; else into lo..hi.
float bounded(float v, float lo, float hi, float d) {
    if (!std::isfinite(v)) return d;
    return v < lo ? lo : v > hi ? hi : v;
}

void bound_speed(std::optional<float>& v, float hi) {
    if (!v) return;
    if (!std::isfinite(*v)) v.reset();
    else *v = bounded(*v, 0, hi, 0);
}

view25::CameraTune bound_tune(const view25::CameraTune& t, const view25::TuneBounds& b) {
    const auto& d = b.defaults;
    return {bounded(t.flat, b.flat.lo, b.flat.hi, d.flat),
            bounded(t.strength, b.strength.lo, b.strength.hi, d.strength),
            bounded(t.height, b.height.lo, b.height.hi, d.height), bounded(t.pitch, b.pitch.lo, b.pitch.hi, d.pitch),
            bounded(t.fov, b.fov.lo, b.fov.hi, d.fov)};
}

bool one_of(float v, std::initializer_list<float> allowed) {
    for (float a : allowed)
        if (v == a) return true;
    return false;
}

}  // namespace

Settings Settings::clamped() const {
    Settings s = *this;
    s.music_volume = bounded(music_volume, 0, 1, 0.5f);
    s.sfx_volume = bounded(sfx_volume, 0, 1, 0.5f);
    if (!one_of(ui_scale, {0, 1, 1.25f, 1.5f, 1.75f, 2, 2.5f, 3, 3.5f, 4})) s.ui_scale = 0;
    if (!one_of(text_size, {1, 1.25f, 1.5f})) s.text_size = 1.25f;
    s.map_third_tune = bound_tune(map_third_tune, view25::THIRD_TUNE);
    s.map_first_tune = bound_tune(map_first_tune, view25::FIRST_TUNE);
    if (!(std::isfinite(map_sprite_size) && map_sprite_size >= 0.5f && map_sprite_size <= 3)) s.map_sprite_size = 1.5f;
    s.map_render_scale = 1;
    for (float step : {1.0f, 0.75f, 0.5f})
        if (std::fabs(map_render_scale - step) <= 0.001f) {
            s.map_render_scale = step;
            break;
        }
    if (frame_cap != 30 && frame_cap != 60) s.frame_cap = 0;
    s.map_zoom = bounded(map_zoom, 0.4f, 2, 1);
    bound_speed(s.anim_speed, 99);
    bound_speed(s.scroll_speed, 100);
    bound_speed(s.walk_speed, 200);
    return s;
}

void Settings::set_map_view(uint8_t mode) {
    map_tilt = mode >= 1;
    map_first_person = mode >= 2;
    map_eyes = mode >= 3;
}

uint8_t Settings::map_view() const {
    if (!map_tilt) return 0;
    if (!map_first_person) return 1;
    return map_eyes ? 3 : 2;
}

}  // namespace ui::settings
