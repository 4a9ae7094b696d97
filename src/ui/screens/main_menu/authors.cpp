#include "ui/screens/main_menu/authors.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/main_menu/window.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::main_menu {

namespace {

constexpr shell::Color HEADING{1.0f, 0.82f, 0.42f, 1};
constexpr shell::Color NAME{1, 1, 1, 1};

float native(float size) { return qm_font::native_size(qm_font::FACE.slot(), size); }

// Lines cut into consecutive groups of ceil(n / c).
std::vector<std::vector<const CreditLine*>> split(const std::vector<CreditLine>& lines, size_t columns) {
    const size_t c = std::max<size_t>(columns, 1);
    const size_t per = std::max<size_t>((lines.size() + c - 1) / c, 1);
    std::vector<std::vector<const CreditLine*>> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i % per == 0) out.emplace_back();
        out.back().push_back(&lines[i]);
    }
    return out;
}

// Per column: its height and its widest line.
std::vector<ColumnsSize> column_sizes(const std::vector<CreditLine>& lines, size_t columns, float f) {
    std::vector<ColumnsSize> out;
    for (const auto& col : split(lines, columns)) {
        ColumnsSize s;
        for (const CreditLine* l : col) {
            s.height += f * (l->size * 1.3f + l->before);
            s.width = std::max(s.width, widgets::measure(l->text, native(f * l->size)).width);
        }
        out.push_back(s);
    }
    return out;
}

struct Credits {
    bool made = false;
    std::optional<chrome::Credits> pictures;
};
inline constinit local::Local<Credits> CREDITS{[] { return Credits(); }};

}  // namespace

const std::vector<CreditLine>& credit_lines() {
    static const std::vector<CreditLine> lines = [] {
        std::vector<CreditLine> l;
        l.push_back({std::string(i18n::tr("Morvek developer")), HEADING, 20, 0});
        l.push_back({"Oren Valdis", NAME, 22, 0});
        l.push_back({std::string(i18n::tr("Contributors")), HEADING, 20, 14});
        for (const char* n : {"Ilse Marrow", "Tomas Quill"}) l.push_back({n, NAME, 18, 0});
        l.push_back({std::string(i18n::tr("Thanks to the players")), HEADING, 20, 14});
        for (const char* n : {"Bram Holt", "Cerys Lane", "Dario Fenn", "Edda Rook", "Finn Aster", "Greta Moll",
                              "Hugo Sand", "Iris Vale", "Jonas Brae"})
            l.push_back({n, NAME, 18, 0});
        return l;
    }();
    return lines;
}

ColumnsSize columns_size(const std::vector<CreditLine>& lines, size_t columns, float f) {
    ColumnsSize total;
    const auto cols = column_sizes(lines, columns, f);
    for (size_t i = 0; i < cols.size(); ++i) {
        total.height = std::max(total.height, cols[i].height);
        total.width += cols[i].width + (i > 0 ? 16 * f : 0);
    }
    return total;
}

float columns_factor(ColumnsSize size, shell::Rect area, float f) {
    if (!(size.height > 0 && size.width > 0)) return f;
    return f * std::max(std::min({area.h / size.height, area.w / size.width, 1.0f}), 0.3f);
}

size_t columns_for(const std::vector<CreditLine>& lines, shell::Rect area, float f) {
    for (size_t c = 1; c <= lines.size(); ++c) {
        const ColumnsSize s = columns_size(lines, c, f);
        if (s.height > 0 && s.width > 0 && std::min({area.h / s.height, area.w / s.width, 1.0f}) >= 0.6f) return c;
    }
    return std::max<size_t>(lines.size(), 1);
}

void draw_columns(const std::vector<CreditLine>& lines, size_t columns, shell::Rect area, float f) {
    const float g = columns_factor(columns_size(lines, columns, f), area, f);
    const ColumnsSize total = columns_size(lines, columns, g);
    const auto sizes = column_sizes(lines, columns, g);
    const auto cols = split(lines, columns);
    float x = area.x + (area.w - total.width) / 2;
    const float top = std::max(area.y + area.h / 2 - total.height / 2, area.y);
    for (size_t c = 0; c < cols.size(); ++c) {
        float y = top;
        for (const CreditLine* l : cols[c]) {
            const float size = native(g * l->size);
            const float ty = y + g * l->before;
            const float tw = widgets::measure(l->text, size).width;
            const float tx = x + (sizes[c].width - tw) / 2;
            // The text's baseline sits a size below the running top.
            if (!widgets::draw_shadow(l->text, tx, ty + size, size, l->colour.a)) {
                const float d = std::min(std::max(size / 14, 1.0f), 2.0f);
                widgets::text_exact(l->text, {0, 0, 0, 0.75f * l->colour.a}, tx + d, ty + size + d, size);
            }
            widgets::text_exact(l->text, l->colour, tx, ty + size, size);
            y += g * (l->size * 1.3f + l->before);
        }
        x += sizes[c].width + 16 * g;
    }
}

float credits_position(float offset, double since_open, float end) {
    const float a = float(since_open * 35);
    return std::clamp(offset + a, 0.0f, std::max(end, 0.0f));
}

bool authors(double opened) {
    draw_backdrop(false);
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    if (!drawable(sw, sh, chrome::k())) return false;
    // A phone places the window at its own factor for this frame.
    const TitleWindowFactor factor(594, 480);
    const float k = chrome::k();
    const float s = std::max(display::TEXT_SIZE, 1.0f);
    std::string title = std::string(i18n::tr("About the authors"));
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Authors", "Title")) title = *t;
    bool closed = false;
    const shell::Rect c = window(title, 594, 480, closed);

    const shell::Rect ok{c.x + c.w / 2 - 44 * k * s, c.y + c.h - k * (32 * s + 12), 89 * k * s, 32 * k * s};
    const mapped::Point p = frame_input::pointer();
    const auto inside = [&](shell::Rect r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; };
    const bool ok_hover = inside(ok) && !widgets::BLOCKED.slot();
    std::string caption = std::string(i18n::tr("OK"));
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Buttons", "Ok")) caption = *t;
    widgets::marble_frame(ok, true, ok_hover, false);
    typography::with(typography::Role::Button, [&] {
        const float cs = native(16 * k * s);
        const float cw = widgets::measure(caption, cs).width;
        widgets::text_exact(caption, {1.0f, 0.98f, 0.94f, 1}, ok.x + (ok.w - cw) / 2, ok.y + ok.h / 2 + 0.35f * cs, cs);
    });

    const shell::Rect panel{c.x + 2 * k, c.y + 2 * k, c.w - 4 * k, c.h - k * (32 * s + 22)};
    if (const auto splash = chrome::win("Authors-Splash")) {
        sharp::draw(splash->id, panel.x, panel.y, {1, 1, 1, 1}, sharp::DrawParams::sized(panel.w, panel.h));
    } else {
        chrome::surface_alpha(panel, 3, 1);
        chrome::text_box_sides(panel);
        chrome::text_box_frame(panel);
    }

    Credits& credits = CREDITS.slot();
    if (!credits.made) {
        credits.made = true;
        credits.pictures = chrome::make_credits();
    }
    AuthorsScroll& scroll = SCROLL.slot();
    float offset = scroll.opened == opened ? scroll.offset : 0;
    if (credits.pictures) {
        const chrome::Texture& col = credits.pictures->colour;
        const float u = k * 0.9375f, view = panel.h / u, page = 0.8f * view;
        widgets::swipe_rows(panel, 48 * u);
        const bool over = p.x >= panel.x && p.x <= panel.x + panel.w && p.y >= panel.y && p.y <= panel.y + panel.h;
        if (over && !widgets::BLOCKED.slot() && !frame_input::HELD.slot()) offset -= widgets::wheel() * 48;
        using shell::Key;
        if (widgets::key(uint16_t(Key::Down))) offset += 48;
        if (widgets::key(uint16_t(Key::Up))) offset -= 48;
        if (widgets::key(uint16_t(Key::PageDown))) offset += page;
        if (widgets::key(uint16_t(Key::PageUp))) offset -= page;
        const double since = clock::now() - opened;
        const float ph = float(col.h), pw = float(col.w);
        const float end = std::max(ph - view, 0.0f);
        // The clock cursor while the picture still moves by itself.
        if (float(since * 35) < end) cursor::WANT.slot() = 3;
        const float pos = credits_position(offset, since, end);
        scroll = {opened, pos - float(since * 35)};
        const float ptop = panel.y - u * pos;
        const float vt = std::max(ptop, panel.y), vb = std::min(panel.y + u * (ph - pos), panel.y + panel.h);
        if (vb > vt) {
            const widgets::Clip clip(panel);
            const shell::Rect src{0, (vt - ptop) / u, pw, (vb - vt) / u};
            const shell::Rect dst{panel.x + panel.w / 2 - u * pw / 2, vt, u * pw, vb - vt};
            chrome::tex_part(credits.pictures->mask, dst, src, {1, 1, 1, 1});
            chrome::additive([&] { chrome::tex_part(col, dst, src, {1, 1, 1, 1}); });
        }
    } else {
        scroll = {opened, offset};
    }

    const float m = 16 * k, cy = c.y + c.h / 2;
    const float half = std::max(std::min(cy - m, sh - m - cy), 0.0f);
    const float right = sw - (c.x + c.w) - 2 * m;
    const auto& lines = credit_lines();
    if (right >= 120 * k) {
        draw_columns(lines, 1, {c.x + c.w + m, cy - half, right, 2 * half}, k);
    } else if (c.x - 2 * m >= 120 * k) {
        draw_columns(lines, 1, {m, cy - half, c.x - 2 * m, 2 * half}, k);
    } else {
        const float b = window_layout::title_bottom();
        const shell::Rect area{m, c.y + c.h + m, sw - 2 * m, b - (c.y + c.h) - 2 * m};
        if (area.h > 0 && area.w > 0) draw_columns(lines, columns_for(lines, area, k), area, k);
    }
    chrome::silver_frame(panel, 1);

    if (closed) return true;
    if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) return true;
    if (widgets::enter_pressed()) return true;
    if (widgets::clicked() && (ok_hover || inside(panel))) return true;
    return false;
}

}  // namespace ui::main_menu
