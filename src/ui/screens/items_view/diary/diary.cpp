#include "ui/screens/items_view/diary/diary.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/i18n.hpp"
#include "formats/qm/text/markup.hpp"
#include "game/rules/chronicle/text.hpp"
#include "game/rules/clock/clock.hpp"
#include "game/rules/playthrough/game.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"

namespace ui::items_view {

using shell::Color;
using shell::Rect;

namespace {

constexpr Color HEADING{0.922f, 0.647f, 0.294f, 1}, DAY{0.902f, 0.902f, 0.510f, 1}, LINE{1, 1, 0.608f, 1},
    TITLE{1, 1, 1, 1}, SELECTION{0.15f, 0.15f, 0.15f, 0.6f}, EMPTY{0.65f, 0.62f, 0.55f, 1};

float nearest(float x) { return std::round(x); }

std::vector<std::string> wrap_face(std::string_view text, float width, float size, uint8_t face) {
    std::vector<std::string> out;
    const auto measure = [](char32_t c, float s) { return widgets::glyph_width(c, s); };
    qm_font::with_face(qm_font::Face(face & 3), [&] {
        for (auto& r : qm::text::markup::wrap(text, width, size, measure)) out.push_back(std::move(r.text));
    });
    return out;
}

bool inside(Rect r) {
    if (widgets::BLOCKED.slot() || frame_input::HELD.slot()) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

float scroll_amount(Rect r) {
    if (!inside(r)) return 0;
    return widgets::wheel() + frame_input::synthetic_wheel();
}

void centred(std::string_view text, Color c, Rect r, float baseline, float size) {
    const float w = widgets::measure(text, size).width;
    widgets::shadow_text(text, c, r.x + (r.w - w) / 2, baseline, size);
}

float height_of(const story::Visual& v) {
    if (std::holds_alternative<story::visual::Gap>(v)) return 0.5f;
    if (const auto* t = std::get_if<story::visual::Text>(&v)) return t->more ? 1.15f : 1.0f;
    return 1.0f;
}

void empty_note(std::string_view text, Rect r, float F) {
    const auto lines = widgets::wrap_cached(text, std::max(r.w - 12, 1.0f), F);
    const float n = float(lines.size());
    float y = r.y + r.h / 2 - 0.65f * n * F + F;
    qm_font::with_face(qm_font::Face::Regular, [&] {
        for (const auto& l : lines) {
            centred(l, EMPTY, r, y, F);
            y += 1.3f * F;
        }
    });
}

}  // namespace

std::string tab_label(uint8_t tab) {
    static constexpr const char* L[5] = {"Quests", "Done", "Rumours", "Messages", "Chronicle"};
    return std::string(i18n::tr(L[std::min<uint8_t>(tab, 4)]));
}

std::string empty_text(uint8_t tab) {
    static constexpr const char* E[5] = {"No quests under way.", "No quest completed yet.", "No rumours heard yet.",
                                         "No messages yet.", "Nothing written down yet."};
    return std::string(i18n::tr(E[std::min<uint8_t>(tab, 4)]));
}

std::string hero_text(std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Hero", key)) return *t;
    return std::string(i18n::tr(english));
}

namespace {

// The chronicle only grows at its end: its rows are made again when the
// entry count, the last entry's time, the chapters or the language change.
struct RowsMemo {
    std::array<uint64_t, 4> key{};
    bool set = false;
    std::shared_ptr<const std::vector<rules::journal::Row>> rows;
};
inline constinit local::Local<RowsMemo> ROWS_MEMO{[] { return RowsMemo(); }};

}  // namespace

Rows tab_rows(const rules::playthrough::Game& game, uint8_t tab) {
    if (tab >= CHRONICLE) {
        uint64_t entries = 0, last = 0;
        for (const auto& ch : game.chronicle.chapters) {
            entries += ch.entries.size();
            if (!ch.entries.empty()) last = ch.entries.back().at_minutes;
        }
        const std::array<uint64_t, 4> key{entries, last, game.chronicle.chapters.size(), uint64_t(i18n::lang())};
        RowsMemo& memo = ROWS_MEMO.slot();
        if (!memo.set || memo.key != key) {
            memo.rows =
                std::make_shared<const std::vector<rules::journal::Row>>(rules::chronicle::rows(game.chronicle_view()));
            memo.key = key;
            memo.set = true;
        }
        return memo.rows;
    }
    auto rows = game.journal_rows(tab);
    if (tab == 0) std::reverse(rows.begin(), rows.end());
    return std::make_shared<const std::vector<rules::journal::Row>>(std::move(rows));
}

std::vector<story::Line> tab_lines(const rules::playthrough::Game& game, uint8_t tab,
                                   const std::vector<rules::journal::Row>& rows) {
    return tab >= CHRONICLE ? story::chronicle_lines(rows, game.chronicle) : story::journal_lines(rows);
}

std::string heading_text(const rules::playthrough::Game& game, uint8_t tab, uint32_t chapter) {
    if (tab >= CHRONICLE) {
        if (chapter < game.chronicle.chapters.size() && !game.chronicle.chapters[chapter].title.empty())
            return game.chronicle.chapters[chapter].title;
        return i18n::fill(i18n::tr("Chapter {n}"), {{"n", std::to_string(uint64_t(chapter) + 1)}});
    }
    return game.journal.chapter_heading(chapter);
}

uint8_t next_tab(uint8_t tab, int step) { return uint8_t((int(tab % TABS) + step + TABS) % TABS); }

bool choose_tab(HeroWindowState& st, uint8_t tab) {
    if (tab == st.tab) return false;
    audio::cue(audio::CLICK);
    st.selected = st.list_scroll = tab == CHRONICLE ? LAST : 0;
    st.entry_scroll = 0;
    st.tab = tab;
    return true;
}

void clamp_selection(HeroWindowState& st, size_t rows) {
    if (st.selected < rows) return;
    st.selected = st.tab == CHRONICLE && rows > 0 ? rows - 1 : 0;
}

void move_selection(HeroWindowState& st, size_t rows, bool up, bool down) {
    if (down && st.selected + 1 < rows) {
        ++st.selected;
        st.entry_scroll = 0;
    } else if (up && st.selected > 0) {
        --st.selected;
        st.entry_scroll = 0;
    }
}

std::vector<uint8_t> parts_of(uint8_t tab, bool has_text) {
    if (tab == 0) return {0, 1, 2, 3, 1, 4, 5};
    if (tab >= CHRONICLE) return has_text ? std::vector<uint8_t>{3} : std::vector<uint8_t>{0};
    return {0, 1, 6, 1, 3};
}

std::vector<DiaryLine> diary_lines_of(const rules::journal::Row& row, uint8_t tab, const std::vector<uint8_t>& parts,
                                      bool compact, float width, float A, float B, Wrapper wrap) {
    std::vector<DiaryLine> out;
    const auto add = [&](std::string_view text, float size, uint8_t face, Color c, bool justify = false) {
        const auto lines = wrap(text, width, size, face);
        for (size_t i = 0; i < lines.size(); ++i)
            out.push_back({lines[i], i + 1 == lines.size(), c, size, face, justify});
    };
    for (uint8_t p : parts) switch (p) {
            case 0: add(row.title, A, 2, TITLE); break;
            case 1: out.push_back({"", true, DAY, B, 0}); break;
            case 2: add(hero_text("QuestFullDescript", "Description:"), B, 3, HEADING); break;
            case 4: add(hero_text("QuestGetTime", "Time since the quest was received:"), B, 3, HEADING); break;
            case 3: {
                size_t at = 0;
                const std::string_view t = row.text;
                while (at <= t.size()) {
                    size_t nl = t.find('\n', at);
                    if (nl == std::string_view::npos) nl = t.size();
                    std::string_view para = t.substr(at, nl - at);
                    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
                    const size_t a = para.find_first_not_of(" \t\r");
                    if (a != std::string_view::npos) {
                        para = para.substr(a, para.find_last_not_of(" \t\r") - a + 1);
                        add(compact ? std::string(para) : "______" + std::string(para), B, 0, DAY, true);
                    }
                    at = nl + 1;
                }
                break;
            }
            case 5:
                add(row.elapsed ? rules::clock::duration_label(double(*row.elapsed)) : std::string(i18n::tr("unknown")),
                    B, 0, DAY);
                break;
            case 6: {
                std::string date = row.minutes ? rules::clock::Clock{*row.minutes}.label()
                                               : std::string(i18n::tr("Date unknown"));
                if (tab == 1) date = std::string(i18n::tr("Quest completed")) + ": " + date;
                add(date, B, 3, HEADING);
                break;
            }
            default: break;
        }
    return out;
}

std::vector<DiaryLine> diary_lines_of(const rules::journal::Row& row, uint8_t tab, const std::vector<uint8_t>& parts,
                                      bool compact, float width, float A, float B) {
    return diary_lines_of(row, tab, parts, compact, width, A, B, wrap_face);
}

PhoneDiaryAreas phone_diary_areas(Rect c, bool upright, bool has_record, bool chronicle, float k, float T) {
    PhoneDiaryAreas a;
    const float m = 6 * k, b = 44 * k * T, p = 8 * k, t = c.y + p, A = c.x + p, v = std::max(c.w - 2 * p, 0.0f);
    const float q = std::min(140 * k, v);
    const float rows = upright ? 2 : 1;
    const float r = t + rows * b + (rows - 1) * m + m;
    const float cw = upright ? std::max((v - 2 * m) / 3, 0.0f)
                             : std::max((v - q - (has_record ? m + q : 0) - m - 4 * m) / 5, 0.0f);
    const float e = cw + m;
    for (int i = 0; i < 3; ++i) a.tabs[size_t(i)] = {A + float(i) * e, t, cw, b};
    if (upright) {
        a.tabs[3] = {A, t + m + b, cw, b};
        a.tabs[4] = {A + e, t + m + b, cw, b};
    } else {
        a.tabs[3] = {A + 3 * e, t, cw, b};
        a.tabs[4] = {A + 4 * e, t, cw, b};
    }
    if (upright) {
        const float d = c.y + c.h - p - b;
        if (has_record) {
            const float hw = (v - m) / 2;
            a.watch = Rect{A, d, hw, b};
            a.close = {A + hw + m, d, hw, b};
        } else {
            a.close = {c.x + c.w / 2 - q / 2, d, q, b};
        }
        const float P = std::max(d - m, r);
        if (chronicle) {
            a.list = {A, r, v, std::max(P - r, 0.0f)};
            a.entry_title = {A, P, 0, 0};
            a.entry = {A, P, 0, 0};
        } else {
            const float n = std::floor(0.4f * (P - r));
            a.list = {A, r, v, n};
            const float g = r + n + m, j = 13.5f * k * T * 1.6f;
            a.entry_title = {A, g, v, j};
            a.entry = {A, g + j, v, std::max(P - g - j, 0.0f)};
        }
    } else {
        a.close = {c.x + c.w - p - q, t, q, b};
        if (has_record) a.watch = Rect{a.close.x - m - q, t, q, b};
        const float P = std::max(c.y + c.h - p, r);
        if (chronicle) {
            a.list = {A, r, v, std::max(P - r, 0.0f)};
            a.entry_title = {A, P, 0, 0};
            a.entry = {A, P, 0, 0};
        } else {
            const float lw = std::floor(0.4f * (v - m));
            a.list = {A, r, lw, P - r};
            const float el = A + lw + m, ew = std::max(c.x + c.w - p - el, 0.0f);
            a.entry_title = {el, r, ew, 0};
            a.entry = {el, r, ew, std::max(P - r, 0.0f)};
        }
    }
    a.list_scrollbar = {a.list.x + a.list.w - 24 * k, a.list.y, 24 * k, a.list.h};
    a.entry_scrollbar = {a.entry.x + a.entry.w - 24 * k, a.entry.y, 24 * k, a.entry.h};
    return a;
}

std::vector<std::string> two_lines(std::string_view text, float width, float size) {
    auto lines = wrap_face(text, width, size, uint8_t(qm_font::FACE.slot()));
    if (lines.size() <= 2) return lines;
    std::string rest = lines[1];
    for (size_t i = 2; i < lines.size(); ++i) rest += " " + lines[i];
    return {lines[0], widgets::ellipsize(rest, width, size)};
}

std::string cut_to_fit(std::string_view title, float width, float size) {
    // Counted in Unicode scalar values, so a Russian title is never cut inside a letter.
    std::vector<size_t> starts;
    for (size_t i = 0; i < title.size();) {
        starts.push_back(i);
        (void)text::next_utf8(title, i);
    }
    if (starts.size() <= 3) return std::string(title);
    // The longest prefix that fits, found by halving, and three characters at the least.
    const size_t fit = widgets::fitting_prefix(title, width, size);
    return std::string(title.substr(0, std::max(fit, starts[3])));
}

const std::vector<story::Visual>& chronicle_visual_of(const rules::playthrough::Game& game,
                                                      const std::vector<rules::journal::Row>& rows, float width,
                                                      float size) {
    ChronicleMemo& memo = CHRONICLE_MEMO.slot();
    const ChronicleKey key{rows.size(), rows.empty() ? 0.0 : rows.back().minutes.value_or(0), width, size,
                           uint8_t(i18n::lang())};
    if (memo.key != key) {
        memo.lines = story::chronicle_visual(tab_lines(game, CHRONICLE, rows), rows, size, width);
        memo.key = key;
    }
    return memo.lines;
}

size_t last_start(const std::vector<story::Visual>& lines, float c) {
    float sum = 0;
    size_t m = lines.size();
    while (m > 0 && sum + height_of(lines[m - 1]) <= c) sum += height_of(lines[--m]);
    return m == lines.size() && !lines.empty() ? lines.size() - 1 : m;
}

void chronicle_list(const rules::playthrough::Game& game, HeroWindowState& st,
                    const std::vector<rules::journal::Row>& rows, const ListGeometry& g, bool up, bool down) {
    const Rect tr = g.text;
    const float R = std::max(g.R, 1.0f);
    chrome::surface_kept(g.box, 3, {});
    widgets::swipe_rows(tr, R);
    if (display::DP > 0) widgets::note_finger_target(tr);
    if (rows.empty()) {
        st.list_scroll = 0;
        chrome::text_box_sides(g.box);
        chrome::silver_frame(g.box, std::max(chrome::k(), 1.0f));
        empty_note(empty_text(CHRONICLE), tr, g.F);
        return;
    }
    const auto& lines = chronicle_visual_of(game, rows, std::max(tr.w - 12 * g.u, 1.0f), g.F);
    const float c = std::max(tr.h - 8 * g.u, 0.0f) / R + 0.001f;
    const size_t m = last_start(lines, c);
    st.list_scroll = std::min<uint64_t>(st.list_scroll, m);
    const float wheel = scroll_amount(tr);
    if ((wheel < 0 || down) && st.list_scroll < m) ++st.list_scroll;
    else if ((wheel > 0 || up) && st.list_scroll > 0) --st.list_scroll;
    size_t n = 0;
    float used = 0;
    for (size_t i = size_t(st.list_scroll); i < lines.size() && used + height_of(lines[i]) <= c; ++i, ++n)
        used += height_of(lines[i]);
    size_t first = size_t(st.list_scroll);
    widgets::scrollbar_always(g.scrollbar, first, std::max<size_t>(n, 1), lines.size());
    st.list_scroll = std::min<uint64_t>(first, m);
    chrome::text_box_sides(g.box);
    chrome::silver_frame(g.box, std::max(chrome::k(), 1.0f));
    float top = tr.y + 4 * g.u;
    const float bottom = tr.y + tr.h - 4 * g.u;
    for (size_t i = size_t(st.list_scroll); i < lines.size(); ++i) {
        const float h = height_of(lines[i]) * R;
        if (top + h > bottom + 0.5f) break;
        const float base = top + 0.78f * R;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, story::visual::Heading>)
                    qm_font::with_face(qm_font::Face::Bold, [&] {
                        centred(widgets::ellipsize(heading_text(game, CHRONICLE, v.chapter), tr.w, g.F), HEADING, tr,
                                base, g.F);
                    });
                else if constexpr (std::is_same_v<V, story::visual::Day>)
                    qm_font::with_face(qm_font::Face::Bold, [&] {
                        const std::string d = i18n::fill(i18n::tr("Day {day}"), {{"day", std::to_string(v.day)}});
                        centred(widgets::ellipsize(d, tr.w, g.F), DAY, tr, base, g.F);
                    });
                else if constexpr (std::is_same_v<V, story::visual::Text>)
                    qm_font::with_face(qm_font::Face::Title, [&] { centred(v.text, LINE, tr, base, g.F); });
            },
            lines[i]);
        top += h;
    }
}

void diary_list(const rules::playthrough::Game& game, HeroWindowState& st, const std::vector<rules::journal::Row>& rows,
                Rect box, float s, float F, bool keys_moved) {
    const Rect tr{box.x, box.y, box.w - 18 * s, box.h};
    const float R = std::max(nearest(1.25f * F), 1.0f);
    const size_t V = size_t(std::max(std::floor((box.h - 8 * s) / R), 1.0f));
    chrome::surface_alpha(box, 3, 1.0f);
    widgets::swipe_rows(box, R);
    const auto lines = tab_lines(game, st.tab, rows);
    const float wheel = scroll_amount(box);
    if (wheel < 0 && st.list_scroll + V < lines.size()) ++st.list_scroll;
    else if (wheel > 0 && st.list_scroll > 0) --st.list_scroll;
    size_t p = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (const auto* r = std::get_if<story::line::Row>(&lines[i]); r && r->index == st.selected) p = i;
    if (keys_moved) {
        if (p < st.list_scroll) st.list_scroll = p;
        else if (p >= st.list_scroll + V) st.list_scroll = p - V + 1;
    }
    st.list_scroll = std::min<uint64_t>(st.list_scroll, lines.size() > V ? lines.size() - V : 0);
    size_t first = size_t(st.list_scroll);
    widgets::scrollbar_always({box.x + box.w - 18 * s, box.y, 18 * s, box.h}, first, V, lines.size());
    st.list_scroll = first;
    if (!rows.empty() && p >= st.list_scroll && p < st.list_scroll + V)
        chrome::fill({tr.x + 2 * s, tr.y + 4 * s + R * float(p - st.list_scroll), tr.w - 4 * s, R}, SELECTION);
    chrome::text_box_sides(box);
    chrome::silver_frame(box, std::max(chrome::k(), 1.0f));
    if (rows.empty()) {
        qm_font::with_face(qm_font::Face::Regular,
                           [&] { centred(empty_text(st.tab), EMPTY, box, box.y + box.h / 2, 0.9f * F); });
        return;
    }
    const float inner = tr.w - 12 * s;
    for (size_t j = 0; j < V && st.list_scroll + j < lines.size(); ++j) {
        const Rect r{tr.x, tr.y + 4 * s + R * float(j), tr.w, R};
        const float base = r.y + 0.78f * R;
        const auto& l = lines[size_t(st.list_scroll) + j];
        if (const auto* h = std::get_if<story::line::Chapter>(&l)) {
            qm_font::with_face(qm_font::Face::Bold, [&] {
                centred(widgets::ellipsize(heading_text(game, st.tab, h->number), inner, F), HEADING, r, base, F);
            });
        } else if (const auto* d = std::get_if<story::line::Day>(&l)) {
            centred(widgets::ellipsize(i18n::fill(i18n::tr("Day {day}"), {{"day", std::to_string(d->day)}}), inner, F),
                    DAY, r, base, F);
        } else {
            const size_t i = size_t(std::get<story::line::Row>(l).index);
            qm_font::with_face(qm_font::Face::Title,
                               [&] { centred(cut_to_fit(rows[i].title, inner, F), LINE, r, base, F); });
            if (inside(r) && !frame_input::SWALLOWED.slot() && (widgets::clicked() || widgets::tapped_in(r)) &&
                i != st.selected) {
                st.selected = i;
                st.entry_scroll = 0;
            }
        }
    }
}

namespace {

// Lines in a silver-framed text box with its scroll bar, from `scroll`.
void lines_box(uint64_t& scroll, const std::vector<DiaryLine>& lines, Rect box, Rect E, float s, float B, bool compact,
               std::optional<std::string_view> caption) {
    const float H = std::max(nearest(1.15f * B), 1.0f);
    const size_t V = size_t(std::max(std::floor((box.h - 12 * s) / H), 1.0f));
    if (caption)
        qm_font::with_face(qm_font::Face::Title, [&] {
            centred(*caption, {0.95f, 0.78f, 0.30f, 1}, box, box.y - 7 * s, B);
        });
    // The phone keeps the bar beside the text box, the wide window inside it.
    const Rect face = compact ? E : box;
    chrome::surface_alpha(face, 3, 1.0f);
    widgets::swipe_rows(box, H);
    const float wheel = scroll_amount(box);
    if (wheel < 0 && scroll + V < lines.size()) ++scroll;
    else if (wheel > 0 && scroll > 0) --scroll;
    scroll = std::min<uint64_t>(scroll, lines.size() > V ? lines.size() - V : 0);
    size_t first = size_t(scroll);
    widgets::scrollbar_always({box.x + box.w - (compact ? 24 : 18) * s, box.y, (compact ? 24 : 18) * s, box.h}, first,
                              V, lines.size());
    scroll = first;
    chrome::text_box_sides(face);
    chrome::silver_frame(face, std::max(chrome::k(), 1.0f));
    // Rows as the source game's markup: the indent shown blank, paragraphs
    // justified over the width they were wrapped at.
    const float width = std::max(E.w - 16 * s, 0.0f);
    for (size_t i = 0; i < V && scroll + i < lines.size(); ++i) {
        const DiaryLine& l = lines[size_t(scroll) + i];
        const widgets::MarkupRow row{l.text, l.justify, l.last};
        const auto one = [&] {
            widgets::draw_markup_row_shadowed(row, l.color, E.x + 8 * s, E.y + 6 * s + H * float(i) + 0.85f * B, width,
                                              l.size);
        };
        if (qm_font::MODE.slot() == qm_font::FontMode::Original) qm_font::with_face(qm_font::Face(l.face & 3), one);
        else one();
    }
}

}  // namespace

void entry_box(HeroWindowState& st, const std::vector<rules::journal::Row>& rows, Rect box, float s, float A, float B,
               bool compact, std::optional<std::string_view> caption) {
    const Rect E{box.x, box.y, std::max(box.w - (compact ? 28 : 18) * s, 0.0f), box.h};
    std::vector<DiaryLine> lines;
    if (st.selected < rows.size()) {
        const auto& row = rows[size_t(st.selected)];
        lines = diary_lines_of(row, st.tab, parts_of(st.tab, !row.text.empty()), compact, E.w - 16 * s, A, B);
    }
    lines_box(st.entry_scroll, lines, box, E, s, B, compact, caption);
}

void reader_box(HeroWindowState& st, const std::vector<rules::journal::Row>& rows, Rect box, float s, float A, float B,
                std::optional<std::string_view> caption) {
    const Rect E{box.x, box.y, std::max(box.w - 18 * s, 0.0f), box.h};
    const auto lines_of = [&](const rules::journal::Row& row) {
        return diary_lines_of(row, st.tab, parts_of(st.tab, !row.text.empty()), false, E.w - 16 * s, A, B);
    };
    std::vector<DiaryLine> lines;
    if (st.list_reader) {
        for (const auto& row : rows) {
            if (!lines.empty()) lines.push_back(DiaryLine{});
            for (DiaryLine& l : lines_of(row)) lines.push_back(std::move(l));
        }
    } else if (st.selected < rows.size()) {
        lines = lines_of(rows[size_t(st.selected)]);
    }
    if (lines.empty()) lines.push_back(DiaryLine{empty_text(st.tab), true, EMPTY, B, 1});
    lines_box(st.entry_scroll, lines, box, E, s, B, false, caption);
}

}  // namespace ui::items_view
