#include "ui/map/minimap/window.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/rules/cheats/console.hpp"
#include "game/rules/world/world.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/base/memo/trig.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/shell/shell.hpp"

namespace ui::minimap {

namespace {

using rules::world::LocationKind;
using shell::Color;

float aspect_of(int32_t w, int32_t h) { return float(std::max(w, 1)) / float(std::max(h, 1)); }

float pitch_of(const rules::map::TileMap& m) {
    return m.grid == rules::map::Grid::Square ? rules::map::SQUARE_PITCH : rules::map::HEX_PITCH;
}

Rect narrowed(Rect a) {
    const shell::Size s = widgets::screen_size();
    if (display::DP > 0 && s.h > s.w) {
        const display::Insets in = display::safe_area();
        a.x += in.left, a.y += in.top;
        a.w = std::max(a.w - in.left - in.right, 0.0f);
        a.h = std::max(a.h - in.top, 0.0f);
    }
    return a;
}

// The lowest line a bottom window may reach at its x.
float bottom_line(Rect area, Rect win) {
    const Rect bar = game_bar::bar_rect();
    const float area_bottom = area.y + area.h;
    if (win.x + win.w > bar.x && win.x < bar.x + bar.w) return area_bottom;
    const float screen_h = float(widgets::screen_size().h) - display::safe_area().bottom;
    return std::max(screen_h, area_bottom);
}

// The widgets' rectangles leave out their right and bottom edges.
Rect closed(Rect r) { return {r.x, r.y, r.w + 1, r.h + 1}; }

// Where a press may begin that the window follows: the window with the
// grab margin on its inner sides (edges included), as `under_pointer` tests.
Rect reach(Rect r, Corner c, float k) {
    const float g = std::max(BORDER * k, 6.0f);
    if (!left(c)) r.x -= g;
    if (bottom(c)) r.y -= g;
    r.w += g, r.h += g;
    return r;
}

// The shell's cursor for a resize along the inner edges: one edge, or their
// corner (on the diagonal through the window's own corner).
void wish_resize(bool horizontal, bool vertical, Corner corner) {
    using shell::SystemCursor;
    const bool falling = corner == Corner::TopLeft || corner == Corner::BottomRight;
    const SystemCursor c = horizontal && vertical ? (falling ? SystemCursor::SizeNWSE : SystemCursor::SizeNESW)
                           : horizontal           ? SystemCursor::SizeWE
                                                  : SystemCursor::SizeNS;
    cursor::SYSTEM.slot() = uint8_t(c);
}

Color colour_of(std::string_view name, uint32_t r, uint32_t g, uint32_t b) {
    return option_color(name, r | (g << 8) | (b << 16));
}

Color building_colour(const rules::world::Location& l) {
    using K = LocationKind;
    const bool player = std::holds_alternative<rules::world::PlayerOwner>(l.owner);
    switch (l.kind) {
        case K::Castle:
        case K::Fort:
            if (player) return colour_of("ColorBuildingPlayer", 64, 223, 64);
            return l.attitude > 0 ? colour_of("ColorBuildingAlly", 0, 160, 255)
                                  : colour_of("ColorBuildingEnemy", 255, 66, 0);
        case K::Village:
            return l.tribute_gold != 0 ? colour_of("ColorVillageFull", 255, 255, 0)
                                       : colour_of("ColorVillageEmpty", 255, 160, 0);
        case K::Shipyard: return colour_of("ColorHarbor", 40, 160, 255);
        case K::Smithy:
        case K::Altar:
        case K::Entrance:
        case K::Ruins: return colour_of("ColorRuin", 195, 195, 195);
        default: return colour_of("ColorNeutral", 255, 255, 255);
    }
}

// The icon's source rectangle on the sheet, none for the discs.
std::optional<Rect> icon_of(const rules::world::Location& l, int size) {
    using K = LocationKind;
    static constexpr std::array<std::array<float, 2>, 3> grid{{{0, 12}, {24, 18}, {60, 24}}};
    const float a = grid[size_t(size)][0], b = grid[size_t(size)][1];
    auto cell = [&](int c, int r) { return Rect{a + float(c) * b, float(r) * b, b, b}; };
    switch (l.kind) {
        case K::Palace:
        case K::Town: {
            static constexpr std::array<Rect, 3> castle{{{0, 72, 26, 12}, {0, 84, 26, 20}, {0, 104, 26, 24}}};
            return castle[size_t(size)];
        }
        case K::Village:
        case K::Tavern:
        case K::Market:
        case K::Smithy: return cell(0, 2);
        case K::Castle:
        case K::Fort: return cell(0, 3);
        case K::Church: return size == 0 ? cell(0, 4) : cell(1, 4);
        case K::Shipyard: return cell(1, 1);
        case K::Altar: return l.picture[1] == 2 ? cell(1, 0) : cell(0, 1);
        case K::Entrance: return cell(1, 2);
        case K::Ruins: return cell(1, 3);
        case K::Camp: return cell(0, 1);
        default: return std::nullopt;
    }
}

int icon_size(int32_t map_w) { return map_w <= 74 ? 2 : map_w <= 149 ? 1 : 0; }

void outline_poly(const std::vector<shell::Vec2>& p, Color c) {
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        widgets::line(a.x, a.y, b.x, b.y, 1, c);
    }
}

// Clips a polygon to a rectangle, one edge at a time.
std::vector<shell::Vec2> clip(std::vector<shell::Vec2> pts, Rect r) {
    auto pass = [&](auto inside, auto cross) {
        std::vector<shell::Vec2> out;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto a = pts[i], b = pts[(i + 1) % pts.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        pts = std::move(out);
    };
    auto at_x = [](float x) {
        return [x](shell::Vec2 a, shell::Vec2 b) {
            return shell::Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto at_y = [](float y) {
        return [y](shell::Vec2 a, shell::Vec2 b) {
            return shell::Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    pass([&](shell::Vec2 p) { return p.x >= r.x; }, at_x(r.x));
    pass([&](shell::Vec2 p) { return p.x <= r.x + r.w; }, at_x(r.x + r.w));
    pass([&](shell::Vec2 p) { return p.y >= r.y; }, at_y(r.y));
    pass([&](shell::Vec2 p) { return p.y <= r.y + r.h; }, at_y(r.y + r.h));
    return pts;
}

float ink_of(const std::optional<chrome::Texture>& sheet, int size) {
    auto& ink = MARK_INK.slot().counts[size_t(size)];
    static constexpr std::array<float, 3> sides{12, 18, 24};
    const float b = sides[size_t(size)];
    if (ink) return *ink;
    float n = b * b;
    if (sheet) {
        if (const auto img = chrome::cached_image("Windows/MM_Icons.ugs")) {
            static constexpr std::array<float, 3> starts{0, 24, 60};
            n = 0;
            const int32_t x0 = int32_t(starts[size_t(size)]), y0 = int32_t(2 * b);
            for (int32_t y = y0; y < y0 + int32_t(b); ++y)
                for (int32_t x = x0; x < x0 + int32_t(b); ++x)
                    if (x < int32_t(img->width) && y < int32_t(img->height) &&
                        img->rgba[(size_t(y) * img->width + size_t(x)) * 4 + 3] != 0)
                        n += 1;
        }
    }
    ink = n;
    return n;
}

}  // namespace

Rect outer_sized(Rect a, std::optional<std::pair<float, float>> size, Corner corner, float k, float aspect) {
    float ow = DEFAULT_SIDE, oh = DEFAULT_SIDE;
    if (size) {
        const float bw = size->first - BORDER_BOTH, bh = size->second - BORDER_BOTH;
        float iw, ih;
        if (std::max(bw, 1.0f) / std::max(bh, 1.0f) > aspect) iw = aspect * std::max(bh, 1.0f), ih = bh;
        else iw = bw, ih = std::max(bw, 1.0f) / aspect;
        float q = std::min({((a.w - 14 * k) / k - BORDER_BOTH) / iw, ((a.h - 4 * k) / k - BORDER_BOTH) / ih, 1.0f});
        if (!(q < 1)) q = std::max({SMALLEST_INNER / iw, SMALLEST_INNER / ih, 1.0f});
        ow = iw * q + BORDER_BOTH, oh = ih * q + BORDER_BOTH;
    }
    const float w = std::max(std::min(k * ow, a.w - 14 * k), SMALLEST_SIDE * k);
    const float h = std::max(std::min(k * oh, a.h - 4 * k), SMALLEST_SIDE * k);
    const float x = left(corner) ? a.x + 10 * k : a.x + a.w - w - 10 * k;
    const float y = bottom(corner) ? a.y + a.h - h - 2 * k : a.y + 2 * k;
    return {x, y, w, h};
}

Rect outer_at(int32_t map_w, int32_t map_h, Rect area, float k) {
    area = narrowed(area);
    const Corner corner = CORNER.slot();
    Rect r = outer_sized(area, SIZE.slot(), corner, k, aspect_of(map_w, map_h));
    const Move mv = MOVE.slot();
    if (bottom(corner) && !mv.moving) r.y = bottom_line(area, r) - r.h - 2 * k;
    if (mv.moving) {
        const mapped::Point p = frame_input::pointer();
        r.x = std::max(std::min(p.x - mv.grab_x, area.x + area.w - r.w), area.x);
        const float line = bottom_line(area, r);
        r.y = std::max(std::min(p.y - mv.grab_y, line - r.h), area.y);
    }
    return r;
}

bool under_pointer(const rules::map::TileMap& m, Rect area) {
    if (DRAG.slot() || MOVE.slot().moving) return true;
    const float k = chrome::k();
    const Rect r = reach(outer_at(m.width, m.height, area, k), CORNER.slot(), k);
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

std::optional<uint32_t> option_number(std::string_view t) {
    while (!t.empty() && std::isspace(uint8_t(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(uint8_t(t.back()))) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || !std::isdigit(uint8_t(t.front()))) return std::nullopt;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

Color option_color(std::string_view name, uint32_t fallback) {
    std::optional<std::string> text = game_texts::option_override(name);
    if (!text) text = game_texts::option_text(name);
    if (const auto v = text ? option_number(*text) : std::nullopt)
        return {float((*v >> 16) & 255) / 255, float((*v >> 8) & 255) / 255, float(*v & 255) / 255, 1};
    return {float(fallback & 255) / 255, float((fallback >> 8) & 255) / 255, float((fallback >> 16) & 255) / 255, 1};
}

void reset() {
    SIZE.slot().reset();
    CORNER.slot() = Corner::TopRight;
}

std::optional<std::pair<float, float>> stored_size(std::optional<std::pair<float, float>> s) {
    if (!s || !std::isfinite(s->first) || !std::isfinite(s->second)) return std::nullopt;
    return std::pair{std::clamp(s->first, SMALLEST_SIDE, LARGEST_SIDE),
                     std::clamp(s->second, SMALLEST_SIDE, LARGEST_SIDE)};
}

namespace {
struct Synced {
    bool loaded = false;
    std::optional<std::pair<float, float>> size;
    Corner corner = Corner::TopRight;
};
inline constinit local::Local<Synced> SYNCED{[] { return Synced(); }};

// Equal, a stored NaN counting as equal to itself.
bool same(const std::optional<std::pair<float, float>>& a, const std::optional<std::pair<float, float>>& b) {
    if (!a || !b) return !a && !b;
    auto eq = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return eq(a->first, b->first) && eq(a->second, b->second);
}
}  // namespace

bool follow(std::optional<std::pair<float, float>>& size, Corner& corner) {
    Synced& s = SYNCED.slot();
    if (!s.loaded || !same(size, s.size) || corner != s.corner) {
        // Loaded, or changed by someone else (the options window).
        SIZE.slot() = stored_size(size);
        CORNER.slot() = corner;
        s = {true, size, corner};
        return false;
    }
    if (DRAG.slot() || MOVE.slot().moving) return false;
    if (same(SIZE.slot(), size) && CORNER.slot() == corner) return false;
    size = SIZE.slot();
    corner = CORNER.slot();
    s.size = size, s.corner = corner;
    return true;
}

Layout layout_in(Rect r, int32_t map_w, int32_t map_h, float k) {
    const float b = BORDER * k;
    const Rect in{r.x + b, r.y + b, std::max(r.w - 2 * b, 0.0f), std::max(r.h - 2 * b, 0.0f)};
    const float mw = float(std::max(map_w, 1)), mh = float(std::max(map_h, 1));
    const float cell = std::min(in.w / mw, in.h / mh);
    const float pw = mw * cell, ph = mh * cell;
    return {{in.x + (in.w - pw) / 2, in.y + (in.h - ph) / 2, pw, ph}, cell};
}

std::optional<MapXY> window(const rules::playthrough::Game& g, qm_art::QmArt* art, Rect area, const View& view,
                            const GroundColor& colour) {
    const auto& m = g.world.tiles();
    const float k = chrome::k();
    const Rect rect = outer_at(m.width, m.height, area, k);
    const Layout lay = layout_in(rect, m.width, m.height, k);
    const Rect pic = lay.picture;
    const float cell = lay.cell, pitch = pitch_of(m);
    auto at = [&](MapXY p) { return shell::Vec2{pic.x + cell * (p[0] + 0.5f), pic.y + cell * (p[1] / pitch + 0.5f)}; };
    auto centre = [&](int32_t x, int32_t y) {
        const auto c = m.center(x, y);
        return at({c.first, c.second});
    };
    const Color black{0, 0, 0, 1};
    // 1. Letterbox.
    auto strip = [&](float x, float y, float w, float h) {
        if (w > 0 && h > 0) chrome::fill({x, y, w, h}, black);
    };
    const float pt = std::clamp(pic.y, rect.y, rect.y + rect.h),
                pb = std::clamp(pic.y + pic.h, rect.y, rect.y + rect.h);
    strip(rect.x, rect.y, rect.w, pt - rect.y);
    strip(rect.x, pb, rect.w, rect.y + rect.h - pb);
    strip(rect.x, pt, pic.x - rect.x, pb - pt);
    strip(pic.x + pic.w, pt, rect.x + rect.w - pic.x - pic.w, pb - pt);
    // 2. No frame art: a grey outline.
    const auto frame = chrome::win_fx("MiniMap_Frame_400x400", 0);
    if (!frame) chrome::outline({rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2}, 2, {0.62f, 0.64f, 0.62f, 1});
    // 3. Ground.
    if (const auto t = ground(g, art, colour)) chrome::tex(*t, pic, {1, 1, 1, 1});
    // 4. Fog.
    const auto held = g.unshown_cells();
    if (g.fog.enabled && g.fog.w > 0 && g.fog.h > 0)
        if (const auto f = fog_picture(g.fog, held); f && f->dark_box) {
            const float fw = float(f->texture.w), fh = float(f->texture.h);
            const float x0 = float(std::max(f->dark_box->x0 - 1, 0)), y0 = float(std::max(f->dark_box->y0 - 1, 0));
            const float x1 = std::min(float(f->dark_box->x1 + 1), fw), y1 = std::min(float(f->dark_box->y1 + 1), fh);
            const float sx = pic.w / fw, sy = pic.h / fh;
            chrome::tex_part(f->texture, {pic.x + x0 * sx, pic.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy},
                             {x0, y0, x1 - x0, y1 - y0}, {1, 1, 1, 1});
        }
    // 5. Buildings.
    const auto sheet = chrome::win_ugs("MM_Icons");
    const int size = icon_size(m.width);
    const float mk = k * 0.9375f, mm = std::max(mk, 1.0f);
    for (const auto& l : g.world.locations) {
        if (rules::world::is_bridge(l.kind)) continue;
        const int32_t w = std::max(l.size[0], 1), h = std::max(l.size[1], 1) + (l.size[0] > l.size[1] ? 1 : 0);
        bool seen = false;
        for (int32_t dy = 0; dy < h && !seen; ++dy)
            for (int32_t dx = 0; dx < w && !seen; ++dx) seen = g.fog.explored(l.anchor[0] - dx, l.anchor[1] - dy);
        if (!seen) seen = g.fog.explored(l.tile[0], l.tile[1]);
        if (!seen) continue;
        const auto c = m.center(l.anchor[0], l.anchor[1]);
        const float bw = float(std::max(l.size[0], 1)), bh = float(std::max(l.size[1], 1));
        const shell::Vec2 p = at({c.first - (bw - 1) / 2, c.second - pitch * (bh - 1) / 2});
        const Color col = building_colour(l);
        const auto icon = sheet ? icon_of(l, size) : std::nullopt;
        if (icon) {
            const float dw = icon->w * mk, dh = icon->h * mk;
            chrome::tex_part(*sheet, {p.x - dw / 2, p.y - dh / 2, dw, dh}, *icon, col);
        } else {
            widgets::circle(p.x, p.y, 3.5f, {0, 0, 0, 0.85f});
            widgets::circle(p.x, p.y, 2.5f, col);
        }
    }
    // 6. The cheat's routes.
    if (g.cheats.routes) {
        Color rc = colour_of("ColorMarkEnemy", 255, 66, 0);
        rc.a = 0.85f;
        const float t = std::max(1.5f * mk, 1.0f);
        for (const auto& route : rules::cheats::routes(g)) {
            shell::Vec2 from = centre(route.at.first, route.at.second);
            for (const auto& c : route.path) {
                const shell::Vec2 to = centre(c[0], c[1]);
                widgets::line(from.x, from.y, to.x, to.y, t, rc);
                from = to;
            }
            // The end: rings of the route's colour on black.
            for (const auto& [radius, col] : {std::pair{3.0f, black}, std::pair{2.5f, rc}})
                for (int i = 0; i < 16; ++i) {
                    const float a0 = float(i) * 0.3926991f, a1 = float(i + 1) * 0.3926991f;
                    widgets::line(from.x + std::cos(a0) * radius * mm, from.y + std::sin(a0) * radius * mm,
                                  from.x + std::cos(a1) * radius * mm, from.y + std::sin(a1) * radius * mm, t, col);
                }
        }
    }
    // 7. The hero and the armies on explored ground.
    auto mark = [&](shell::Vec2 p, Color col) {
        if (sheet) {
            const float s = 9 * mk;
            chrome::tex_part(*sheet, {p.x - s / 2, p.y - s / 2, s, s}, {1, 61, 9, 9}, col);
        } else {
            widgets::circle(p.x, p.y, 3.5f * mm, black);
            widgets::circle(p.x, p.y, 2.5f * mm, col);
        }
    };
    {
        const auto t = g.tile();
        mark(centre(t.first, t.second), colour_of("ColorMarkPlayer", 255, 255, 255));
    }
    for (const auto& a : g.world.armies) {
        const auto c = a.tile(m);
        if (!g.fog.explored(c.first, c.second) || g.world.location_at(c.first, c.second)) continue;
        const bool ally = rules::world::relation(a.ai.relations[0]) > 0 && g.meeting_marked(a.id);
        mark(centre(c.first, c.second),
             ally ? colour_of("ColorMarkAlly", 0, 160, 255) : colour_of("ColorMarkEnemy", 255, 66, 0));
    }
    // 8. The camera's view.
    const Color fill{1, 1, 1, 0.18f}, edge{0.85f, 0.85f, 0.85f, 0.6f};
    if (view.flat) {
        const Rect f = *view.flat;
        const float l = std::clamp(pic.x + cell * (f.x + 0.5f), pic.x, pic.x + pic.w);
        const float r = std::clamp(pic.x + cell * (f.x + f.w + 0.5f), pic.x, pic.x + pic.w);
        const float t = std::clamp(pic.y + cell * (f.y / pitch + 0.5f), pic.y, pic.y + pic.h);
        const float b = std::clamp(pic.y + cell * ((f.y + f.h) / pitch + 0.5f), pic.y, pic.y + pic.h);
        if (r - l > 0 && b - t > 0) {
            chrome::fill({l, t, r - l, b - t}, fill);
            chrome::outline({l, t, r - l, b - t}, 1, edge);
        }
    } else {
        std::vector<shell::Vec2> pts;
        for (const MapXY& p : view.outline) pts.push_back(at(p));
        pts = clip(std::move(pts), pic);
        if (pts.size() > 2) {
            shell::Vec2 mid{0, 0};
            for (const auto& p : pts) mid.x += p.x, mid.y += p.y;
            mid.x /= float(pts.size()), mid.y /= float(pts.size());
            for (size_t i = 0; i < pts.size(); ++i) widgets::triangle(mid, pts[i], pts[(i + 1) % pts.size()], fill);
            outline_poly(pts, edge);
        }
        const auto [s, c] = memo::sin_cos_degrees(view.yaw);
        const shell::Vec2 p = at(view.hero), q = at({view.hero[0] - s, view.hero[1] - c});
        const float dl = std::hypot(q.x - p.x, q.y - p.y);
        if (dl > 0) {
            const shell::Vec2 d{(q.x - p.x) / dl, (q.y - p.y) / dl};
            const float L = std::sqrt(4.42f * mk * mk * ink_of(sheet, size)), half = L / 1.7f / 2;
            const shell::Vec2 tip{p.x + d.x * L / 2, p.y + d.y * L / 2};
            const shell::Vec2 b1{p.x - d.x * L / 2 - d.y * half, p.y - d.y * L / 2 + d.x * half};
            const shell::Vec2 b2{p.x - d.x * L / 2 + d.y * half, p.y - d.y * L / 2 - d.x * half};
            widgets::triangle(tip, b1, b2, {0.97f, 0.97f, 0.97f, 0.95f});
            outline_poly({tip, b1, b2}, black);
        }
    }
    // 9. The frame art in eight pieces.
    if (frame) {
        const float fw = float(frame->w), fh = float(frame->h);
        const float c = std::min({fw / 2, 32.0f, fh / 2});
        const float s = std::min({c * DEFAULT_SIDE * k / std::max(fw, 1.0f), rect.w / 2, rect.h / 2});
        const Color white{1, 1, 1, 1};
        const float x1 = rect.x + rect.w - s, y1 = rect.y + rect.h - s;
        chrome::tex_part(*frame, {rect.x, rect.y, s, s}, {0, 0, c, c}, white);
        chrome::tex_part(*frame, {x1, rect.y, s, s}, {fw - c, 0, c, c}, white);
        chrome::tex_part(*frame, {rect.x, y1, s, s}, {0, fh - c, c, c}, white);
        chrome::tex_part(*frame, {x1, y1, s, s}, {fw - c, fh - c, c, c}, white);
        chrome::tex_part(*frame, {rect.x, rect.y + s, s, rect.h - 2 * s}, {0, c, c, fh - 2 * c}, white);
        chrome::tex_part(*frame, {x1, rect.y + s, s, rect.h - 2 * s}, {fw - c, c, c, fh - 2 * c}, white);
        chrome::tex_part(*frame, {rect.x + s, rect.y, rect.w - 2 * s, s}, {c, 0, fw - 2 * c, c}, white);
        chrome::tex_part(*frame, {rect.x + s, y1, rect.w - 2 * s, s}, {c, fh - c, fw - 2 * c, c}, white);
    }
    // 10. The pointer. Every press is followed from where it began: a press
    // and its release in one frame act as one held over frames does.
    const mapped::Point p = frame_input::pointer();
    const Corner corner = CORNER.slot();
    const bool blocked = widgets::BLOCKED.slot();
    bool ours = false;
    auto& drag = DRAG.slot();
    auto& mv = MOVE.slot();
    Pressed& pressed = PRESSED.slot();
    widgets::PressFrame press;
    // While the input layer is held it reports no buttons: every press ends.
    if (frame_input::HELD.slot()) pressed = {};
    else press = widgets::follow_press(pressed.press, closed(reach(rect, corner, k)), 0);
    const bool pressing = press.began || press.held || press.ended;
    const bool in_pic = p.x >= pic.x && p.x <= pic.x + pic.w && p.y >= pic.y && p.y <= pic.y + pic.h;
    // The window let go where it stands: in the corner whose quarter holds its centre.
    auto end_move = [&] {
        const Rect a = narrowed(area);
        const bool l = rect.x + rect.w / 2 < a.x + a.w / 2, t = rect.y + rect.h / 2 < a.y + a.h / 2;
        CORNER.slot() = l ? (t ? Corner::TopLeft : Corner::BottomLeft) : (t ? Corner::TopRight : Corner::BottomRight);
        mv.moving = false;
    };
    if (drag) {
        if (!pressing) {
            drag.reset();
        } else {
            if (press.dragging) {
                const float aspect = aspect_of(m.width, m.height);
                float dy = p.y - drag->y;
                if (bottom(corner)) dy = -dy;
                float dx = p.x - drag->x;
                if (!left(corner)) dx = -dx;
                const float w = std::max(drag->horizontal ? dx / k + drag->w : drag->w, SMALLEST_SIDE);
                const float h = std::max(drag->vertical ? dy / k + drag->h : drag->h, SMALLEST_SIDE);
                const std::pair<float, float> by_w{w, (w - BORDER_BOTH) / aspect + BORDER_BOTH};
                const std::pair<float, float> by_h{aspect * (h - BORDER_BOTH) + BORDER_BOTH, h};
                std::pair<float, float> pick = by_w;
                if (drag->vertical && !drag->horizontal) pick = by_h;
                else if (drag->vertical && drag->horizontal && by_h.first * by_h.second > by_w.first * by_w.second)
                    pick = by_h;
                const Rect sized = outer_sized(narrowed(area), pick, corner, k, aspect);
                SIZE.slot() = std::pair{sized.w / k, sized.h / k};
            }
            wish_resize(drag->horizontal, drag->vertical, corner);
            if (press.ended) drag.reset();
        }
        ours = true;
    } else if (!blocked && !mv.moving) {
        const float mg = std::max(BORDER * k, 6.0f);
        const float vx = left(corner) ? rect.x + rect.w : rect.x;
        const float hy = bottom(corner) ? rect.y : rect.y + rect.h;
        const float sy0 = bottom(corner) ? rect.y - mg : rect.y,
                    sy1 = bottom(corner) ? rect.y + rect.h : rect.y + rect.h + mg;
        const float sx0 = left(corner) ? rect.x : rect.x - mg,
                    sx1 = left(corner) ? rect.x + rect.w + mg : rect.x + rect.w;
        const bool horizontal = std::fabs(p.x - vx) <= mg && p.y >= sy0 && p.y <= sy1;
        const bool vertical = std::fabs(p.y - hy) <= mg && p.x >= sx0 && p.x <= sx1;
        if (horizontal || vertical) {
            if (press.began) {
                const double now = clock::now();
                if (now - LAST_EDGE_PRESS.slot() < 0.4) SIZE.slot().reset();
                else if (!press.ended) drag = Drag{p.x, p.y, horizontal, vertical, rect.w / k, rect.h / k};
                LAST_EDGE_PRESS.slot() = now;
            }
            wish_resize(horizontal, vertical, corner);
            ours = true;
        }
    }
    if (!ours && mv.moving) {
        if (!pressing || press.ended) end_move();
        cursor::SYSTEM.slot() = uint8_t(shell::SystemCursor::SizeAll);
        ours = true;
    } else if (!ours && !blocked) {
        const bool in_rect = p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h;
        if (in_rect && !in_pic) {
            cursor::SYSTEM.slot() = uint8_t(shell::SystemCursor::SizeAll);
            ours = true;
            if (press.began) {
                mv = Move{true, p.x - rect.x, p.y - rect.y};
                if (press.ended) end_move();
            }
        }
    }
    if (press.began) {
        pressed.picture = !ours && in_pic;
        // On none of the window's parts: nothing to follow.
        if (!ours && !in_pic) pressed.press.active = false;
    }
    if (ours || blocked || frame_input::SWALLOWED.slot() || !pressing || !pressed.picture || !in_pic)
        return std::nullopt;
    return MapXY{(p.x - pic.x) / cell - 0.5f, ((p.y - pic.y) / cell - 0.5f) * pitch};
}

}  // namespace ui::minimap
