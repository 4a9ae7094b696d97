#include "ui/kit/reports/perf_log/perf_log.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <iostream>
#include <thread>

#include "core/diag/log.hpp"
#include "core/lab/flags.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "ui/kit/base/settings/choices.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/layers/terrain/options.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/shell/gl_string.hpp"
#include "ui/shell/shell.hpp"

namespace ui::perf_log {

namespace {

const char* yes(bool b) { return b ? "true" : "false"; }

uint32_t whole(float v) { return uint32_t(std::max(0.0f, std::round(v))); }

std::string_view preset_word(const settings::Settings& s) {
    const auto p = quality_preset::current(s);
    if (!p) return "none";
    static constexpr std::string_view WORDS[] = {"Original", "Low", "Medium", "High"};
    return WORDS[size_t(*p)];
}

std::string_view display_word(display::DisplayMode m) {
    static constexpr std::string_view WORDS[] = {"Windowed", "Borderless", "Fullscreen"};
    return WORDS[std::min<size_t>(size_t(m), 2)];
}

}  // namespace

std::string gl_string(unsigned name) { return shell::gl_string(name); }

std::string shortest(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string device_text() {
#if defined(__x86_64__)
    constexpr std::string_view ARCH = "x86_64";
#elif defined(__aarch64__)
    constexpr std::string_view ARCH = "aarch64";
#else
    constexpr std::string_view ARCH = "unknown";
#endif
    return "os=" + std::string(bench::build_os()) + " arch=" + std::string(ARCH) +
           " cpus=" + std::to_string(std::thread::hardware_concurrency()) +
           " os_name=" + bench::quoted(bench::os_name());
}

Screen prefer_frame(Screen window) {
    const frame_state::Screen& rec = frame_state::SCREEN.slot();
    if (rec.width > 0 && rec.height > 0) return {rec.width, rec.height, rec.scale};
    return window;
}

Screen screen_now() {
    Screen window;
    if (shell::Shell* sh = shell::active()) {
        const shell::Size sz = sh->screen_size();
        window = {float(sz.w), float(sz.h), sh->dpi_scale()};
    }
    return prefer_frame(window);
}

std::string display_text(float width, float height, float scale) {
    return "screen=" + std::to_string(whole(width)) + "x" + std::to_string(whole(height)) + " dpi=" + shortest(scale);
}

std::string settings_line(const settings::Settings& s) {
    using settings::spelling;
    std::string l = "quality=" + std::string(preset_word(s));
    const auto add = [&](std::string_view key, std::string_view value) {
        l += " ";
        l += key;
        l += "=";
        l += value;
    };
    add("map_render_scale", shortest(s.map_render_scale));
    add("frame_cap", std::to_string(s.frame_cap));
    add("battery_saver", yes(s.battery_saver));
    add("map_anim", spelling(s.map_anim));
    add("map_light", spelling(s.map_light));
    add("map_light_quality",
        s.map_light_quality ? "Some(" + std::string(spelling(*s.map_light_quality)) + ")" : std::string("None"));
    add("map_shadows", spelling(s.map_shadows));
    add("map_mist", spelling(s.map_mist));
    add("map_live_water", yes(s.map_live_water));
    add("map_water_rate", spelling(s.map_water_rate));
    add("map_water_quality", spelling(s.map_water_quality));
    add("map_weather", yes(s.map_weather));
    add("map_living", yes(s.map_living));
    add("map_holiday", yes(s.map_holiday));
    add("map_tilt", yes(s.map_tilt));
    add("map_first_person", yes(s.map_first_person));
    add("map_eyes", yes(s.map_eyes));
    add("map_horizon", yes(s.map_horizon));
    add("map_globe", yes(s.map_globe));
    add("map_sprite_size", shortest(s.map_sprite_size));
    add("map_extended", yes(s.map_extended));
    add("map_steady", yes(s.map_steady));
    add("map_zoom", shortest(s.map_zoom));
    add("ui_scale", shortest(s.ui_scale));
    add("text_size", shortest(s.text_size));
    add("display", display_word(s.display));
    add("show_fps", yes(s.show_fps));
    add("debug_mode", yes(s.debug_mode));
    add("record_game", yes(s.record_game));
    return l;
}

Render render(const settings::Settings& s, float width, float height, std::optional<float> forced) {
    Render r;
    const float want = forced.value_or(s.map_render_scale);
    for (const auto& [scale, pct] : {std::pair{1.0f, 100u}, std::pair{0.75f, 75u}, std::pair{0.5f, 50u}})
        if (std::fabs(want - scale) <= 0.001f) {
            r.scale = scale;
            r.percent = pct;
        }
    r.width = std::max<uint32_t>(uint32_t(std::ceil(r.scale * width)), 1);
    r.height = std::max<uint32_t>(uint32_t(std::ceil(r.scale * height)), 1);
    return r;
}

std::string view_word(bool tilted, bool first_person) {
    if (!tilted) return "flat";
    return first_person ? "first-person" : "2.5D";
}

std::vector<std::string> bench_header(const settings::Settings& s, float width, float height, float scale,
                                      std::string_view view, std::optional<float> forced) {
    const Render r = render(s, width, height, forced);
    return {"Device: " + device_text(), "Display: " + display_text(width, height, scale),
            "Render: window " + std::to_string(whole(width)) + "x" + std::to_string(whole(height)) + ", map " +
                std::to_string(r.width) + "x" + std::to_string(r.height) + " (scale " + std::to_string(r.percent) +
                "%), view " + std::string(view),
            "Settings: " + settings_line(s)};
}

uint32_t cap_in_use() {
    return frame_cap::cap_for(frame_cap::in_use::SWITCH().cap, frame_cap::SETTING.load(), frame_cap::IDLE.load(),
                              frame_cap::BATTERY.load());
}

std::string map_text(const rules::playthrough::Game& g) {
    std::string origin = "demo";
    if (g.origin) {
        if (const auto* m = std::get_if<rules::save::MapRef>(&*g.origin)) origin = m->file;
        else if (const auto* p = std::get_if<rules::save::PackRef>(&*g.origin)) origin = p->id + "/" + p->map;
    }
    const auto mod = rules::save::played_mod();
    const auto& tiles = g.world.tiles();
    const auto [col, row] = g.tile();
    return "file=" + bench::quoted(origin) + " title=" + bench::quoted(g.world.name) +
           " mod=" + bench::quoted(mod ? mod->id + "@" + mod->version : std::string("none")) +
           " cells=" + std::to_string(tiles.width) + "x" + std::to_string(tiles.height) +
           " objects=" + std::to_string(tiles.decorations.size()) +
           " buildings=" + std::to_string(g.world.locations.size()) +
           " armies=" + std::to_string(g.world.armies.size()) + " hero=(" + std::to_string(col) + "," +
           std::to_string(row) + ")";
}

std::string view_text(const settings::Settings& s, Screen screen, float zoom, std::string_view view, uint32_t cap,
                      std::string_view terrain, std::optional<float> forced) {
    const Render r = render(s, screen.width, screen.height, forced);
    char z[32];
    std::snprintf(z, sizeof z, "%.2f", double(zoom));
    return "window=" + std::to_string(whole(screen.width)) + "x" + std::to_string(whole(screen.height)) +
           " dpi=" + shortest(screen.scale) + " map_render=" + std::to_string(r.width) + "x" +
           std::to_string(r.height) + " map_scale=" + std::to_string(r.percent) + "% map_zoom=" + z +
           " view=" + std::string(view) + " frame_cap_now=" + std::to_string(cap) +
           " terrain=" + bench::quoted(terrain);
}

std::string profile_text(int32_t setting, uint32_t in_use, std::optional<int32_t> lab_swap) {
    return "profile: frame_cap setting=" + std::to_string(std::max(setting, 0)) + " in_use=" + std::to_string(in_use) +
           " swap_interval=" +
           (lab_swap ? std::to_string(*lab_swap) + " (set by the lab)"
                     : std::string("1 (default, vsync; requested, not read back)"));
}

void profile_once() {
    bool& logged = PROFILE_LOGGED.slot();
    if (logged) return;
    logged = true;
    diag::log(profile_text(frame_cap::SETTING.load(), cap_in_use(), lab::current().swap_interval));
}

std::string retain_line(bool retain) { return retain ? "sprite retain: on" : "sprite retain: off"; }

std::string static_draw_line(bool static_draw, bool replay_floor, bool retain) {
    if (!static_draw) return {};
    return replay_floor || retain ? "static draw: off (the replay floor or the sprite retain is on)"
                                  : "static draw: on";
}

void remember(const settings::Settings& s) {
    std::string line = settings_line(s);
    diag::log("settings: " + line);
    REMEMBERED.slot() = std::move(line);
}

void after_leaving(std::string_view before, std::string_view now, const settings::Settings& s) {
    if (before == now || (before != "options" && before != "settings")) return;
    const std::string line = settings_line(s);
    if (REMEMBERED.slot() != line) remember(s);
}

namespace {

// Entering the world map from these writes the map lines again.
bool map_entry(std::string_view before) {
    static constexpr std::string_view FROM[] = {"load",         "menu",           "editor",
                                                "victory",      "summary",        "main menu",
                                                "class select", "tutorial offer", "scenario select"};
    return std::find(std::begin(FROM), std::end(FROM), before) != std::end(FROM);
}

void map_lines(Source& source) {
    const rules::playthrough::Game& g = *source.game();
    const settings::Settings& s = source.settings();
    diag::log("map: " + map_text(g));
    diag::log("view: " + view_text(s, screen_now(), source.map_zoom(),
                                   view_word(view_modes::tilt_view(), s.map_first_person), cap_in_use(),
                                   terrain::options::OPTS().label(), source.forced_scale()));
    diag::log("gpu-textures: " + mem_probe::texture_text(5));
    remember(s);
}

}  // namespace

void after_frame_slow(std::string_view before, std::string_view now, Source& source) {
    if (before == now) {
        if (!MAP_WRITTEN.slot() && now == "world map" && source.game()) {
            MAP_WRITTEN.slot() = true;
            map_lines(source);
        }
        return;
    }
    after_leaving(before, now, source.settings());
    if (now == "world map" && source.game() && (!MAP_WRITTEN.slot() || map_entry(before))) {
        MAP_WRITTEN.slot() = true;
        map_lines(source);
    }
}

void memory_line() {
    const frame_probe::Instant t = frame_probe::now();
    auto& last = LAST_MEM.slot();
    if (!frame_probe::due(last, t, std::chrono::seconds(5))) return;
    last = t;
    const auto rss = mem_probe::rss_mb();
    char mb[32] = "na";
    if (rss) std::snprintf(mb, sizeof mb, "%.0f", double(*rss));
    diag::log("mem: rss_mb=" + std::string(mb) + " " + mem_probe::texture_text(3));
}

void startup(float width, float height, float scale, uint32_t max_texture) {
    diag::log("device: " + device_text());
    diag::log("gl: vendor=" + bench::quoted(gl_string(0x1F00)) + " renderer=" + bench::quoted(gl_string(0x1F01)) +
              " version=" + bench::quoted(gl_string(0x1F02)) + " glsl=" + bench::quoted(gl_string(0x8B8C)) +
              " max_texture=" + std::to_string(max_texture));
    diag::log("display: " + display_text(prefer_frame({width, height, scale})));
    const bool retain = sharp::retain::enabled::ON.slot();
    diag::log(retain_line(retain));
    const std::string line = static_draw_line(lab::static_draw(), lab::replay_floor(), retain);
    if (!line.empty()) std::cerr << line + "\n";
}

}  // namespace ui::perf_log
