#include "ui/kit/base/display/display.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/clock/clock.hpp"

namespace ui::display {

namespace {
std::optional<float> read_float(std::string_view s) { return platform::parse_float(platform::trim(s)); }
}  // namespace

std::optional<std::string> trimmed_env(const char* name) {
    auto v = platform::env_text(name);
    if (!v) return std::nullopt;
    return std::string(platform::trim(*v));
}

std::optional<float> env_float(const char* name) {
    auto v = trimmed_env(name);
    if (!v) return std::nullopt;
    return read_float(*v);
}

void refuse_env(const char* name, const std::string& text) { platform::refuse_env("display", name, text); }

float snap(float s) {
    const float n = std::round(s);
    return n >= 0.85f * s && n >= 1 && n <= 1.12f * s ? n : s;
}

void apply_mode(double now, DisplayMode wanted, const std::function<void(bool)>& request) {
    ModeState& st = MODE_STATE.slot();
    if (!st.first_use) st.first_use = now;
    if (st.applied == wanted) {
        if (st.confirmed || now - st.changed < 0.5) return;
        st.confirmed = true;
    } else if (!st.applied && wanted == DisplayMode::Windowed) {
        st.applied = DisplayMode::Windowed;
        return;
    }
    if (st.logged != wanted) {
        diag::step("display mode " + std::string(debug_name(st.logged.value_or(DisplayMode::Windowed))) + " -> " +
                   std::string(debug_name(wanted)));
        st.logged = wanted;
    }
    request(wanted != DisplayMode::Windowed);
    if (st.applied != wanted) {
        st.applied = wanted;
        st.confirmed = false;
        st.changed = now;
    }
}

void reset_scale(settings::Settings& settings) {
    settings.ui_scale = 0;
    post_notice(std::string(i18n::tr("Interface scale")) + ": " + std::string(i18n::tr("Auto")));
}

DisplayMode next_mode(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return DisplayMode::Borderless;
        case DisplayMode::Borderless: return DisplayMode::Fullscreen;
        case DisplayMode::Fullscreen: return DisplayMode::Windowed;
    }
    return DisplayMode::Windowed;
}

void post_notice(std::string text) { NOTICE.slot() = Notice{std::move(text), clock::now()}; }

void notice(DisplayMode mode) { post_notice(std::string(i18n::tr("Screen")) + ": " + label(mode)); }

std::optional<std::pair<std::string, float>> notice_at(double now) {
    auto& n = NOTICE.slot();
    if (!n) return std::nullopt;
    const double e = n->posted - now + 2.0;
    if (e <= 0) {
        n.reset();
        return std::nullopt;
    }
    return std::pair{n->text, float(std::min(std::max(2 * e, 0.0), 1.0))};
}

std::string label(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Windowed: return std::string(i18n::tr("Windowed"));
        case DisplayMode::Borderless: return std::string(i18n::tr("Borderless"));
        case DisplayMode::Fullscreen: return std::string(i18n::tr("Full screen"));
    }
    return {};
}

std::string bar_size_label(BarSize size) {
    switch (size) {
        case BarSize::Normal: return std::string(i18n::tr("Bar normal"));
        case BarSize::Medium: return std::string(i18n::tr("Bar medium"));
        case BarSize::Large: return std::string(i18n::tr("Bar large"));
    }
    return {};
}

std::string text_size_label(float size) {
    if (std::fabs(size - 1.5f) <= 0.001f) return std::string(i18n::tr("Largest"));
    if (std::fabs(size - 1.25f) <= 0.001f) return std::string(i18n::tr("Large"));
    return std::string(i18n::tr("Normal"));
}

float next_scale(float c, float m) {
    if (c > m + 0.01f) return 0;
    std::vector<float> steps;
    for (float s : SCALE_STEPS)
        if (s == 0 || s <= m + 0.01f) steps.push_back(s);
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == c) return steps[(i + 1) % steps.size()];
    return steps.size() > 1 ? steps[1] : steps[0];
}

namespace {
std::string one_decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}
std::string shortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}
}  // namespace

std::string scale_label(float s, float m) {
    if (s <= 0) return std::string(i18n::tr("Auto")) + " (" + one_decimal(m) + "\u00d7)";
    if (s > m + 0.01f) return one_decimal(m) + "\u00d7";
    return shortest(s) + "\u00d7";
}

std::optional<Insets> parse_safe_area(std::string_view text) {
    std::vector<float> v;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        auto piece = read_float(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (!piece || !std::isfinite(*piece) || *piece < 0) return std::nullopt;
        v.push_back(*piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    v.resize(8, 0.0f);
    return Insets{v[0], v[1], v[2], v[3], {v[4], v[5], v[6], v[7]}};
}

namespace env_safe_area {
std::optional<Insets> from_env() {
    const auto t = platform::env_text("MORVEK_SAFE_AREA");
    auto area = t ? parse_safe_area(*t) : std::nullopt;
    if (std::getenv("MORVEK_SAFE_AREA") && !area)
        refuse_env("MORVEK_SAFE_AREA",
                   "is not six or eight numbers from 0 up, separated by commas; the window's own "
                   "safe area is used");
    return area;
}
}  // namespace env_safe_area

Insets safe_area() { return env_safe_area::ENV.slot().value_or(SAFE); }

bool phone_form(float dp, float w, float h) { return dp > 0 && (h > w || dp != 1.0f); }

std::optional<bool> env_switch(const char* name) {
    auto v = trimmed_env(name);
    if (!v) return std::nullopt;
    return *v == "1";
}

std::optional<float> env_density() {
    auto v = env_float("MORVEK_DECOR_DENSITY");
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace ui::display
