#include "ui/kit/reports/photo/photo.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/gfx/png.hpp"
#include "game/rules/marks/date.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::photo {

namespace {

// Two fingers twist the map in the tilted views when the player allows it,
// and always in photo mode.
bool twist_allowed() { return (gestures::TWIST.slot() && view_modes::tilt_view()) || active(); }
[[maybe_unused]] const bool TWISTING = (frame_input::on_twist_allowed(twist_allowed), true);

const char* const LABELS[3] = {"Shot", "Hide the strip", "Exit photo mode"};
constexpr shell::Color LABEL{1, 0.98f, 0.94f, 1};

std::optional<std::string> trimmed_env(const char* name) {
    const auto t = platform::env_text(name);
    if (!t) return std::nullopt;
    return std::string(platform::trim(*t));
}

// A staging number as a 32-bit float; "inf" and "nan" read too, the pose
// rules say what they give.
std::optional<float> env_number(const char* name) {
    const auto t = trimmed_env(name);
    if (!t || t->empty()) return std::nullopt;
    float v = 0;
    const auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
    if (ec != std::errc() || end != t->data() + t->size()) return std::nullopt;
    return v;
}

}  // namespace

void snapshot_request() {
    if (trimmed_env("MORVEK_SCENE_PHOTO") == "1") REQUEST.slot() = true;
}

void snapshot_start(Mode& m) {
    if (const auto p = env_number("MORVEK_SCENE_PHOTO_PITCH"))
        m.pitch = std::isnan(*p) ? 8 : std::clamp(*p, 8.0f, 89.9f);
    if (const auto y = env_number("MORVEK_SCENE_PHOTO_YAW")) m.yaw = view_modes::wrap_degrees(*y);
    if (const auto z = env_number("MORVEK_SCENE_PHOTO_ZOOM")) m.zoom = *z;
    if (trimmed_env("MORVEK_SCENE_PHOTO_STRIP") == "0") m.strip = false;
    if (trimmed_env("MORVEK_SCENE_PHOTO_SHOT") == "1") m.pending_shot = true;
}

Layout layout(bool phone, float W, float H, float pu, float du, float inset) {
    Layout l;
    if (phone) {
        const float u = pu;
        const float c = H - inset - 10 * u - 48 * u;
        const float b = std::max((W - 40 * u) / 3, 0.0f);
        l.strip = {10 * u, c - 4 * u, W - 20 * u, 56 * u};
        l.buttons = {shell::Rect{14 * u, c, b, 48 * u}, shell::Rect{20 * u + b, c, b, 48 * u},
                     shell::Rect{26 * u + 2 * b, c, b, 48 * u}};
    } else {
        const float u = du;
        const float c = H - inset - 10 * u - 30 * u;
        l.strip = {10 * u, c - 6 * u, 320 * u, 42 * u};
        l.buttons = {shell::Rect{16 * u, c, 104 * u, 30 * u}, shell::Rect{126 * u, c, 96 * u, 30 * u},
                     shell::Rect{228 * u, c, 96 * u, 30 * u}};
    }
    return l;
}

ButtonStates states(const Layout& l) {
    ButtonStates s;
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t st = widgets::button_state(l.buttons[i], true);
        s.hovered[i] = st & widgets::HOVERED;
        s.clicked[i] = st & widgets::CLICKED;
    }
    return s;
}

void draw_strip(const Layout& l, const ButtonStates& s, bool phone, float u) {
    chrome::fill(l.strip, {0.12f, 0.11f, 0.10f, 0.55f});
    for (size_t i = 0; i < 3; ++i) {
        const shell::Rect& b = l.buttons[i];
        widgets::marble_frame(b, true, s.hovered[i], false);
        const std::string_view label = i18n::tr(LABELS[i]);
        if (phone) {
            const float size = 16 * u;
            typography::with(typography::Role::Button, [&] {
                const std::string shown = widgets::ellipsize(label, b.w - 10, size);
                widgets::shadow_coloured({{shown, LABEL}}, true, b.x + b.w / 2, b.y + b.h / 2 + 0.36f * size, size);
            });
        } else {
            widgets::button_label(label, b, LABEL, std::max(display::TEXT_SIZE, 1.0f));
        }
    }
}

std::string shot_name(int64_t t, uint32_t n) {
    // Floor division: a time before 1970 still splits into a day and its seconds.
    int64_t days = t / 86400, secs = t % 86400;
    if (secs < 0) secs += 86400, --days;
    const rules::marks::CivilDate d = rules::marks::civil(days);
    char buf[80];
    std::snprintf(buf, sizeof buf, "morvek-%04lld-%02u-%02u-%02d-%02d-%02d", static_cast<long long>(d.year), d.month,
                  d.day, int(secs / 3600), int(secs / 60 % 60), int(secs % 60));
    std::string name = buf;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".png";
}

int64_t local_now() {
    // The scripted runs' fixed save time keeps their shots' names.
    if (clock::is_fixed()) return int64_t(clock::FIXED_TIME);
    const int64_t now = std::max<int64_t>(
        0,
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    const std::time_t t = std::time_t(now);
    std::tm tm{};
    const int64_t offset = ::localtime_r(&t, &tm) ? int64_t(tm.tm_gmtoff) : 0;
    return now + offset;
}

base::Result<std::filesystem::path, std::string> save_shot_in(const std::filesystem::path& folder,
                                                              const shell::Image& image, int64_t local_seconds) {
    const size_t bytes = size_t(image.w) * image.h * 4;
    if (image.w == 0 || image.h == 0 || image.rgba.size() < bytes)
        return base::err(std::string("the picture holds fewer bytes than its size"));
    std::vector<uint8_t> rgba(image.rgba.begin(), image.rgba.begin() + std::ptrdiff_t(bytes));
    for (size_t i = 3; i < bytes; i += 4) rgba[i] = 255;
    auto png = qm::gfx::encode_png(image.w, image.h, rgba);
    if (!png) return base::err(png.error());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return base::err(ec.message());
    // The name is claimed by creating it: two shots of one second never
    // write over each other, nor over a file that was there.
    for (uint32_t n = 1; n < 100000; ++n) {
        const std::filesystem::path path = folder / shot_name(local_seconds, n);
        auto put = platform::put_new_file(path, png.value(), 0644);
        if (put) return path;
        if (put.error().code == std::errc::file_exists) continue;
        return base::err(put.error().text);
    }
    return base::err(std::string("every name of this second is taken"));
}

base::Result<std::filesystem::path, std::string> save_shot(const shell::Image& image) {
    const auto app = platform::app_dir();
    if (!app) return base::err(std::string("no folder for the photos"));
    return save_shot_in(*app / "photos", image, local_now());
}

}  // namespace ui::photo
