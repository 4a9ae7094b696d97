#include "ui/screens/summary/summary.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/chronicle/text.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/drive.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/text_size/text_size.hpp"
#include "ui/map/minimap/ground.hpp"
#include "ui/map/world_view/terrain_draw.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/keys.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/marble.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::summary {

std::vector<size_t> route_steps(const std::vector<std::pair<int32_t, int32_t>>& route, const Box& box) {
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= box.origin[0] && y >= box.origin[1] && int64_t(x) < int64_t(box.end[0]) &&
               int64_t(y) < int64_t(box.end[1]);
    };
    std::vector<size_t> out;
    for (size_t i = 0; i + 1 < route.size(); ++i)
        if (inside(route[i].first, route[i].second) && inside(route[i + 1].first, route[i + 1].second))
            out.push_back(i);
    return out;
}

Box explored_box(const rules::fog::Fog& fog, int32_t w, int32_t h) {
    Box whole{{0, 0}, {uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0))}};
    if (w <= 0 || h <= 0) return whole;
    int32_t x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (fog.explored(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return whole;
    return {{std::max(x0 - 3, 0), std::max(y0 - 3, 0)}, {uint32_t(std::min(x1 + 4, w)), uint32_t(std::min(y1 + 4, h))}};
}

ScreenResult open(const rules::playthrough::Game& g, uint8_t follows, bool lost,
                  const items_view::HeroWindowState& hero) {
    const size_t chapters = g.chronicle.chapters.size();
    const size_t first = follows == 2 || follows == 3 ? (chapters ? chapters - 1 : 0) : 0;
    auto sum = g.chronicle.summary(first, g.now(), lost);
    if (!sum) return std::nullopt;
    auto page = std::make_shared<Page>();
    page->highlights = rules::chronicle::highlight_lines(g.chronicle_view(), *sum);
    page->explored = explored_box(g.fog, g.fog.w, g.fog.h);
    for (const auto& m : sum->map_marks) {
        if (const auto* battle = std::get_if<rules::chronicle::map_mark::Battle>(&m)) {
            page->marks.push_back({false, battle->won, {battle->at.first, battle->at.second}});
        } else {
            const auto id = std::get<rules::chronicle::map_mark::Captured>(m).location;
            for (const auto& l : g.world.locations)
                if (l.id == id) page->marks.push_back({true, false, l.tile});
        }
    }
    page->mark_hero = !sum->defeat;
    // The game's record: a replay being written while it is played.
    page->replay = g.replay.has_value() || rules::recording::session::driving();
    page->summary = std::move(*sum);
    return Screen(screen::Summary{follows, follows == 0, std::move(page), hero});
}

float highlights_need(const std::vector<std::string>& texts, float width, float size, float margin) {
    size_t lines = 0;
    qm_font::with_original_face(qm_font::Face::Label, [&] {
        for (const std::string& t : texts) lines += widgets::wrap(t, width, size).size();
    });
    const float r = std::round(1.15f * size);
    return 1.8f * margin + r * float(lines) + 0.6f * size * float(texts.size());
}

namespace {

constexpr std::array<std::string_view, 8> LABELS = {"Days",         "Battles won",  "Battles lost",  "Our losses",
                                                    "Their losses", "Places taken", "Artefacts got", "Quests done"};
constexpr float SHRINK[] = {1, 0.92f, 0.85f, 0.78f, 0.7f};

std::array<uint64_t, 8> counters(const rules::chronicle::Totals& t) {
    return {t.days, t.battles_won, t.battles_lost, t.own_losses, t.foe_losses, t.captured, t.artefacts, t.quests_done};
}

float face_size(qm_font::Face face) { return qm_font::bitmap_native_size(face).value_or(11); }

// The widest label, number and the third of a size between them.
float widest_row(const Page& page, float size) {
    const auto n = counters(page.summary.totals);
    float most = 0;
    qm_font::with_original_face(qm_font::Face::Label, [&] {
        for (size_t i = 0; i < LABELS.size(); ++i)
            most = std::max(most, widgets::measure(i18n::tr(LABELS[i]), size).width +
                                      widgets::measure(std::to_string(n[i]), size).width + size / 3);
    });
    return most;
}

// Places the map, totals and highlights in the content at a body size.
void place(Layout& l, const Page& page, float body) {
    const shell::Rect c = l.content;
    const float totals_h = 1.8f * l.line + 4 * 1.5f * body;
    const float avail = std::max(c.h - l.button_h - l.v, 0.0f);
    if (l.upright) {
        const float need = highlights_need(page.highlights, c.w, body, l.line);
        const float t = std::max(std::min(c.w, std::max(avail - need - totals_h - 2 * l.v, 0.3f * avail)), 0.0f);
        l.map = {c.x + (c.w - t) / 2, c.y, t, t};
        l.totals = {c.x, c.y + avail - totals_h, c.w, totals_h};
        const float hy = c.y + t + l.v;
        l.highlights = {c.x, hy, c.w, std::max(l.totals.y - l.v - hy, 0.0f)};
    } else {
        const float mh = std::max(avail - totals_h - l.v, 0.0f);
        const float mw =
            std::min(std::max({mh, 0.36f * c.w, std::min(2 * widest_row(page, body) / 0.9f, 0.7f * c.w)}), c.w);
        l.map = {c.x, c.y, mw, mh};
        l.totals = {c.x, c.y + mh + l.v, mw, totals_h};
        l.highlights = {c.x + mw + 2 * l.v, c.y, std::max(c.w - mw - 2 * l.v, 0.0f), avail};
    }
    l.buttons = {c.x, c.y + c.h - l.button_h, c.w, l.button_h};
    l.body = body;
}

bool fits(const Layout& l, const Page& page) {
    if (highlights_need(page.highlights, l.highlights.w, l.body, l.line) > l.highlights.h) return false;
    if (1.8f * l.line + 6 * l.body > l.totals.h + 0.01f) return false;
    return widest_row(page, l.body) <= l.totals.w / 2 * 0.9f;
}

shell::Color rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255, 1}; }

void draw_map(const rules::playthrough::Game& game, qm_art::QmArt* art, const Page& page, const Layout& l) {
    const shell::Rect panel = l.map;
    if (panel.w <= 0 || panel.h <= 0) return;
    chrome::surface_alpha(panel, 0, 0.85f);
    const Box& b = page.explored;
    const float cols = float(std::max<int64_t>(int64_t(b.end[0]) - b.origin[0], 1));
    const float rows = float(std::max<int64_t>(int64_t(b.end[1]) - b.origin[1], 1));
    const float pad = 6 * l.scale;
    const float fit = std::min((panel.w - 2 * pad) / cols, (panel.h - 2 * pad) / rows);
    if (fit <= 0) return;
    const shell::Rect m{panel.x + (panel.w - cols * fit) / 2, panel.y + (panel.h - rows * fit) / 2, cols * fit,
                        rows * fit};
    chrome::fill(m, {0, 0, 0, 1});
    minimap::picture(game, art, world_view::surface_color, m, b.origin,
                     {int32_t(std::max<int64_t>(b.end[0], b.origin[0] + 1)),
                      int32_t(std::max<int64_t>(b.end[1], b.origin[1] + 1))});
    const float cw = fit, ch = fit, least = std::min(cw, ch);
    const auto centre = [&](int32_t x, int32_t y) {
        return shell::Vec2{m.x + (float(x - b.origin[0]) + 0.5f) * cw, m.y + (float(y - b.origin[1]) + 0.5f) * ch};
    };
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= b.origin[0] && y >= b.origin[1] && int64_t(x) < int64_t(b.end[0]) && int64_t(y) < int64_t(b.end[1]);
    };
    const auto& route = page.summary.route;
    const float width = std::max(2.5f * l.scale, 2.0f);
    const size_t steps = route.size() > 1 ? route.size() - 1 : 1;
    for (const size_t i : route_steps(route, b)) {
        const auto [x0, y0] = route[i];
        const auto [x1, y1] = route[i + 1];
        const float p = float(i) / float(steps);
        const shell::Vec2 a = centre(x0, y0), c = centre(x1, y1);
        widgets::line(a.x, a.y, c.x, c.y, width,
                      {(70 + 185 * p) / 255, (160 - 50 * p) / 255, (255 - 215 * p) / 255, 1});
    }
    const shell::Color dark{0.08f, 0.07f, 0.06f, 1};
    for (const Mark& mk : page.marks) {
        if (!inside(mk.cell[0], mk.cell[1])) continue;
        const shell::Vec2 o = centre(mk.cell[0], mk.cell[1]);
        if (mk.place) {
            const float K = std::max(2.2f * least, 12 * l.scale);
            chrome::fill({o.x - l.scale, o.y - K, 2 * l.scale, 1.3f * K}, dark);
            widgets::triangle({o.x, o.y - K}, {o.x + 0.8f * K, o.y - 0.7f * K}, {o.x, o.y - 0.4f * K},
                              rgb(242, 191, 64));
        } else {
            const float hs = std::max(1.1f * least, 7 * l.scale);
            const shell::Color c = mk.won ? shell::Color{0.94f, 0.94f, 0.94f, 1} : shell::Color{0.92f, 0.22f, 0.18f, 1};
            for (const auto& [w, col] : {std::pair{4 * l.scale, dark}, std::pair{2.4f * l.scale, c}}) {
                widgets::line(o.x - hs, o.y - hs, o.x + hs, o.y + hs, w, col);
                widgets::line(o.x - hs, o.y + hs, o.x + hs, o.y - hs, w, col);
            }
        }
    }
    if (page.mark_hero && !route.empty() && inside(route.back().first, route.back().second)) {
        const shell::Vec2 o = centre(route.back().first, route.back().second);
        const float r = std::max(1.1f * least, 7 * l.scale);
        widgets::circle(o.x, o.y, r, {0.94f, 0.93f, 0.90f, 1});
        widgets::circle(o.x - 0.4f * r, o.y - 0.15f * r, 0.25f * r, dark);
        widgets::circle(o.x + 0.4f * r, o.y - 0.15f * r, 0.25f * r, dark);
        chrome::fill({o.x - 0.4f * r, o.y + 0.35f * r, 0.8f * r, 0.3f * r}, dark);
    }
    chrome::outline(m, std::max(l.scale, 1.0f), {0.62f, 0.64f, 0.62f, 1});
    chrome::silver_frame(panel, std::max(2 * l.scale, 1.0f));
}

void draw_texts(const Page& page, const Layout& l) {
    const shell::Color heading{0.95f, 0.78f, 0.30f, 1}, body{0.93f, 0.90f, 0.82f, 1}, label{0.65f, 0.62f, 0.55f, 1};
    const float s = l.body;
    qm_font::with_original_face(qm_font::Face::Title, [&] {
        widgets::shadow_text(i18n::tr("Highlights"), heading, l.highlights.x, l.highlights.y + l.line, l.line);
        widgets::shadow_text(i18n::tr("Totals"), heading, l.totals.x, l.totals.y + l.line, l.line);
    });
    qm_font::with_original_face(qm_font::Face::Label, [&] {
        float y = l.highlights.y + 1.8f * l.line + s;
        for (const std::string& h : page.highlights) {
            for (const std::string& line : widgets::wrap(h, l.highlights.w, s)) {
                widgets::text(line, body, l.highlights.x, y, s);
                y += std::round(1.15f * s);
            }
            y += 0.6f * s;
        }
        const auto n = counters(page.summary.totals);
        const float col = l.totals.w / 2;
        for (size_t i = 0; i < LABELS.size(); ++i) {
            const float x = l.totals.x + col * float(i / 4);
            const float y = l.totals.y + 1.8f * l.line + s + 1.5f * s * float(i % 4);
            const std::string v = std::to_string(n[i]);
            const float vw = widgets::measure(v, s).width;
            widgets::text(widgets::ellipsize(i18n::tr(LABELS[i]), std::max(0.9f * col - vw - s / 3, 0.0f), s), label, x,
                          y, s);
            widgets::text(v, body, x + 0.9f * col - vw, y, s);
        }
    });
}

}  // namespace

shell::Rect window_of(shell::Size screen, float density, float k) {
    const float sw = float(screen.w), sh = float(screen.h);
    if (density > 0) {
        const display::Insets safe = display::safe_area();
        const float m = 6 * density;
        return {safe.left + m, safe.top + m, std::max(sw - safe.left - safe.right - 2 * m, 0.0f),
                std::max(sh - safe.top - safe.bottom - 2 * m, 0.0f)};
    }
    const float w = std::min(800 * k, std::max(sw - 16, 0.0f)), h = std::min(600 * k, std::max(sh - 16, 0.0f));
    return {(sw - w) / 2, (sh - h) / 2, w, h};
}

Layout layout(const Page& page, shell::Rect window, shell::Rect content, float density, float k, bool portrait) {
    Layout l;
    l.window = window;
    l.upright = density > 0 && portrait;
    l.scale = density > 0 ? density : k;
    const float pad = 8 * l.scale;
    l.content = {content.x + pad, content.y + pad, std::max(content.w - 2 * pad, 0.0f),
                 std::max(content.h - 2 * pad, 0.0f)};
    const float factor = text_size::text_for(density > 0 ? l.scale : l.scale * 0.9272152f, 480, 211);
    l.line = factor * face_size(qm_font::Face::Title) / 0.72f;
    const float m = factor * face_size(qm_font::Face::Label) / 0.72f;
    l.v = 8 * l.scale;
    l.button_h = 36 * l.scale * std::max(display::TEXT_SIZE, 1.0f);
    for (float f : SHRINK) {
        place(l, page, m * f);
        if (fits(l, page)) return l;
    }
    return l;
}

std::optional<uint8_t> frame(const rules::playthrough::Game& game, qm_art::QmArt* art, const screen::Summary& s) {
    static const Page EMPTY;
    const Page& page = s.page ? *s.page : EMPTY;
    const float density = display::DP;
    const float saved_k = std::exchange(display::WINDOW_K, density > 0 ? density : 0);
    struct Restore {
        float k;
        ~Restore() { display::WINDOW_K = k; }
    } restore{saved_k};
    if (shell::Shell* sh = shell::active()) sh->gpu().clear(rgb(20, 18, 16));
    const shell::Size scr = widgets::screen_size();
    const float k = chrome::k();
    const shell::Rect win = window_of(scr, density, k);
    const game_look::WindowOut out = game_look::window_styled(win, i18n::tr("Summary"), 0, true);
    const Layout l = layout(page, win, out.content, density, k, window_layout::portrait());
    draw_map(game, art, page, l);
    draw_texts(page, l);

    const uint8_t on = s.to_hero ? 0 : s.follows == 3 ? 2 : 1;
    std::optional<uint8_t> answer;
    const std::string_view close = s.to_hero ? "Close" : "Next";
    const float total = 20 * l.v, bx = l.buttons.x + (l.buttons.w - total) / 2;
    if (page.replay) {
        const float bw = 9.5f * l.v;
        // The long label takes two lines in its half of the row rather
        // than shrink and lose its end.
        const shell::Rect watch{bx, l.buttons.y, bw, l.button_h};
        const uint32_t st = widgets::button_state(watch, true);
        // HELD_DOWN only draws the pressed look.
        widgets::marble_button_wrapped(watch, i18n::tr("Watch the record"), true, st & widgets::HELD_DOWN);
        if (st & widgets::CLICKED) {
            audio::cue(audio::CLICK);
            answer = 3;
        }
        if (widgets::button(i18n::tr(close), true, {bx + bw + l.v, l.buttons.y, bw, l.button_h})) answer = on;
    } else if (widgets::button(i18n::tr(close), true, {bx, l.buttons.y, total, l.button_h})) {
        answer = on;
    }
    if (widgets::key(uint16_t(shell::Key::Enter)) || widgets::key(uint16_t(shell::Key::Escape)) || out.closed)
        answer = on;
    return answer;
}

}  // namespace ui::summary
