#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::watch {

using shell::Color;
using shell::Rect;

namespace {

constexpr Color STRIP_GOLD{1.0f, 0.82f, 0.42f, 1}, STRIP_CREAM{0.96f, 0.91f, 0.76f, 1};
constexpr Color TRACK{18 / 255.0f, 14 / 255.0f, 10 / 255.0f, 1}, PROGRESS{120 / 255.0f, 92 / 255.0f, 40 / 255.0f, 1};
constexpr Color BATTLE{1.0f, 0.33f, 0.25f, 1}, FELL{40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1};
constexpr Color VICTORY{120 / 255.0f, 240 / 255.0f, 130 / 255.0f, 1};
// Pointer reach of a mark, in pixels.
constexpr float REACH = 9;
constexpr size_t LISTED = 10;

bool on_phone() { return display::DP > 0; }

bool in(const Rect& r, mapped::Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

uint64_t day_number(uint64_t day, uint64_t first) { return day < first ? 1 : day - first + 1; }

std::string day_label(uint64_t day, uint64_t first) {
    return i18n::fill(i18n::tr("Day {n}"), {{"n", std::to_string(day_number(day, first))}});
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += shown_text(n, 60);
    }
    return out;
}

void centred(std::string_view text, Color c, Rect r, float size, float base) {
    const float w = widgets::measure(text, size).width;
    widgets::shadow_text(text, c, r.x + (r.w - w) / 2, r.y + r.h * base, size);
}

}  // namespace

Layout panel_layout(float W, float H, float s, bool upright) {
    Layout l;
    l.narrow = upright || W < 1000 * s;
    if (l.narrow) {
        const float T = H - 156 * s;
        l.panel = {0, T, W, 156 * s};
        l.bar = {6 * s, T + 6 * s, W - 12 * s, 40 * s};
        l.play = {6 * s, T + 54 * s, 84 * s, 44 * s};
        const float a = (W - 116 * s) / 5;
        for (size_t i = 0; i < 5; ++i) l.tabs[i] = {94 * s + float(i) * (a + 4 * s), T + 54 * s, a, 44 * s};
        l.day = {6 * s, T + 106 * s, W - 300 * s, 44 * s};
        l.follow = {W - 290 * s, T + 106 * s, 180 * s, 44 * s};
        l.exit = {W - 106 * s, T + 106 * s, 100 * s, 44 * s};
        return l;
    }
    const float T = H - 56 * s, B = std::max(W - 808 * s, 40 * s);
    l.panel = {0, T, W, 56 * s};
    l.play = {6 * s, T + 6 * s, 84 * s, 44 * s};
    for (size_t i = 0; i < 5; ++i) l.tabs[i] = {94 * s + 52 * s * float(i), T + 6 * s, 48 * s, 44 * s};
    l.day = {354 * s, T + 6 * s, 96 * s, 44 * s};
    l.bar = {454 * s, T + 8 * s, B, 40 * s};
    l.follow = {458 * s + B, T + 6 * s, 210 * s, 44 * s};
    l.exit = {672 * s + B, T + 6 * s, 130 * s, 44 * s};
    return l;
}

float mark_fraction(uint64_t day, uint64_t first, uint64_t last) {
    if (last <= first) return 0;
    const uint64_t d = std::max(day, first);
    return std::min(float(double(d - first) / double(last - first)), 1.0f);
}

uint64_t day_at(float fraction, uint64_t first, uint64_t last) {
    const double f = std::clamp(double(fraction), 0.0, 1.0);
    const double span = last > first ? double(last - first) : 0.0;
    return first + uint64_t(std::floor(f * span + 0.5));
}

std::vector<Group> group_battles(const std::vector<std::pair<size_t, float>>& xs, float gap) {
    std::vector<std::pair<size_t, float>> sorted = xs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<Group> out;
    float prev = 0, sum = 0;
    for (const auto& [i, x] : sorted) {
        if (out.empty() || !(x - prev < gap)) {
            if (!out.empty()) out.back().x = sum / float(out.back().members.size());
            out.push_back({});
            sum = 0;
        }
        out.back().members.push_back(i);
        sum += x;
        prev = x;
    }
    if (!out.empty()) out.back().x = sum / float(out.back().members.size());
    return out;
}

std::vector<std::string> group_lines(const std::vector<rw::Mark>& marks, const Group& g, uint64_t first) {
    std::vector<std::string> out{i18n::fill(i18n::tr("Battles: {n}"), {{"n", std::to_string(g.members.size())}})};
    for (size_t k = 0; k < g.members.size() && k < LISTED; ++k) {
        const rw::Mark& m = marks[g.members[k]];
        const auto* b = std::get_if<rw::mark::Battle>(&m.kind);
        if (!b) continue;
        out.push_back(day_label(m.day, first) + ": " + joined(b->player) + " - " + joined(b->enemy));
    }
    if (g.members.size() > LISTED) out.push_back("…");
    return out;
}

void WatchView::speed_tabs(const Layout& l) {
    const float left = l.tabs[0].x, right = l.tabs[4].x + l.tabs[4].w, part = (right - left) / 5;
    const mapped::Point p = frame_input::pointer();
    for (size_t i = 0; i < 5; ++i) {
        const std::string label = std::to_string(SPEEDS[i]) + "×";
        const Rect place = l.tabs[i];
        if (on_phone()) {
            const float h = 44 * display::DP, ts = 20 * display::DP;
            const Rect r{left + part * float(i), place.y + (place.h - h) / 2, part - 2, h};
            const bool on = speed == i, over = !widgets::BLOCKED.slot() && in(r, p);
            chrome::fill(r, on     ? Color{0.55f, 0.42f, 0.18f, 1}
                            : over ? Color{0.36f, 0.28f, 0.18f, 1}
                                   : Color{0.22f, 0.18f, 0.12f, 1});
            chrome::outline(r, 1, on ? STRIP_GOLD : Color{0.45f, 0.40f, 0.30f, 1});
            const float w = widgets::measure(label, ts).width;
            widgets::shadow_text(label, STRIP_CREAM, r.x + (r.w - w) / 2, r.y + r.h / 2 + 0.35f * ts, ts);
            if (widgets::button_state(r, true) & widgets::CLICKED) {
                audio::cue(audio::CLICK);
                speed = uint8_t(i);
            }
        } else {
            const float h = 26 * std::max(display::TEXT_SIZE, 1.0f);
            const Rect r{left + part * float(i), place.y + (place.h - h) / 2, part - 2, h};
            if (widgets::toggle_button(label, speed == i, r)) speed = uint8_t(i);
        }
    }
    speed = std::min<uint8_t>(speed, 4);
}

bool WatchView::strip(const Layout& l, float s) {
    chrome::surface_alpha(l.panel, 0, 1);
    chrome::silver_frame(l.panel, 2);
    const bool clicked = widgets::button(playing ? i18n::tr("Pause") : i18n::tr("Play"), true, l.play);
    if (clicked) playing = !playing;
    else if (!widgets::BLOCKED.slot() && frame_input::is_key_pressed(uint16_t(shell::Key::Space))) playing = !playing;
    speed_tabs(l);
    const auto [first, last] = days();
    centred(day_label(current_day(), first), STRIP_CREAM, l.day, (on_phone() ? 15 : 20) * s, 0.65f);
    const uint32_t follow = widgets::button_state(l.follow, true);
    // HELD_DOWN only draws the pressed look.
    widgets::marble_button(l.follow, i18n::tr("Follow the hero"), true, (follow & widgets::HELD_DOWN) || follow_hero);
    if (follow & widgets::CLICKED) {
        audio::cue(audio::CLICK);
        follow_hero = !follow_hero;
        if (!follow_hero && player.player.game)
            map_view->free_centre = world_view::camera_centre(*player.player.game, *map_view);
    }
    if (state == WatchState::Seeking) centred(i18n::tr("Seeking..."), STRIP_GOLD, l.bar, 16 * s, 0.7f);
    else draw_timeline(l, s);
    if (state == WatchState::BattleCountdown) {
        const Rect panel = l.panel;
        const float w = std::min(460 * s, panel.w - 16 * s), h = 100 * s;
        const Rect r{panel.x + (panel.w - w) / 2, panel.y - 8 * s - h, w, h};
        const game_look::WindowOut out = game_look::window_styled(r, on_phone() ? "" : i18n::tr("Battle"), 0, false);
        const Rect c = out.content;
        const float bw = (c.w - 36 * s) / 2, by = c.y + c.h - 52 * s;
        if (widgets::button(i18n::tr("Watch the battle"), true, {c.x + 12 * s, by, bw, 40 * s})) choose(false);
        else if (widgets::button(i18n::tr("Skip the battle"), true, {c.x + 24 * s + bw, by, bw, 40 * s})) choose(true);
    }
    return widgets::button(i18n::tr("Exit"), true, l.exit);
}

void WatchView::draw_timeline(const Layout& l, float s) {
    const Rect bar = l.bar;
    const auto [first, last] = days();
    chrome::fill(bar, TRACK);
    const uint64_t now = current_day();
    const float done = now < first ? 0 : mark_fraction(now, first, last);
    if (done > 0) chrome::fill({bar.x, bar.y, bar.w * done, bar.h}, PROGRESS);
    chrome::outline(bar, 1, STRIP_GOLD);
    const auto& marks = player.marks();
    const float margin = 0.35f * bar.h;
    const auto x_of = [&, first = first, last = last](const rw::Mark& m) {
        return bar.x + bar.w * mark_fraction(m.day, first, last);
    };
    const auto kept = [&](float x) {
        return std::clamp(x, bar.x + margin, std::max(bar.x + bar.w - margin, bar.x + margin));
    };
    GroupCache& cache = group_cache_;
    const std::array<float, 4> key{bar.x, bar.w, bar.h, s};
    if (!cache.valid || cache.marks != marks.size() || cache.key != key) {
        std::vector<std::pair<size_t, float>> xs;
        for (size_t i = 0; i < marks.size(); ++i)
            if (std::holds_alternative<rw::mark::Battle>(marks[i].kind)) xs.emplace_back(i, kept(x_of(marks[i])));
        cache = {marks.size(), key, group_battles(xs, 6 * s), true};
    }
    const std::vector<Group>& groups = cache.groups;
    const float count_size = (on_phone() ? 15 : 13) * s;
    for (const Group& g : groups) {
        chrome::fill({g.x - 1.5f * s, bar.y + 2 * s, 3 * s, bar.h - 4 * s}, BATTLE);
        if (g.members.size() > 1)
            widgets::text_centered("×" + std::to_string(g.members.size()), BATTLE, g.x + 3 * s, bar.y + 0.7f * bar.h,
                                   count_size);
    }
    const float h = margin, mid = bar.y + bar.h / 2;
    for (const rw::Mark& m : marks) {
        const float x = kept(x_of(m));
        if (std::holds_alternative<rw::mark::Taken>(m.kind)) {
            chrome::fill({x - 1, mid - h, 2, 2 * h}, STRIP_CREAM);
            chrome::fill({x, mid - h, h, 0.8f * h}, STRIP_GOLD);
        } else if (std::holds_alternative<rw::mark::HeroFell>(m.kind)) {
            chrome::fill({x - 0.4f * h, mid - h, 0.8f * h, 2 * h}, FELL);
        } else if (std::holds_alternative<rw::mark::Victory>(m.kind)) {
            widgets::triangle({x, mid - h}, {x + h, mid}, {x - h, mid}, VICTORY);
            widgets::triangle({x - h, mid}, {x + h, mid}, {x, mid + h}, VICTORY);
        }
    }
    const mapped::Point p = frame_input::pointer();
    if (widgets::BLOCKED.slot() || !in(bar, p)) return;
    const bool click = widgets::button_state(bar, true) & widgets::CLICKED;
    // An event mark wins over a battle group, the nearest of either.
    std::optional<size_t> event;
    float best = REACH;
    for (size_t i = 0; i < marks.size(); ++i) {
        const auto& k = marks[i].kind;
        if (!std::holds_alternative<rw::mark::Taken>(k) && !std::holds_alternative<rw::mark::HeroFell>(k) &&
            !std::holds_alternative<rw::mark::Victory>(k))
            continue;
        const float d = std::abs(x_of(marks[i]) - p.x);
        if (d <= best && (!event || d < best)) event = i, best = d;
    }
    if (event) {
        const rw::Mark& m = marks[*event];
        std::string title = std::holds_alternative<rw::mark::HeroFell>(m.kind) ? std::string(i18n::tr("The hero fell"))
                            : std::holds_alternative<rw::mark::Victory>(m.kind)
                                ? std::string(i18n::tr("Victory"))
                                : i18n::fill(i18n::tr("Taken: {name}"),
                                             {{"name", shown_text(std::get<rw::mark::Taken>(m.kind).name, 60)}});
        widgets::tooltip({{title, STRIP_GOLD}, {day_label(m.day, first), STRIP_CREAM}});
        if (click) seek_place(m.at);
        return;
    }
    const Group* near = nullptr;
    best = REACH;
    for (const Group& g : groups)
        if (const float d = std::abs(g.x - p.x); d <= best && (!near || d < best)) near = &g, best = d;
    if (near) {
        widgets::TipLines lines;
        for (std::string& t : group_lines(marks, *near, first))
            lines.emplace_back(std::move(t), lines.empty() ? STRIP_GOLD : STRIP_CREAM);
        widgets::tooltip(lines);
        if (click) seek_place(marks[near->members.front()].at);
        return;
    }
    if (click) seek_day(day_at((p.x - bar.x) / std::max(bar.w, 1.0f), first, last));
}

}  // namespace ui::watch
