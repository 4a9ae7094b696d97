#include "ui/screens/bench_view/bench_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::bench_view {

namespace {

constexpr shell::Color INK{0.96f, 0.91f, 0.76f, 1};
constexpr shell::Color NOTE{0.80f, 0.76f, 0.64f, 1};

// A press on the results list that drags its rows.
constinit local::Local<hub_view::DragState> RESULTS_DRAG{[] { return hub_view::DragState(); }};

std::string one(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

bool button(shell::Rect r, std::string_view label) {
    const uint32_t s = widgets::button_state(r, true);
    // HELD_DOWN only draws the pressed look.
    widgets::marble_button(r, label, true, (s & widgets::HELD_DOWN) != 0);
    if (!(s & widgets::CLICKED)) return false;
    audio::cue(audio::CueKind::ButtonDown);
    return true;
}

// The window's box for a view of W x H units.
shell::Rect box(float W, float H) {
    const float k = chrome::k();
    const shell::Size sc = widgets::screen_size();
    const display::Insets in = display::safe_area();
    const float left = in.left, top = in.top;
    const float aw = float(sc.w) - in.left - in.right;
    const float ah = float(sc.h) - in.top - in.bottom - (display::DP > 0 ? chrome::bar_height() : 0);
    const float w = std::min(W * k, aw - 16 * k), h = std::min(H * k, ah - 16 * k);
    return {left + (aw - w) / 2, top + (ah - h) / 2, w, h};
}

enum class Act { None, Mine, All, Cancel, Close, Save };

Act choice(const shell::Rect& c, const std::optional<std::string>& failed) {
    const float k = chrome::k();
    const float x = c.x + 20 * k, w = c.w - 40 * k, size = 14 * k;
    float y = c.y + 14 * k;
    y = paragraph(i18n::tr("Measures how fast the game runs on this device: a map near and far, with your settings or "
                           "with each quality preset. Clicks and taps do nothing until it is done. Esc stops it."),
                  INK, x, y, w, size);
    if (failed) y = paragraph(*failed, {1.0f, 0.55f, 0.45f, 1}, x, y + 6 * k, w, size);
    const float bw = 170 * k, bh = 40 * k, gap = 14 * k;
    const float by = c.y + c.h - bh - 44 * k;
    Act act = Act::None;
    const shell::Rect mine{x, by, bw, bh}, all{x + bw + gap, by, bw, bh};
    const shell::Rect cancel{c.x + c.w - 20 * k - 130 * k, by, 130 * k, bh};
    if (button(mine, i18n::tr("My settings"))) act = Act::Mine;
    if (button(all, i18n::tr("All presets"))) act = Act::All;
    if (button(cancel, i18n::tr("Cancel"))) act = Act::Cancel;
    widgets::text_centered(i18n::tr("about 30 seconds"), NOTE, mine.x + bw / 2, by + bh + 20 * k, 12 * k);
    widgets::text_centered(i18n::tr("about 3 minutes"), NOTE, all.x + bw / 2, by + bh + 20 * k, 12 * k);
    return act;
}

Act progress_view(const shell::Rect& c, const bench::Progress& p) {
    const float k = chrome::k();
    const float x = c.x + 20 * k, w = c.w - 40 * k;
    float y = c.y + 14 * k;
    widgets::shadow_text(i18n::fill(i18n::tr("Cell {n} of {m}"),
                                    {{"n", std::to_string(p.cell + 1)}, {"m", std::to_string(p.cells)}}),
                         INK, x, y + 15 * k, 15 * k);
    y += 26 * k;
    y = paragraph(p.name, INK, x, y, w, 14 * k);
    const std::string total = std::to_string(unsigned(std::ceil(p.measuring ? p.timing.measure : p.timing.settle)));
    const std::string s = std::to_string(shown_seconds(p.elapsed, p.measuring, p.timing));
    widgets::shadow_text(i18n::fill(p.measuring ? i18n::tr("Measuring: {s} s of {total} s")
                                                : i18n::tr("Settling: {s} s of {total} s"),
                                    {{"s", s}, {"total", total}}),
                         NOTE, x, y + 17 * k, 13 * k);
    y += 28 * k;
    chrome::fill({x, y, w, 12 * k}, {0, 0, 0, 0.45f});
    chrome::fill({x, y, w * bar_fraction(p.cell, p.cells, p.elapsed, p.measuring, p.timing), 12 * k},
                 {0.45f, 0.78f, 0.33f, 1});
    y += 22 * k;
    paragraph(i18n::tr("Do not touch the screen. The test stops by itself, then its results are shown."), NOTE, x, y, w,
              13 * k);
    const shell::Rect cancel{c.x + c.w - 20 * k - 150 * k, c.y + c.h - 40 * k - 14 * k, 150 * k, 40 * k};
    return button(cancel, i18n::tr("Cancel")) ? Act::Cancel : Act::None;
}

std::string bench_figures_line(const bench::CellResult& res) {
    return i18n::fill(i18n::tr("FPS {fps}, frame {med} ms, 99% {p99} ms, slow {slow}"),
                      {{"fps", one(res.figures.fps)},
                       {"med", one(res.figures.frame_ms_median)},
                       {"p99", one(res.figures.frame_ms_p99)},
                       {"slow", std::to_string(res.figures.slow)}});
}

Act results(const shell::Rect& c, const bench::Report& r) {
    const float k = chrome::k();
    const bool phone = display::DP > 0;
    const float x = c.x + 20 * k, w = c.w - 40 * k - 18 * k, size = 13 * k;
    float y = c.y + 12 * k;
    y = paragraph(i18n::fill(i18n::tr("Map: {map}. The frame times are the whole frame, vertical sync included."),
                             {{"map", r.map}}),
                  INK, x, y, w, size);
    const std::array<float, 5> share{0.36f, 0.11f, 0.18f, 0.18f, 0.17f};
    const auto columns = [&](const std::array<std::string, 5>& texts, float at, std::optional<shell::Color> color) {
        float cx = x;
        size_t lines = 1;
        for (size_t i = 0; i < 5; ++i) {
            const auto wrapped = widgets::wrap(texts[i], share[i] * w - 6 * k, size);
            for (size_t l = 0; color && l < wrapped.size(); ++l)
                widgets::shadow_text(wrapped[l], *color, cx, at + size + float(l) * 16 * k, size);
            lines = std::max(lines, wrapped.size());
            cx += share[i] * w;
        }
        return lines;
    };
    const auto texts_of = [](const bench::CellResult& res) {
        return std::array<std::string, 5>{res.name, one(res.figures.fps), one(res.figures.frame_ms_median),
                                          one(res.figures.frame_ms_p99), std::to_string(res.figures.slow)};
    };
    if (!phone) {
        const size_t head = columns({std::string(i18n::tr("Cell")), std::string(i18n::tr("FPS")),
                                     std::string(i18n::tr("Frame ms, median")), std::string(i18n::tr("Frame ms, 99%")),
                                     std::string(i18n::tr("Slow frames"))},
                                    y + 4 * k, NOTE);
        y += float(head) * 16 * k + 10 * k;
        chrome::fill({x, y, w, 1 * k}, {0.93f, 0.87f, 0.75f, 0.5f});
        y += 6 * k;
    }
    // On a phone a row is the cell's name over its figures, both wrapped:
    // one text of their lines.
    const auto phone_lines = [&](const bench::CellResult& res) {
        std::vector<std::string> lines = widgets::wrap(res.name, w, size);
        for (std::string& l : widgets::wrap(bench_figures_line(res), w, 12 * k)) lines.push_back(std::move(l));
        return lines;
    };
    // Each row as tall as its tallest text.
    std::vector<float> heights;
    heights.reserve(r.results.size());
    for (const bench::CellResult& res : r.results) {
        const float lines = float(phone ? phone_lines(res).size() : columns(texts_of(res), 0, {}));
        heights.push_back(phone ? 4 * k + std::max(lines * 16 * k, 22 * k) : std::max(lines, 1.0f) * 16 * k + 26 * k);
    }
    // The list's room: above the device line, the message and the buttons.
    const float bottom = c.y + c.h - 120 * k;
    const float room = bottom - y;
    // The rows that fit from a first one (one at least).
    const auto fitting = [&](size_t from) {
        size_t n = 0;
        for (float used = 0; from + n < heights.size() && (n == 0 || used + heights[from + n] <= room); ++n)
            used += heights[from + n];
        return n;
    };
    // The last first row: the one from which the rest of the list fits.
    size_t most = heights.size();
    for (float used = 0; most > 0 && (used + heights[most - 1] <= room || most == heights.size()); --most)
        used += heights[most - 1];
    size_t& first = SCROLL.slot();
    first = std::min(first, most);
    const float list_top = y;
    const size_t visible = fitting(first);
    float list_h = 0;
    for (size_t i = first; i < first + visible; ++i) list_h += heights[i];
    if (most > 0) {
        // Up drags the rows up, a row's height a row, held within the list.
        const float row_h = heights[first];
        const float dragged = hub_view::drag_frame(RESULTS_DRAG.slot(), {x, list_top, w, list_h}, float(first), row_h,
                                                   float(most), hub_view::drag_threshold())
                                  .value;
        first = size_t(std::clamp(std::round(dragged), 0.0f, float(most)));
    }
    for (size_t i = first, shown = 0, n = fitting(first); i < r.results.size() && shown < n; ++i, ++shown) {
        const bench::CellResult& res = r.results[i];
        if (phone) {
            const std::vector<std::string> lines = phone_lines(res);
            const size_t name_lines = widgets::wrap(res.name, w, size).size();
            for (size_t l = 0; l < lines.size(); ++l)
                widgets::shadow_text(lines[l], l < name_lines ? INK : NOTE, x, y + 4 * k + size + float(l) * 16 * k,
                                     l < name_lines ? size : 12 * k);
        } else {
            columns(texts_of(res), y + 11 * k, INK);
        }
        y += heights[i];
    }
    if (most > 0)
        widgets::scrollbar({c.x + c.w - 30 * k, list_top, 16 * k, list_h}, first, fitting(first), r.results.size());
    y = bottom + 4 * k;
    const bench::Device& d = r.device;
    y = paragraph(
        i18n::fill(i18n::tr("Renderer: {gpu}; Screen: {w}x{h}; Morvek {v}; system: {os}; Vertical sync: {vsync}"),
                   {{"gpu", d.gpu},
                    {"w", std::to_string(d.width)},
                    {"h", std::to_string(d.height)},
                    {"v", d.version},
                    {"os", d.os},
                    {"vsync", d.vsync}}),
        NOTE, x, y, c.w - 40 * k, 12 * k);
    if (r.saved) {
        std::string text = i18n::fill(i18n::tr("Saved: {path}"), {{"path", *r.saved}});
        if (r.copied) text += ". " + std::string(i18n::tr("The text is on the clipboard."));
        paragraph(text, INK, x, y + 2 * k, c.w - 40 * k, 12 * k);
    } else if (r.error) {
        paragraph(i18n::fill(i18n::tr("Not saved: {e}"), {{"e", *r.error}}), {1.0f, 0.55f, 0.45f, 1}, x, y + 2 * k,
                  c.w - 40 * k, 12 * k);
    }
    const float bw = 130 * k, bh = 36 * k, by = c.y + c.h - bh - 12 * k;
    if (button({c.x + c.w - 20 * k - 2 * bw - 12 * k, by, bw, bh}, i18n::tr("Save"))) return Act::Save;
    if (button({c.x + c.w - 20 * k - bw, by, bw, bh}, i18n::tr("Close"))) return Act::Close;
    return Act::None;
}

}  // namespace

float bar_fraction(size_t cell, size_t cells, double elapsed, bool measuring, const bench::Timing& timing) {
    const double cell_seconds = timing.settle + timing.measure;
    const double f = (double(cell) + (measuring ? elapsed / cell_seconds : 0.0)) / double(std::max<size_t>(cells, 1));
    return float(std::clamp(f, 0.0, 1.0));
}

unsigned shown_seconds(double elapsed, bool measuring, const bench::Timing& timing) {
    return unsigned(std::floor(std::clamp(elapsed, 0.0, measuring ? timing.measure : timing.settle)));
}

float paragraph(std::string_view text, shell::Color color, float x, float y, float width, float size) {
    // y is the top of the first line; the text is drawn on its baseline.
    for (const std::string& line : widgets::wrap(text, width, size)) {
        widgets::shadow_text(line, color, x, y + size, size);
        y += 1.3f * size;
    }
    return y;
}

void modal(bench::Host& host) {
    enum class Kind { Choice, Progress, Results };
    Kind kind = Kind::Choice;
    std::optional<std::string> failed;
    std::optional<bench::Report> report;
    const bool open = bench::PHASE.with_borrow([&](const bench::Phase& p) {
        if (std::holds_alternative<bench::phase::Idle>(p)) return false;
        if (const auto* f = std::get_if<bench::phase::Failed>(&p)) failed = f->text;
        if (std::holds_alternative<bench::phase::Running>(p)) kind = Kind::Progress;
        if (const auto* d = std::get_if<bench::phase::Done>(&p)) {
            kind = Kind::Results;
            if (d->report) report = *d->report;
        }
        return true;
    });
    if (!open) return;
    const shell::Size sc = widgets::screen_size();
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0, 0, 0, 0.35f});
    const bool phone = display::DP > 0;
    const shell::Rect r = kind == Kind::Choice     ? box(540, phone ? 430 : 310)
                          : kind == Kind::Progress ? box(540, phone ? 330 : 240)
                                                   : box(680, 600);
    const game_look::WindowOut out = game_look::window_styled(r, i18n::tr("Performance test"), 0, true);
    Act act = Act::None;
    if (kind == Kind::Choice) act = choice(out.content, failed);
    else if (kind == Kind::Progress) {
        if (auto p = bench::progress(host.now())) act = progress_view(out.content, *p);
    } else if (report) {
        act = results(out.content, *report);
    }
    frame_input::SWALLOWED.slot() = true;
    if (out.closed && act == Act::None) act = kind == Kind::Results ? Act::Close : Act::Cancel;
    switch (act) {
        case Act::None: break;
        case Act::Mine:
        case Act::All:
            if (auto refused = bench::start_run(host, act == Act::All, std::nullopt, false, false))
                bench::PHASE.with_borrow_mut([&](bench::Phase& p) { p = bench::phase::Failed{*refused}; });
            break;
        case Act::Cancel:
            if (kind == Kind::Progress) bench::cancel(host);
            else bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Idle{}; });
            break;
        case Act::Close: bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Idle{}; }); break;
        case Act::Save: {
            const std::string text = bench::report_text(*report);
            const auto saved = host.save(*report);
            if (saved.index() == 0)
                if (shell::Shell* sh = shell::active()) sh->set_clipboard(text);
            bench::PHASE.with_borrow_mut([&](bench::Phase& p) {
                auto* d = std::get_if<bench::phase::Done>(&p);
                if (!d || !d->report) return;
                if (saved.index() == 0) {
                    d->report->saved = std::get<0>(saved);
                    d->report->error.reset();
                    d->report->copied = true;
                } else {
                    d->report->error = std::get<1>(saved);
                }
            });
            break;
        }
    }
}

}  // namespace ui::bench_view
