// The probe's summaries: a log line per kind of frame (and per screen for
// the other frames) each time the window closes, the benchmark's per-cell
// payload and the slow-frame report's stage breakdown.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/frame_probe/frame_probe.hpp"

namespace frame_probe {

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

auto stage_of(Stage s) {
    return [s](const Sample& x) { return x.ms(s); };
}

float sum_of(const Sample& x, std::initializer_list<Stage> stages) {
    float t = 0;
    for (Stage s : stages) t += x.ms(s);
    return t;
}

float present(const Sample& x) { return x.total_ms - x.work_ms; }
float tick_rest(const Sample& x) {
    using enum Stage;
    return std::max(x.ms(tick) - sum_of(x, {route, look, armies, script, day, snap}), 0.0f);
}
float objects(const Sample& x) {
    using enum Stage;
    return std::max(x.ms(world) - sum_of(x, {terrain, gpu_sky, gpu_terrain, gpu_marks, gpu_sprites, water, mist, light,
                                             sun_shadow, weather, gpu_mist, gpu_light, gpu_sun_shadow, gpu_weather}),
                    0.0f);
}
float rest(const Sample& x) {
    using enum Stage;
    return std::max(x.work_ms - sum_of(x, {tick, world, fog, minimap, autosave, session, backdrop, battle_window,
                                           gpu_backdrop, gpu_window, gpu_fog, gpu_ui}),
                    0.0f);
}
float other_rest(const Sample& x) {
    using enum Stage;
    return std::max(x.work_ms - sum_of(x, {hub_poll, texture_warm, screen_body}), 0.0f);
}

// The values are gathered into one buffer kept for the thread: a window
// sorts some forty lists a group.
template <class V>
Dist dist_by(const std::vector<Sample>& samples, const V& v) {
    thread_local std::vector<float> values;
    values.clear();
    for (const Sample& x : samples) values.push_back(float(v(x)));
    return dist_of(values);
}

template <class V>
double mean_by(const std::vector<Sample>& samples, const V& v) {
    if (samples.empty()) return 0;
    double t = 0;
    for (const Sample& x : samples) t += double(v(x));
    return t / double(samples.size());
}

// "p50 a p99 b max c" (with p90 when asked) at the decimals given.
std::string spread(const Dist& d, int decimals, bool p90) {
    char buf[160];
    if (p90)
        std::snprintf(buf, sizeof buf, "p50 %.*f p90 %.*f p99 %.*f max %.*f", decimals, double(d.p50), decimals,
                      double(d.p90), decimals, double(d.p99), decimals, double(d.max));
    else
        std::snprintf(buf, sizeof buf, "p50 %.*f p99 %.*f max %.*f", decimals, double(d.p50), decimals, double(d.p99),
                      decimals, double(d.max));
    return buf;
}

struct Lines {
    const std::vector<Sample>& group;
    std::string out;

    // " | " + name + " " + the spread of the value; the first without " | ".
    template <class V>
    void s(std::string_view label, const V& v, int decimals = 1, bool first = false) {
        if (!first) out += " | ";
        out += label;
        out += ' ';
        out += spread(dist_by(group, v), decimals, false);
    }
    // A run of stages, the first without " | " when asked.
    void stages(std::initializer_list<std::pair<const char*, Stage>> run, bool first, int decimals = 1) {
        for (const auto& [label, st] : run) {
            s(label, stage_of(st), decimals, first);
            first = false;
        }
    }
    template <class V>
    void t(std::string_view label, const V& v) {
        out += " | ";
        out += label;
        out += ' ';
        out += spread(dist_by(group, v), 1, true);
    }
    template <class V>
    std::string mean(const V& v, int decimals) {
        return fixed(mean_by(group, v), decimals);
    }
};

std::string label_of(uint8_t kind, bool view, std::string_view screen) {
    if (kind >= uint8_t(Kind::Other)) return screen.empty() ? "other" : "other[" + std::string(screen) + "]";
    std::string out = std::string(kind_name(kind)) + "[" + (view ? "25d" : "flat");
    if (sharp_off()) out += " nosharp";
    if (kind <= uint8_t(Kind::WalkStep) && !map_options().empty()) out += " " + map_options();
    return out + "]";
}

std::string ground_text(std::vector<float> ground) {
    if (ground.empty()) return "-";
    const size_t n = ground.size();
    const Dist d = dist_of(ground);
    return spread(d, 3, false) + " n=" + std::to_string(n);
}

}  // namespace

Dist dist_of(std::vector<float>& values) {
    if (values.empty()) return {};
    const uint64_t n = values.size();
    // Ranks in integers: ceil(n p / 100) exactly, never 0, never past n.
    const auto rank = [n](uint64_t p) { return size_t(std::max<uint64_t>(std::min((n * p + 99) / 100, n), 1) - 1); };
    // Each rank selected in the part below the one above it: the values a
    // sort would put there, without sorting.
    const size_t k99 = rank(99), k90 = rank(90), k50 = rank(50);
    const auto begin = values.begin();
    std::nth_element(begin, begin + ptrdiff_t(k99), values.end());
    const float p99 = values[k99];
    const float top = *std::max_element(begin + ptrdiff_t(k99), values.end());
    std::nth_element(begin, begin + ptrdiff_t(k90), begin + ptrdiff_t(k99) + 1);
    const float p90 = values[k90];
    std::nth_element(begin, begin + ptrdiff_t(k50), begin + ptrdiff_t(k90) + 1);
    return {values[k50], p90, p99, top};
}

std::vector<std::pair<std::string_view, std::vector<Sample>>> by_screen(const std::vector<Sample>& samples) {
    std::vector<std::pair<std::string_view, std::vector<Sample>>> out;
    for (const Sample& x : samples) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == x.screen; });
        if (it == out.end()) it = out.insert(out.end(), {x.screen, {}});
        it->second.push_back(x);
    }
    return out;
}

std::string kind_line(uint8_t kind, bool view, std::string_view screen, const std::vector<Sample>& samples,
                      std::vector<float> ground, float seconds, std::string_view prefix) {
    using enum Stage;
    Lines l{samples, {}};
    l.out = "frame probe " + fixed(seconds, 1) + " s " + std::string(prefix) + label_of(kind, view, screen) +
            " n=" + std::to_string(samples.size());
    l.t("total", [](const Sample& x) { return x.total_ms; });
    l.t("work", [](const Sample& x) { return x.work_ms; });
    l.t("present", present);
    l.stages({{"tick", tick},
              {"route", route},
              {"look", look},
              {"armies", armies},
              {"ai-move", ai_move},
              {"ai-plan", ai_plan}},
             false);
    l.out += " | ";
    l.stages({{"ai-scan", ai_scan},
              {"ai-rescore", ai_rescore},
              {"ai-flood", ai_flood},
              {"ai-flood-wait", ai_flood_wait},
              {"ai-settle", ai_settle},
              {"ai-rules", ai_rules}},
             true);
    l.out += " | plans " + l.mean([](const Sample& x) { return x.plans; }, 2);
    l.out += " | rescores " + l.mean([](const Sample& x) { return x.rescores; }, 2);
    l.out += " | floods " + l.mean([](const Sample& x) { return x.floods; }, 2);
    l.out += " | fights " + l.mean([](const Sample& x) { return x.fights; }, 2);
    l.out += " (cache hits " + l.mean([](const Sample& x) { return x.fight_hits; }, 2) + ") | ";
    l.stages({{"script", script}, {"day", day}, {"snap", snap}}, true);
    l.s("tick-rest", tick_rest);
    l.stages({{"terrain", terrain}}, false);
    l.s("objects", objects);
    l.stages({{"fog", fog}, {"minimap", minimap}, {"autosave", autosave}}, false);
    l.s("rest", rest);
    l.out += " | ";
    if (kind == uint8_t(Kind::Battle) || kind == uint8_t(Kind::BattleEffect)) {
        l.stages({{"backdrop", backdrop},
                  {"battle-window", battle_window},
                  {"effect", effect},
                  {"gpu-backdrop", gpu_backdrop},
                  {"gpu-window", gpu_window}},
                 true);
        l.out += " | ";
    } else if (kind <= uint8_t(Kind::WalkStep)) {
        l.stages({{"gpu-sky", gpu_sky},
                  {"gpu-terrain", gpu_terrain},
                  {"gpu-marks", gpu_marks},
                  {"gpu-sprites", gpu_sprites},
                  {"gpu-fog", gpu_fog},
                  {"gpu-ui", gpu_ui}},
                 true);
        l.out += " | terrain-gpu " + ground_text(std::move(ground));
        const Dist area = dist_by(samples, [](const Sample& x) { return x.sprite_area; });
        l.out += " | sprites n=" + l.mean([](const Sample& x) { return x.sprites; }, 0);
        l.out += " area=" + l.mean([](const Sample& x) { return x.sprite_area / 1e6; }, 2);
        l.out += "Mpx (max " + fixed(area.max / 1e6, 2) + "Mpx) | terrain area=";
        l.out += l.mean([](const Sample& x) { return x.terrain_area / 1e6; }, 2) + "Mpx | ";
        bool first = true;
        for (const auto& [label, st] :
             std::initializer_list<std::pair<const char*, Stage>>{{"water", water},
                                                                  {"mist", mist},
                                                                  {"light", light},
                                                                  {"sun-shadow", sun_shadow},
                                                                  {"weather", weather},
                                                                  {"ground-cache", ground_cache},
                                                                  {"freeze", freeze}}) {
            if (!first) l.out += " | ";
            first = false;
            l.out += std::string(label) + " " + l.mean([st = st](const Sample& x) { return x.ms(st); }, 2);
        }
        l.stages({{"gpu-water", gpu_water},
                  {"gpu-mist", gpu_mist},
                  {"gpu-light", gpu_light},
                  {"gpu-sun-shadow", gpu_sun_shadow},
                  {"gpu-weather", gpu_weather},
                  {"gpu-ground-cache", gpu_ground_cache},
                  {"gpu-freeze", gpu_freeze},
                  {"gpu-minimap", gpu_minimap}},
                 false, 2);
        l.out += " | draws " + l.mean([](const Sample& x) { return x.draws; }, 0);
        l.out += " verts " + l.mean([](const Sample& x) { return x.verts; }, 0) + " | ";
    } else {
        l.stages({{"poll", hub_poll}, {"texture-warm", texture_warm}, {"screen-body", screen_body}}, true);
        l.s("other-rest", other_rest);
        l.stages({{"in the body: menu-background", menu_background},
                  {"menu-logo", menu_logo},
                  {"menu-buttons", menu_buttons},
                  {"menu-widgets", menu_widgets},
                  {"ad-capsule", ad_capsule},
                  {"ad-load", ad_load},
                  {"menu-flames", menu_flames},
                  {"textures", screen_textures},
                  {"submit", submit}},
                 false);
        l.out += " | gl-draws " + l.mean([](const Sample& x) { return x.gl_draws; }, 0);
        l.out += " gl-bytes " + l.mean([](const Sample& x) { return double(x.gl_bytes) / 1024; }, 0) + "KB | ";
    }
    uint64_t rebuilds = 0;
    for (const Sample& x : samples) rebuilds += x.rebuilds;
    return l.out + "tex rebuilds " + std::to_string(rebuilds);
}

std::vector<std::string> summary_lines(const std::vector<Sample>& samples, const std::vector<GroundRecord>& ground,
                                       float seconds) {
    using enum Kind;
    constexpr std::pair<Kind, bool> PAIRS[] = {
        {WalkStep, false}, {WalkStep, true}, {Walk, false},         {Walk, true},   {Idle, false},       {Idle, true},
        {Other, false},    {Battle, false},  {BattleEffect, false}, {Battle, true}, {BattleEffect, true}};
    std::vector<std::string> lines;
    for (const bool sampled : {false, true}) {
        const std::string_view prefix = sampled ? "gpu-sample " : "";
        for (const auto& [kind, view] : PAIRS) {
            const uint8_t k = uint8_t(kind);
            const bool other = kind == Other;
            std::vector<Sample> group;
            for (const Sample& x : samples)
                if (x.gpu_sampled == sampled && x.kind == k && (other || x.view == view)) group.push_back(x);
            if (group.empty()) continue;
            std::vector<float> times;
            if (!sampled)
                for (const GroundRecord& g : ground)
                    if (g.kind == k && (other || g.view == view)) times.push_back(g.ms);
            if (other) {
                for (auto& [screen, part] : by_screen(group))
                    lines.push_back(kind_line(k, false, screen, part, times, seconds, prefix));
            } else {
                lines.push_back(kind_line(k, view, {}, group, std::move(times), seconds, prefix));
            }
        }
    }
    return lines;
}

void log_lines(const std::vector<Sample>& samples, const std::vector<GroundRecord>& ground, float seconds) {
    for (const std::string& line : summary_lines(samples, ground, seconds)) LOG.slot()(line);
}

std::string stages_payload(std::string_view cell, const std::vector<Sample>& samples) {
    std::vector<Sample> normal, sampled;
    for (const Sample& x : samples) (x.gpu_sampled ? sampled : normal).push_back(x);
    const size_t replayed =
        size_t(std::count_if(normal.begin(), normal.end(), [](const Sample& x) { return x.replayed; }));
    std::string out = "cell=" + std::string(cell) + " frames=" + std::to_string(normal.size()) +
                      " gpu_frames=" + std::to_string(sampled.size()) + " replayed=" + std::to_string(replayed);
    const auto add = [&](std::string_view key, const std::vector<Sample>& from, const auto& v) {
        std::vector<float> values;
        for (const Sample& x : from) values.push_back(v(x));
        if (std::all_of(values.begin(), values.end(), [](float f) { return f == 0; })) return;
        const Dist d = dist_of(values);
        out += " " + std::string(key) + "_p50=" + fixed(d.p50, 2) + " " + std::string(key) + "_p90=" + fixed(d.p90, 2);
    };
    for (size_t i = 0; i < STAGES; ++i) {
        const std::string_view n = name(Stage(i));
        add(n, n.starts_with("gpu_") ? sampled : normal, stage_of(Stage(i)));
    }
    add("gl_draws", normal, [](const Sample& x) { return float(x.gl_draws); });
    add("gl_bytes", normal, [](const Sample& x) { return float(x.gl_bytes); });
    return out;
}

std::string stage_breakdown(const Sample& s) {
    if (s.kind != uint8_t(Kind::Other)) return {};
    std::string out;
    for (size_t i = 0; i < STAGES; ++i) {
        if (!(s.stage_ms[i] > 1.0f)) continue;
        if (!out.empty()) out += ", ";
        out += std::string(name(Stage(i))) + " " + fixed(s.stage_ms[i], 1);
    }
    return out;
}

std::string last_frame_stages() {
    return STATE.with_borrow([](const State& st) { return st.last ? stage_breakdown(*st.last) : std::string(); });
}

}  // namespace frame_probe
