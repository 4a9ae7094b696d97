#include "ui/kit/reports/perf_analytics/perf_analytics.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "core/diag/run_clock.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/reports/perf_log/gl_string.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"

namespace ui::perf_analytics {

constinit local::Local<local::Cell<std::optional<Glue>>> GLUE{[] { return local::Cell<std::optional<Glue>>{}; }};

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01, GL_VERSION_NAME = 0x1F02;

std::uint32_t ms_between(std::chrono::nanoseconds from, std::chrono::nanoseconds to) {
    if (from > to) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    return static_cast<std::uint32_t>(std::min<long long>(ms, 4294967295ll));
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The debug form of a JSON value of the settings record: switches, numbers
// with a decimal place for floats, choices by name, "none" or "some(...)".
std::string debug_form(const record::Value& v, bool optional) {
    std::string inner;
    switch (v.type()) {
        case record::Value::Type::Null: return "none";
        case record::Value::Type::Bool: inner = v.as_bool() ? "true" : "false"; break;
        case record::Value::Type::Float: {
            // The record keeps single-precision numbers: their own shortest form.
            char buf[32];
            const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v.as_f64())).ptr;
            inner.assign(buf, end);
            if (inner.find_first_of(".eE") == std::string::npos) inner += ".0";
            break;
        }
        case record::Value::Type::String: inner = v.as_string(); break;
        default: inner = record::to_text(v); break;
    }
    return optional ? "some(" + inner + ")" : inner;
}

// Optional settings of the record (written as null when unset).
bool is_optional_key(std::string_view key) {
    static const record::Value defaults = settings::to_json_value(settings::Settings{});
    const auto& o = defaults.as_object();
    auto it = o.find(key);
    return it != o.end() && it->second.is_null();
}

template <class F>
void with_glue(F&& f) {
    GLUE.with_borrow_mut([&](std::optional<Glue>& g) {
        if (!g) g.emplace(diag::since_start());
        f(*g);
    });
}

}  // namespace

std::string gl_text(unsigned name) {
    std::string s = perf_log::gl_string(name);
    if (s == "unknown") return {};
    if (s.size() > 256) s.resize(256);
    return s;
}

std::map<std::string, std::string> quality(const settings::Settings& s) {
    static constexpr const char* PRESETS[] = {"original", "low", "medium", "high"};
    static constexpr std::string_view KEYS[] = {
        "map_render_scale",  "frame_cap",   "battery_saver",   "map_anim",       "map_light",
        "map_light_quality", "map_shadows", "map_mist",        "map_live_water", "map_water_rate",
        "map_water_quality", "map_weather", "map_living",      "map_tilt",       "map_first_person",
        "map_horizon",       "map_globe",   "map_sprite_size", "map_extended",   "map_steady",
        "map_zoom",          "ui_scale",    "text_size",       "display"};
    std::map<std::string, std::string> out;
    const auto p = quality_preset::current(s);
    out["preset"] = p ? PRESETS[static_cast<std::size_t>(*p)] : "none";
    const record::Value v = settings::to_json_value(s);
    for (std::string_view k : KEYS) {
        auto it = v.as_object().find(k);
        if (it == v.as_object().end()) continue;
        out[std::string(k)] = lower(debug_form(it->second, is_optional_key(k) && !it->second.is_null()));
    }
    return out;
}

std::pair<wire::analytics::DeviceInfo, std::map<std::string, std::string>> device(const DeviceFacts& f) {
    wire::analytics::DeviceInfo d;
    const std::string platform = telemetry::platform_text();
    d.os = platform.substr(0, platform.find(' '));
    d.gpu = gl_text(GL_RENDERER_NAME);
    d.gpu_driver = gl_text(GL_VERSION_NAME);
    const unsigned cores = std::thread::hardware_concurrency();
    d.cpu_cores = std::min(cores == 0 ? 1u : cores, 1024u);
    const auto whole = [](float x) { return x > 0 ? static_cast<std::uint32_t>(x) : 0u; };
    d.screen_w = whole(f.window_w);
    d.screen_h = whole(f.window_h);
    const auto& rec = frame_state::SCREEN.slot();
    const float scale = rec.width > 0 && rec.height > 0 ? rec.scale : f.window_scale;
    d.scale_pct = static_cast<std::uint32_t>(std::clamp(std::lround(scale * 100.0f), 1l, 1000l));
    return {d, f.settings ? quality(*f.settings) : std::map<std::string, std::string>{}};
}

void send(telemetry::Hub& hub, Glue& glue, std::chrono::nanoseconds now) {
    glue.last_sent = now;
    telemetry::perf::Window w = glue.collector.take();
    if (hub.consent() != telemetry::Consent::Yes || !glue.device) return;
    auto r =
        telemetry::perf::report(hub.install_id(), glue.device->first, glue.device->second, std::move(w), std::nullopt);
    if (r) (void)telemetry::perf::enqueue(hub, *r);
}

void frame_step(std::chrono::nanoseconds now, double frame_ms, std::string_view screen, const DeviceFacts& f) {
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    with_glue([&](Glue& g) {
        if (!g.device) {
            g.device = device(f);
            g.collector.load("start", ms_between(std::chrono::nanoseconds(0), now));
        }
        g.collector.frame(now, screen, frame_ms);
        if (screen == "battle" && g.battle_entry_started)
            g.collector.load("battle_entry", ms_between(*std::exchange(g.battle_entry_started, std::nullopt), now));
        if (screen == "world map" && g.map_load_started)
            g.collector.load("map", ms_between(*std::exchange(g.map_load_started, std::nullopt), now));
        if (now - g.last_sent >= std::chrono::seconds(600)) send(*hub, g, now);
    });
}

void mark_map_load() {
    if (!telemetry::hub()) return;
    with_glue([](Glue& g) { g.map_load_started = diag::since_start(); });
}

void mark_battle_entry() {
    if (!telemetry::hub()) return;
    with_glue([](Glue& g) { g.battle_entry_started = diag::since_start(); });
}

}  // namespace ui::perf_analytics
