#include <algorithm>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/units/unit.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/evo_tree/evo_tree.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::evo_tree {

using shell::Color;
using shell::Rect;

namespace {

constexpr Color BAND{0.04f, 0.12f, 0.05f, 0.9f}, GREEN{0.35f, 1, 0.35f, 1}, GOLD{1, 0.82f, 0.3f, 1};
constexpr Color PANE{0, 0.05f, 0.02f, 0.22f}, PANE_LINE{0.02f, 0.06f, 0.03f, 0.9f};
constexpr Color PATH{1, 0.82f, 0.3f, 0.5f}, ARROW{0.72f, 0.72f, 0.72f, 0.85f};
constexpr Color ANCESTOR{0.78f, 0.75f, 0.66f, 1}, CREAM{0.95f, 0.92f, 0.8f, 1};
constexpr Color RING{0.6f, 0.5f, 0.3f, 0.1f}, EDGE{0.75f, 0.6f, 0.35f, 0.45f}, SPOKE{0.75f, 0.6f, 0.35f, 0.25f};
constexpr Color LINK{0.95f, 0.45f, 0.35f, 0.9f}, DISC{0.12f, 0.09f, 0.05f, 1}, TAG{0.05f, 0.04f, 0.03f, 0.96f};
constexpr Color ICON{0.95f, 0.9f, 0.75f, 1};
constexpr float COS_HEAD = 0.90044713f, SIN_HEAD = 0.43496552f;
constexpr size_t TRUNK_ROWS = 12;

bool phone() { return display::DP > 0; }
float unit_u() { return display::DP > 0 ? display::DP : chrome::k(); }

bool inside(Rect r, mapped::Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
bool overlaps(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

std::string name_of(const rules::content::Content& c, uint32_t unit) {
    const auto* u = c.try_unit(unit);
    return u ? std::string(u->name) : std::string("?");
}

// A view's input this frame: how far the picture follows the hand (a drag
// past the threshold, or a finger's pan), and the press point of a tap.
struct Hand {
    mapped::Point moved;
    std::optional<mapped::Point> tap;
};

// A press begun on `keep_off` belongs to the button drawn there, not the view.
Hand follow_hand(Drag& d, Rect area, float threshold, std::optional<Rect> keep_off = std::nullopt) {
    Hand out;
    const bool open = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    if (open) {
        frame_input::swipe_area(area.x, area.y, area.w, area.h, mapped::SwipeKind::Pan, 0);
        if (phone()) widgets::note_finger_target(area);
    }
    const mapped::Point pan = open && inside(area, frame_input::pointer()) ? frame_input::map_pan() : mapped::Point{};
    const bool panned = pan.x != 0 || pan.y != 0;
    const widgets::PressFrame f = widgets::follow_press(d, area, threshold);
    if (f.began && keep_off && inside(*keep_off, f.start)) {
        d = {};
        return {pan, std::nullopt};
    }
    // A pan while the press is held makes it a drag: it taps no more.
    if (panned && d.active) d.dragging = true;
    out.moved = {f.moved.x + pan.x, f.moved.y + pan.y};
    if (f.tap && !panned) out.tap = f.start;
    return out;
}

std::optional<uint32_t> line_view(const Model& m, const rules::content::Content& c, const assets::Assets& assets,
                                  Rect tree, const std::set<uint32_t>& now) {
    const float u = unit_u();
    const Rect area{tree.x + 6 * u, tree.y + 6 * u, std::max(tree.w - 12 * u, 1.0f), std::max(tree.h - 12 * u, 1.0f)};
    const float base = (phone() ? 44 : 60) * u, size = 12 * u, h = 1.25f * size;
    const uint32_t sel = UNIT.slot();
    const uint32_t focus = FOCUS.slot().value_or(sel);
    const std::vector<LineItem> items = line_items(m, focus);
    std::vector<Node> nodes;
    for (const LineItem& it : items) nodes.push_back(node_of(it, name_of(c, it.unit), area.w, 4 * u, size));
    float a = 1e30f, b = 1e30f;
    for (const Node& n : nodes) (n.ancestor ? b : a) = std::min(n.ancestor ? b : a, n.width);
    const float box = std::max(std::min(base, a - 4 * u), 4 * u);
    const float abox = std::max(std::min(0.75f * box, b - 4 * u), 4 * u);
    for (Node& n : nodes) n.box_size = n.ancestor ? abox : box;
    const float D = stack(nodes, h, u);
    const float m_scroll = std::max(D - area.h, 0.0f);
    float& s = SCROLL.slot();
    const auto first_sel =
        std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return !n.ancestor && n.unit == sel; });
    if (!SCROLL_SET.slot()) {
        s = m_scroll;
        if (first_sel != nodes.end()) {
            s = first_sel->box_y;
            const float bottom = first_sel->box_y + first_sel->height;
            if (bottom > area.h + m_scroll) s = std::min(bottom - area.h, first_sel->box_y);
        }
        s = std::clamp(s, 0.0f, m_scroll);
        SCROLL_SET.slot() = true;
    }
    const mapped::Point p = frame_input::pointer();
    if (inside(area, p) && !widgets::BLOCKED.slot()) s -= widgets::wheel() * 60 * u;
    const Hand hand = follow_hand(DRAG.slot(), area, 8 * u);
    const std::optional<mapped::Point> tap = hand.tap;
    s = std::clamp(s - hand.moved.y, 0.0f, m_scroll);
    const float dy = area.y + (D < area.h ? area.h - D : 0) - s;
    const auto box_of = [&](const Node& n) {
        return Rect{area.x + n.x - n.box_size / 2, dy + n.box_y, n.box_size, n.box_size};
    };
    std::optional<uint32_t> selected;
    if (tap) {
        for (const Node& n : nodes) {
            const float top = dy + n.box_y;
            if (std::abs(tap->x - (area.x + n.x)) <= n.width / 2 && tap->y >= top && tap->y <= top + n.height) {
                audio::cue(audio::CLICK);
                if (n.below > 0 || n.ancestor) {
                    FOCUS.slot() = n.unit;
                    SCROLL_SET.slot() = false;
                } else {
                    selected = n.unit;
                }
                break;
            }
        }
    }
    widgets::Clip clip(area);
    for (const Node& n : nodes) {
        if (!n.parent || *n.parent >= nodes.size()) continue;
        const Node& par = nodes[*n.parent];
        const float x1 = area.x + par.x, y1 = dy + par.box_y, x2 = area.x + n.x, y2 = dy + n.text_y;
        widgets::line(x1, y1, x2, y2, 1.5f * u, ARROW);
        const float len = std::max(std::hypot(x1 - x2, y1 - y2), 1e-3f), ux = (x1 - x2) / len, uy = (y1 - y2) / len;
        for (const float sgn : {1.0f, -1.0f}) {
            const float hx = ux * COS_HEAD - sgn * uy * SIN_HEAD, hy = uy * COS_HEAD + sgn * ux * SIN_HEAD;
            widgets::line(x2, y2, x2 + hx * 7 * u, y2 + hy * 7 * u, 1.5f * u, ARROW);
        }
    }
    for (const bool last : {false, true})
        for (const Node& n : nodes) {
            if ((n.unit == sel) != last) continue;
            const std::optional<Color> hl = n.unit == sel       ? std::optional<Color>(GOLD)
                                            : now.count(n.unit) ? std::optional<Color>(GREEN)
                                                                : std::nullopt;
            portrait_box(assets, n.unit, box_of(n), hl);
        }
    for (const Node& n : nodes) {
        const Color col = !n.ancestor && n.unit == sel ? GOLD : n.ancestor ? ANCESTOR : CREAM;
        const float F = float(n.lines.size());
        for (size_t i = 0; i < n.lines.size(); ++i) {
            const float w = widgets::measure(n.lines[i], size).width;
            widgets::shadow_text(n.lines[i], col, area.x + n.x - w / 2,
                                 dy + n.text_y - h * (F - 1 - float(i)) - 0.25f * size, size);
        }
        if (n.below > 0) {
            const std::string t = "+" + std::to_string(n.below);
            const float bw = widgets::measure(t, size).width + 8 * u, bh = 1.25f * size;
            const Rect bx = box_of(n);
            const Rect r{bx.x + bx.w - 0.1f * bw - bw / 2, bx.y - 0.35f * bh, bw, bh};
            chrome::fill(r, TAG);
            chrome::outline(r, 1.5f * u, GOLD);
            widgets::shadow_text(t, GOLD, r.x + 4 * u, r.y + 0.9f * size, size);
        }
    }
    if (first_sel != nodes.end()) selected_tag(area, box_of(*first_sel));
    return selected;
}

std::optional<uint32_t> web_view(const Model& m, const rules::content::Content& c, const assets::Assets& assets,
                                 Rect area, const std::set<uint32_t>& now) {
    const float u = unit_u(), k = chrome::k();
    const Radial& r = m.radial;
    WebCamera& cam = WEB_CAMERA.slot();
    const float fit = std::min(area.w, area.h) * 0.92f / (2 * std::max(r.outer + 0.625f, 1.0f));
    const float zmax = 120 * u, zmin = std::min(fit, zmax);
    const uint32_t sel = UNIT.slot();
    if (!cam.fitted) {
        cam.fitted = true;
        const auto v = open_view(r, m.graph.up, sel);
        cam.centre = v ? v->centre : std::array<float, 2>{0, 0};
        const float want =
            std::min(u * (phone() ? 44.0f : 64.0f), std::min(area.w, area.h) * 0.9f / (v ? 2 * v->radius + 2 : 4.0f));
        cam.zoom = std::clamp(want, zmin, zmax);
    }
    if (std::exchange(WEB_FIT.slot(), false)) cam.centre = {0, 0}, cam.zoom = fit;
    const mapped::Point p = frame_input::pointer();
    const float cx = area.x + area.w / 2, cy = area.y + area.h / 2;
    if (inside(area, p) && !widgets::BLOCKED.slot() && widgets::wheel() != 0) {
        const float before[2] = {cam.centre[0] + (p.x - cx) / cam.zoom, cam.centre[1] + (p.y - cy) / cam.zoom};
        cam.zoom = std::clamp(cam.zoom * std::pow(1.15f, widgets::wheel()), zmin, zmax);
        cam.centre = {before[0] - (p.x - cx) / cam.zoom, before[1] - (p.y - cy) / cam.zoom};
    }
    // The fit button takes its clicks before the area's taps.
    const float side = (phone() ? 27 : 48) * u;
    const Rect fit_r{area.x + area.w - side - 6 * k, area.y + area.h - side - 8 * k, side, side};
    const Hand hand = follow_hand(cam.drag, area, 8 * u, fit_r);
    const std::optional<mapped::Point> tap = hand.tap;
    cam.centre[0] -= hand.moved.x / cam.zoom, cam.centre[1] -= hand.moved.y / cam.zoom;
    cam.centre[0] = std::clamp(cam.centre[0], -r.outer, r.outer);
    cam.centre[1] = std::clamp(cam.centre[1], -r.outer, r.outer);
    const auto screen_at = [&](const std::array<float, 2>& q) {
        return std::array<float, 2>{cx + (q[0] - cam.centre[0]) * cam.zoom, cy + (q[1] - cam.centre[1]) * cam.zoom};
    };
    std::optional<uint32_t> selected;
    if (tap) {
        selected = nearest(r, cam.centre, cam.zoom, area, {tap->x, tap->y}, 22 * u);
        if (selected) audio::cue(audio::CLICK);
        else if (cam.zoom < 24 * u) {
            cam.centre = {cam.centre[0] + (tap->x - cx) / cam.zoom, cam.centre[1] + (tap->y - cy) / cam.zoom};
            cam.zoom = std::clamp(40 * u, zmin, zmax);
        }
    }
    std::set<uint32_t> path;
    if (r.pos.count(sel))
        for (uint32_t at = sel;;) {
            path.insert(at);
            const auto it = r.parent.find(at);
            if (it == r.parent.end() || path.count(it->second)) break;
            at = it->second;
        }
    widgets::Clip clip(area);
    const auto origin = screen_at({0, 0});
    for (size_t i = 1; i < r.radii.size(); ++i) {
        const float rad = r.radii[i] * cam.zoom;
        constexpr int SEG = 96;
        for (int s = 0; s < SEG; ++s) {
            const float t0 = TURN * float(s) / SEG, t1 = TURN * float(s + 1) / SEG;
            widgets::line(origin[0] + rad * std::cos(t0), origin[1] + rad * std::sin(t0),
                          origin[0] + rad * std::cos(t1), origin[1] + rad * std::sin(t1), 1, RING);
        }
    }
    for (const auto& [f, t] : r.links) {
        const auto a = screen_at(r.pos.at(f)), b = screen_at(r.pos.at(t));
        const std::array<float, 2> mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        const float chord = std::hypot(b[0] - a[0], b[1] - a[1]);
        float dx = mid[0] - origin[0], dy = mid[1] - origin[1], dl = std::hypot(dx, dy);
        if (dl < 1e-3f) dx = -(b[1] - a[1]), dy = b[0] - a[0], dl = std::max(chord, 1e-3f);
        const std::array<float, 2> ctl{mid[0] + dx / dl * 0.3f * chord, mid[1] + dy / dl * 0.3f * chord};
        const bool touch = f == sel || t == sel;
        Color col = LINK;
        if (!touch) col.a = 0.45f;
        std::array<float, 2> prev = a;
        for (int i = 1; i <= 10; ++i) {
            const float q = float(i) / 10, w0 = (1 - q) * (1 - q), w1 = 2 * q * (1 - q), w2 = q * q;
            const std::array<float, 2> pt{w0 * a[0] + w1 * ctl[0] + w2 * b[0], w0 * a[1] + w1 * ctl[1] + w2 * b[1]};
            widgets::line(prev[0], prev[1], pt[0], pt[1], touch ? 2 * k : 1.2f * k, col);
            prev = pt;
        }
    }
    for (const uint32_t v : r.order) {
        const auto q = screen_at(r.pos.at(v));
        const auto par = r.parent.find(v);
        if (par == r.parent.end()) {
            widgets::line(origin[0], origin[1], q[0], q[1], 1 * k, SPOKE);
            continue;
        }
        const bool on = path.count(v) > 0;
        const Color col = on ? GOLD : EDGE;
        const float width = on ? 3 * k : 1.5f * k;
        const auto pp = screen_at(r.pos.at(par->second));
        const auto kids = r.children.find(par->second);
        float diff = r.angle.at(v) - r.angle.at(par->second);
        diff = std::remainder(diff, TURN);
        if (kids != r.children.end() && kids->second.size() >= 2 && std::abs(diff) >= 0.001f) {
            const float mean = (r.radii.at(r.depth.at(v)) + r.radii.at(r.depth.at(par->second))) / 2 * cam.zoom;
            std::array<float, 2> prev = pp;
            for (int i = 0; i <= 8; ++i) {
                const float t = r.angle.at(par->second) + diff * float(i) / 8;
                const std::array<float, 2> pt{origin[0] + mean * std::cos(t), origin[1] + mean * std::sin(t)};
                widgets::line(prev[0], prev[1], pt[0], pt[1], width, col);
                prev = pt;
            }
            widgets::line(prev[0], prev[1], q[0], q[1], width, col);
        } else {
            widgets::line(pp[0], pp[1], q[0], q[1], width, col);
        }
    }
    widgets::circle(origin[0], origin[1], 0.8f * cam.zoom, DISC);
    const float rim = 0.8f * cam.zoom;
    widgets::ring(origin[0], origin[1], rim, rim, widgets::fan_segments(rim), 2 * k, GOLD);
    widgets::circle(origin[0], origin[1], 0.24f * cam.zoom, GOLD);
    const auto box_of = [&](uint32_t v) {
        const auto q = screen_at(r.pos.at(v));
        const float s = r.depth.at(v) == 1 ? 1.25f * cam.zoom : cam.zoom;
        return Rect{q[0] - s / 2, q[1] - s / 2, s, s};
    };
    for (const int pass : {0, 1, 2})
        for (const uint32_t v : r.order) {
            const int kind = v == sel ? 2 : path.count(v) ? 1 : 0;
            if (kind != pass) continue;
            const Rect b = box_of(v);
            if (!overlaps(b, area)) continue;
            const std::optional<Color> hl = v == sel        ? std::optional<Color>(GOLD)
                                            : path.count(v) ? std::optional<Color>(PATH)
                                            : now.count(v)  ? std::optional<Color>(GREEN)
                                                            : std::nullopt;
            portrait_box(assets, v, b, hl);
        }
    // Labels: the selection, its path and the promotions first; the rest when
    // large enough to read, never over another label or box.
    const float size = phone() ? 14 * u : std::clamp(0.28f * cam.zoom, 11 * k, 16 * u);
    std::vector<uint32_t> first;
    if (r.pos.count(sel)) first.push_back(sel);
    for (const uint32_t v : r.order)
        if (v != sel && path.count(v)) first.push_back(v);
    for (const uint32_t v : r.order)
        if (now.count(v) && !path.count(v) && v != sel) first.push_back(v);
    const bool rest = phone() ? cam.zoom >= 50 * u : 0.28f * cam.zoom >= 11 * k;
    std::vector<Rect> drawn;
    const auto label = [&](uint32_t v, bool second) {
        const Rect b = box_of(v);
        if (!overlaps(b, area)) return;
        const std::string name = name_of(c, v);
        const float w = widgets::measure(name, size).width;
        const Rect lr{b.x + b.w / 2 - (w + 4 * k) / 2, b.y + b.h + 2 * k, w + 4 * k, 1.25f * size};
        for (const Rect& d : drawn)
            if (overlaps(d, lr)) return;
        if (second)
            for (const uint32_t o : r.order)
                if (o != v && overlaps(box_of(o), lr)) return;
        drawn.push_back(lr);
        widgets::shadow_text(name, path.count(v) ? GOLD : CREAM, lr.x + 2 * k, lr.y + 0.9f * size, size);
        if (now.count(v)) {
            const std::string t(i18n::tr("can promote now"));
            const float ts = phone() ? size : 0.85f * size;
            const float tw = widgets::measure(t, ts).width;
            const Rect tr{b.x + b.w / 2 - tw / 2, lr.y + 1.1f * size, tw, 1.25f * ts};
            // Its own name above it is the one label it may touch.
            for (size_t i = 0; i + 1 < drawn.size(); ++i)
                if (overlaps(drawn[i], tr)) return;
            drawn.push_back(tr);
            widgets::shadow_text(t, GREEN, tr.x, tr.y + 0.9f * ts, ts);
        }
    };
    for (const uint32_t v : first) label(v, false);
    if (rest)
        for (const uint32_t v : r.order)
            if (std::find(first.begin(), first.end(), v) == first.end()) label(v, true);
    if (r.pos.count(sel) && overlaps(box_of(sel), area)) selected_tag(area, box_of(sel));
    if (widgets::button_sized("", true, fit_r, 12 * u)) cam.centre = {0, 0}, cam.zoom = fit;
    const float fcx = fit_r.x + side / 2, fcy = fit_r.y + side / 2, hs = 0.26f * side, arm = 0.6f * hs;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const float x = fcx + sx * hs, y = fcy + sy * hs;
            widgets::line(x, y, x - sx * arm, y, 2 * k, ICON);
            widgets::line(x, y, x, y - sy * arm, 2 * k, ICON);
        }
    return selected;
}

}  // namespace

std::vector<LineItem> line_items(const Model& m, uint32_t focus) {
    const Graph& g = m.graph;
    const std::vector<uint32_t> chain = chain_to(g, focus);
    const auto leaves = [&](uint32_t u) {
        const auto it = m.leaves.find(u);
        return it == m.leaves.end() ? 1u : it->second;
    };
    std::vector<LineItem> out;
    size_t small = chain.size();
    for (size_t i = 0; i < chain.size(); ++i)
        if (leaves(chain[i]) < 8) {
            small = i;
            break;
        }
    const size_t ancestors = small < chain.size() ? small : chain.size() - 1;
    for (size_t i = 0; i < ancestors; ++i)
        out.push_back({std::nullopt, 0, chain[i], 0, float(i), uint32_t(ancestors), true});
    const std::optional<uint64_t> last_ancestor = ancestors ? std::optional<uint64_t>(ancestors - 1) : std::nullopt;
    if (small < chain.size()) {
        Tidy tidy;
        tidy_rec(g, chain[small], 0, std::nullopt, tidy);
        for (const TidyItem& t : tidy.items) {
            const std::optional<uint64_t> parent = t.parent ? std::optional<uint64_t>(ancestors + *t.parent)
                                                            : last_ancestor;
            out.push_back({parent, t.depth, t.unit, 0, t.x, tidy.next_leaf, false});
        }
        return out;
    }
    // The trunk: large subtrees go on up, small ones stand beside with their size.
    uint32_t trunk = focus;
    std::optional<uint64_t> trunk_item = out.size();
    out.push_back({last_ancestor, 0, focus, 0, 0, 1, false});
    for (size_t row = 1; row < TRUNK_ROWS && !g.ups(trunk).empty(); ++row) {
        const auto& ups = g.ups(trunk);
        std::optional<uint32_t> next;
        const size_t row_start = out.size();
        for (size_t i = 0; i < ups.size(); ++i) {
            const uint32_t c = ups[i];
            const bool is_trunk = !next && leaves(c) > 7;
            if (is_trunk) next = c;
            const size_t reached = reach(g, c).size();
            out.push_back({trunk_item, uint64_t(row), c, is_trunk ? 0u : uint32_t(reached ? reached - 1 : 0), float(i),
                           uint32_t(ups.size()), false});
        }
        if (!next) break;
        for (size_t i = row_start; i < out.size(); ++i)
            if (out[i].unit == *next && out[i].below == 0) trunk_item = i;
        trunk = *next;
    }
    return out;
}

std::optional<uint32_t> nearest(const Radial& r, std::array<float, 2> centre, float zoom, Rect area,
                                std::array<float, 2> point, float reach_px) {
    const float cx = area.x + area.w / 2, cy = area.y + area.h / 2;
    std::optional<uint32_t> best;
    float best_d = reach_px;
    for (const uint32_t v : r.order) {
        const auto& q = r.pos.at(v);
        const float d =
            std::hypot(cx + (q[0] - centre[0]) * zoom - point[0], cy + (q[1] - centre[1]) * zoom - point[1]);
        if (d <= best_d) best = v, best_d = d;
    }
    return best;
}

void portrait_box(const assets::Assets& assets, uint32_t unit, Rect r, std::optional<Color> highlight) {
    const float k = chrome::k();
    chrome::fill({r.x - 2, r.y - 2, r.w + 4, r.h + 4}, {0, 0, 0, 0.6f});
    assets.draw_portrait(unit, false, r);
    chrome::outline(r, 1, {0.85f, 0.85f, 0.85f, 0.8f});
    if (!highlight) return;
    game_look::glow_frame(r, *highlight, true);
    if (r.w < 24 * k) chrome::outline({r.x - 2 * k, r.y - 2 * k, r.w + 4 * k, r.h + 4 * k}, 3 * k, *highlight);
}

void selected_tag(Rect area, Rect box) {
    const float u = unit_u(), size = 12 * u;
    const std::string t(i18n::tr("selected"));
    const float w = widgets::measure(t, size).width + 8 * u, h = 4 * u + 1.25f * size;
    const float x = std::clamp(box.x + box.w / 2 - w / 2, area.x, std::max(area.x + area.w - w, area.x));
    const float y = std::clamp(box.y - 3 * u - h, area.y, std::max(area.y + area.h - h, area.y));
    widgets::rounded_rect({x, y, w, h}, 0.35f * h, TAG);
    widgets::shadow_text(t, CREAM, x + 4 * u, y + 2 * u + 0.9f * size, size);
}

bool pane_button(Rect pane) {
    const float k = chrome::k();
    const shell::Size sc = widgets::screen_size();
    const float side = phone() && sc.h > sc.w ? 44 * display::DP : 36 * k;
    const Rect r{pane.x + pane.w - side - 4 * k, pane.y + pane.h - side - 4 * k, side, side};
    const bool clicked = widgets::button_sized("", true, r, 12 * k);
    const float q = side / 6, mx = r.x + side / 2, w = 1.5f * k;
    widgets::line(mx, r.y + 1.5f * q, mx, r.y + 2.5f * q, w, ICON);
    widgets::line(r.x + 1.5f * q, r.y + 2.5f * q, r.x + side - 1.5f * q, r.y + 2.5f * q, w, ICON);
    const float b = 1.2f * q;
    chrome::outline({mx - b / 2, r.y + 1.5f * q - b, b, b}, w, ICON);
    for (const float x : {r.x + 1.5f * q, mx, r.x + side - 1.5f * q})
        chrome::outline({x - b / 2, r.y + 3.4f * q, b, b}, w, ICON);
    return clicked;
}

namespace {

// The daily wage the sheet shows: none for a hero class's unit or a unit
// the table marks unpaid (upkeep kind 1).
int32_t sheet_wage(const rules::content::Content& c, uint32_t unit) {
    if (rules::content::hero_class_of_unit(unit) || uint8_t(c.unit(unit).nature) == 1) return 0;
    return int32_t(std::clamp<int64_t>(c.wage(unit), 0, INT32_MAX));
}

// The selected unit type as a new member at level 1, healed to full.
void sheet_pane(const rules::content::Content& c, const assets::Assets& assets, uint32_t type, Rect r, bool upright) {
    if (!c.try_unit(type)) return;
    rules::units::Unit unit = rules::units::Unit::create(c, type, {});
    unit.heal_full(c);
    const rules::units::Stats stats = unit.stats(c);
    const rules::units::Stats base = rules::units::Stats::of_level(c, type, unit.level);
    const std::string name = name_of(c, type);
    unit_sheet::Sheet sheet{.label = name, .stats = stats, .base = base, .unit = type};
    sheet.level = uint32_t(std::max(unit.level, 0));
    sheet.xp = unit.xp;
    sheet.xp_need = unit.xp_to_next(c);
    sheet.hp = unit.hp;
    sheet.wage = sheet_wage(c, type);
    unit_sheet::Hover hover;
    if (upright) (void)unit_sheet::draw_band(assets, c, r, sheet, false, hover);
    else (void)unit_sheet::draw(assets, c, r, sheet, false, hover);
}

}  // namespace

void overlay(const rules::playthrough::Game& game, const assets::Assets& assets, Rect area) {
    if (!OPEN.slot() || !MODEL.slot()) return;
    const std::shared_ptr<const Model> model = MODEL.slot();
    const uint64_t index = *OPEN.slot();
    if (index >= game.squad.size()) return close();
    const rules::content::Content& content = *game.content;
    std::set<uint32_t> now;
    for (const auto& o : game.squad[index].upgrade_tree(content, index == 0))
        if (o.ready) now.insert(o.target);
    const float k = chrome::k(), u = unit_u();
    const game_look::WindowOut out = game_look::window_styled(area, i18n::tr("Development tree"), 0, true);
    if (out.closed) return close();
    if (!widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()) {
        frame_input::SWALLOWED.slot() = true;
        return close();
    }
    const Rect c = out.content;
    const shell::Size sc = widgets::screen_size();
    const bool upright = phone() && sc.h > sc.w;
    Rect sheet = upright ? Rect{c.x + 4 * k, c.y + 4 * k, c.w - 8 * k, 0.42f * c.h - 4 * k}
                         : Rect{c.x + 8 * k, c.y + 8 * k, 0.36f * c.w, c.h - 16 * k};
    const Rect pane = upright ? Rect{c.x + 4 * k, c.y + 0.42f * c.h + 4 * k, c.w - 8 * k, c.h - 0.42f * c.h - 8 * k}
                              : Rect{c.x + 0.4f * c.w, c.y + 6 * k, 0.6f * c.w - 8 * k, c.h - 12 * k};
    const uint32_t sel = UNIT.slot();
    if (now.count(sel)) {
        const float bh = phone() ? 14 * 1.6f * display::DP : 24 * k, ts = 14 * u;
        chrome::fill({sheet.x, sheet.y, sheet.w, bh}, BAND);
        const std::string t(i18n::tr("can promote now"));
        widgets::shadow_text(t, GREEN, sheet.x + (sheet.w - widgets::measure(t, ts).width) / 2,
                             sheet.y + bh / 2 + 0.35f * ts, ts);
        sheet.y += bh, sheet.h -= bh;
    }
    sheet_pane(content, assets, sel, sheet, upright);
    chrome::fill({pane.x - 2, pane.y - 2, pane.w + 4, pane.h + 4}, PANE);
    chrome::outline(pane, 1.5f * k, PANE_LINE);
    const bool web = WEB.slot();
    const std::string mode(web ? i18n::tr("Back to the line") : i18n::tr("Whole tree"));
    const float ms = phone() ? 12 * u : 14 * k;
    const float bw = widgets::measure(mode, ms).width + (phone() ? 16 : 24) * u, bh = phone() ? 27 * u : 28 * k;
    const Rect mb{pane.x + 4 * u, pane.y + 2 * u, bw, bh};
    const bool switched = phone() ? widgets::button_plain_sized(mode, true, mb, ms)
                                  : widgets::button_sized(mode, true, mb, ms);
    const float off = std::min(4 * u + bh, pane.h);
    const Rect tree{pane.x, pane.y + off, pane.w, std::max(pane.h - off, 1.0f)};
    std::optional<uint32_t> picked;
    {
        widgets::Clip clip(tree);
        picked = web ? web_view(*model, content, assets, tree, now) : line_view(*model, content, assets, tree, now);
    }
    if (switched) {
        if (web) to_line();
        else WEB.slot() = WEB_FIT.slot() = true;
    } else if (picked) {
        UNIT.slot() = *picked;
        if (web) to_line();
    }
}

}  // namespace ui::evo_tree
