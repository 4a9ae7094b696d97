#include "ui/kit/controls/cursor/cursor.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/animations.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::cursor {

namespace {
struct Look {
    std::string_view name;
    uint32_t period_ms = 0;
    float offset = 0;
};
// Pictures 0 to 2 are still window pictures, 3 to 6 animate.
constexpr Look LOOKS[7] = {{"Cursor-Normal", 0, 0}, {"Cursor-Ask", 0, 0},   {"Cursor-Denied", 0, 0},
                           {"Clock.ugs", 30, -21},  {"House.ugs", 50, -21}, {"Swords.ugs", 30, -24},
                           {"Ask.ugs", 25, -20}};

Picture picture_of(const chrome::Texture& t) { return {t.id, float(t.w), float(t.h)}; }

void apply_icon(uint8_t icon) {
    uint8_t& applied = APPLIED.slot();
    if (applied == icon) return;
    applied = icon;
    if (shell::Shell* s = shell::active()) {
        s->set_cursor(static_cast<shell::SystemCursor>(icon));
        s->show_cursor(true);
    }
}

shell::Vertex vertex(float x, float y, uint8_t shade) {
    return shell::Vertex{{x, y, 0}, {0, 0}, {shade, shade, shade, 255}, {0, 0, 0, 0}};
}

void draw_arrow(shell::Gpu& gpu, mapped::Point at) {
    const float k = chrome::k();
    const float x = std::round(at.x), y = std::round(at.y);
    const shell::Vec2 p[3] = {{x, y}, {x, y + 19 * k}, {x + 13 * k, y + 13 * k}};
    const shell::Vertex fill[3] = {vertex(p[0].x, p[0].y, 255), vertex(p[1].x, p[1].y, 255),
                                   vertex(p[2].x, p[2].y, 255)};
    const uint16_t tri[3] = {0, 1, 2};
    gpu.draw_mesh(fill, tri, 0);
    const float half = std::max(k, 1.0f) * 1.5f / 2;
    for (int i = 0; i < 3; ++i) {
        const shell::Vec2 a = p[i], b = p[(i + 1) % 3];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (!(len > 0)) continue;
        const float nx = -dy / len * half, ny = dx / len * half;
        const shell::Vertex edge[4] = {vertex(a.x + nx, a.y + ny, 0), vertex(b.x + nx, b.y + ny, 0),
                                       vertex(b.x - nx, b.y - ny, 0), vertex(a.x - nx, a.y - ny, 0)};
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        gpu.draw_mesh(edge, quad, 0);
    }
}

// The system-or-arrow rule.
void system_or_arrow(uint8_t icon) {
    const auto [on, at] = frame_input::STATE.with_borrow([](const frame_input::State& s) {
        return std::pair{s.pointer_on, s.pointer};
    });
    if (on) {
        hide_system();
        if (WANT.slot() != 7)
            if (shell::Shell* s = shell::active()) draw_arrow(s->gpu(), at);
        return;
    }
    apply_icon(icon);
}
}  // namespace

std::vector<Picture> cursor_pictures(uint8_t want) {
    if (want >= std::size(LOOKS)) return {};
    const std::string_view name = LOOKS[want].name;
    if (want < 3) {
        if (const auto t = chrome::win(name)) return {picture_of(*t)};
        return {};
    }
    std::vector<Picture> out;
    if (const auto frames = chrome::effect_frames("Windows/" + std::string(name)))
        for (const chrome::Texture& t : *frames) out.push_back(picture_of(t));
    return out;
}

void reset_frame() {
    WANT.slot() = 0;
    SYSTEM.slot() = HIDDEN;
    TOOLKIT.slot() = false;
}

void hide_system() {
    uint8_t& applied = APPLIED.slot();
    if (applied == HIDDEN) return;
    applied = HIDDEN;
    if (shell::Shell* s = shell::active()) s->show_cursor(false);
}

void release() {
    TOOLKIT.slot() = true;
    uint8_t& applied = APPLIED.slot();
    if (applied == TOOLKIT_OWNED) return;
    applied = TOOLKIT_OWNED;
    if (shell::Shell* s = shell::active()) s->show_cursor(true);
}

size_t animation_frame(double t, uint32_t period_ms, size_t frames) {
    if (period_ms == 0) return 0;
    const uint64_t m = uint64_t(std::floor(std::max(t, 0.0) * 1000)) / period_ms;
    return size_t(m % 50) % std::max<size_t>(frames, 1);
}

void draw() {
    if (TOOLKIT.slot()) {
        APPLIED.slot() = TOOLKIT_OWNED;
        return;
    }
    // A finger pointing directly needs no cursor; a mouse does.
    if (!touchpad::enabled() && !frame_input::mouse_is_pointer()) {
        hide_system();
        return;
    }
    if (SYSTEM.slot() != 12) {
        system_or_arrow(SYSTEM.slot());
        return;
    }
    const uint8_t want = WANT.slot();
    if (want >= 7) {
        hide_system();
        return;
    }
    const std::vector<Picture> pictures = cursor_pictures(want);
    const Look look = LOOKS[want];
    if (pictures.empty()) {
        system_or_arrow(0);
        return;
    }
    const Picture& pic = pictures[want >= 3 ? animation_frame(clock::now(), look.period_ms, pictures.size()) : 0];
    hide_system();
    shell::Shell* s = shell::active();
    if (!s) return;
    const mapped::Point p = frame_input::pointer();
    const float W = float(s->screen_size().w), H = float(s->screen_size().h);
    if (p.x < 0 || p.y < 0 || !(p.x < W) || !(p.y < H)) return;
    const float K = chrome::k() * 0.9375f;
    sharp::draw(pic.texture, std::round(p.x + look.offset * K), std::round(p.y + look.offset * K), {1, 1, 1, 1},
                sharp::DrawParams::sized(std::round(K * pic.w), std::round(K * pic.h)));
}

uint8_t map_pointer(uint8_t last, const Hover& h) {
    const uint8_t fallback = (h.targetable || h.neutral) ? 0 : h.unexplored ? 1 : 2;
    if (h.on == OnCell::HeroCell || h.on == OnCell::HeroShip) return fallback;
    auto talk_or_fight = [](const HoverArmy& a) -> uint8_t { return a.attitude > 0 && a.meeting ? 6 : 5; };
    if (!h.location) return h.on == OnCell::Army ? talk_or_fight(h.army) : fallback;
    const HoverLocation& l = *h.location;
    const uint8_t c = l.cursor_class;
    std::optional<uint8_t> choice;
    if (c == 2 || c == 3 || c == 4 || c == 12) {
        for (auto it = l.armies.rbegin(); it != l.armies.rend(); ++it)
            if (it->attitude <= 0) {
                choice = 5;
                break;
            }
    } else if ((c == 13 || c == 14) && !l.armies.empty()) {
        choice = talk_or_fight(l.armies.back());
    }
    if ((c == 3 || c == 4 || c == 12) && l.garrison && (l.attitude < 1 || c == 12)) choice = 5;
    if (c == 12 && !l.garrison) choice.reset();
    uint8_t result;
    if (choice) {
        result = *choice;
    } else if (c == 13 || c == 14) {
        return fallback;
    } else if (last == 4 || last == 6) {
        result = last;
    } else {
        result = (c == 15 || (c == 12 && l.neutral_owner)) ? 6 : 4;
    }
    return result >= 3 ? result : fallback;
}

}  // namespace ui::cursor
