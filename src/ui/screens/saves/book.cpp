#include "ui/screens/saves/book.hpp"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <ctime>

#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "services/remote_config/config.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/kit/reports/cloud_store/side.hpp"
#include "ui/screens/cloud_view/view.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::saves {

namespace {

using rules::save::ListedSave;
using rules::save::SaveKind;

std::vector<ListedSave> listed(SaveKind kind) {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return {};
    return rules::save::list_files(*games, kind);
}

// The files of the tab's folder already known to be unreadable (the
// listing leaves them out).
size_t known_unreadable(SaveKind kind) {
    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    if (!games) return 0;
    size_t n = 0;
    for (const auto& [path, stamp] : rules::save::files_of(*games, kind)) n += rules::save::failed_meta(path, stamp);
    return n;
}

SaveKind other(SaveKind k) { return k == SaveKind::Manual ? SaveKind::Auto : SaveKind::Manual; }

// Days since 1970-01-01 to a proleptic Gregorian date.
void civil(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

std::string two(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

LoadView LoadView::make(bool from_menu) {
    LoadView v;
    v.from_menu = from_menu;
    v.tab = LAST_TAB.slot();
    v.saves = listed(v.tab);
    if (v.saves.empty()) {
        v.saves = listed(other(v.tab));
        if (!v.saves.empty()) v.tab = other(v.tab);
        else v.saves = listed(v.tab);
    }
    v.unreadable = known_unreadable(v.tab);
    return v;
}

void LoadView::refresh() {
    saves = listed(tab);
    unreadable = known_unreadable(tab);
    filled = false;
    requested.reset();
}

SaveView SaveView::make(bool from_menu) {
    SaveView v;
    v.from_menu = from_menu;
    v.saves = listed(SaveKind::Manual);
    v.edit.caret = v.edit.anchor = size_t(-1);
    return v;
}

std::string own(std::string_view section, std::string_view key, std::string_view english) {
    if (i18n::lang() == i18n::Lang::Russian)
        if (std::optional<std::string> t = game_texts::ui_text(section, key)) return *t;
    return std::string(i18n::tr(english));
}

std::string time_line_at(uint64_t seconds, int64_t offset) {
    const int64_t s = std::max<int64_t>(0, int64_t(seconds) + offset);
    const int64_t days = s / 86400, of_day = s % 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civil(days, y, m, d);
    const std::string clock = two(unsigned(of_day / 3600)) + ":" + two(unsigned((s % 3600) / 60));
    const std::string date = i18n::fill(
        i18n::tr("{year} y, {month} m, {day} d, {clock}"),
        {{"year", std::to_string(y)}, {"month", std::to_string(m)}, {"day", std::to_string(d)}, {"clock", clock}});
    return i18n::fill(i18n::tr("Time: {date}"), {{"date", date}});
}

namespace {

// Noon of the day a scripted run names (MORVEK_TODAY), in seconds since
// 1970. (The holiday look says when the day does not read.)
std::optional<int64_t> named_noon() {
    const char* named = std::getenv("MORVEK_TODAY");
    const auto d = named ? holiday::parse_date(named) : std::nullopt;
    if (!d) return std::nullopt;
    const std::chrono::sys_days day{std::chrono::year_month_day{
        std::chrono::year(int(d->year)), std::chrono::month(d->month), std::chrono::day(d->day)}};
    return int64_t(day.time_since_epoch().count()) * 86400 + 12 * 3600;
}

}  // namespace

uint64_t now_seconds() {
    // A scripted run that names its day runs on from its noon with the
    // interface's clock, so its pictures repeat exactly.
    if (const auto noon = clock::is_fixed() ? named_noon() : std::nullopt)
        return uint64_t(std::max<int64_t>(0, *noon + int64_t(std::max(0.0, std::floor(clock::now())))));
    return uint64_t(std::max<std::time_t>(0, std::time(nullptr)));
}

namespace {

// Saves are stamped by the clock the book shows.
[[maybe_unused]] const bool FOLLOWED = (rules::save::follow_clock(&now_seconds), true);

}  // namespace

std::string time_line(uint64_t seconds) {
    int64_t offset = 0;
    if (!clock::is_fixed()) {
        const std::time_t t = std::time_t(seconds);
        std::tm local{};
        if (localtime_r(&t, &local)) offset = local.tm_gmtoff;
    }
    return time_line_at(seconds, offset);
}

void fill_metas(std::vector<ListedSave>& saves, std::optional<size_t>& requested, bool& filled, size_t first,
                size_t* selected, size_t* unreadable) {
    if (filled) return;
    bool pending = false;
    std::vector<ListedSave::Fill> states;
    states.reserve(saves.size());
    for (ListedSave& s : saves) states.push_back(s.fill());
    for (size_t i = saves.size(); i-- > 0;) {
        if (states[i] != ListedSave::Fill::Failed) {
            pending = pending || states[i] == ListedSave::Fill::Waiting;
            continue;
        }
        saves.erase(saves.begin() + std::ptrdiff_t(i));
        if (unreadable) ++*unreadable;
        if (selected && i < *selected) --*selected;
    }
    if (selected) *selected = saves.empty() ? 0 : std::min(*selected, saves.size() - 1);
    if (pending) {
        if (requested == first) return;
        requested = first;
        const size_t start = std::min(first, saves.size());
        const size_t page_end = std::min(saves.size(), start + 12);
        std::vector<ListedSave> order(saves.begin() + std::ptrdiff_t(start), saves.begin() + std::ptrdiff_t(page_end));
        order.insert(order.end(), saves.begin() + std::ptrdiff_t(page_end), saves.end());
        order.insert(order.end(), saves.begin(), saves.begin() + std::ptrdiff_t(start));
        rules::save::want_metas(order);
        return;
    }
    filled = true;
    std::optional<std::filesystem::path> kept;
    if (selected && *selected >= 1 && *selected < saves.size()) kept = saves[*selected].path;
    rules::save::sort_listed(saves);
    if (selected && *selected != 0) {
        *selected = 0;
        for (size_t i = 0; kept && i < saves.size(); ++i)
            if (saves[i].path == *kept) *selected = i;
    }
}

Row row_of(const ListedSave& save) {
    Row r;
    r.pinned = save.pinned;
    if (!save.meta) {
        r.name = "\u2026";
        r.stamp = time_line(save.time);
        r.dim = true;
        return r;
    }
    const rules::save::SaveMeta& m = *save.meta;
    r.name = m.name == "Last session" || m.name == "Quick save" ? std::string(i18n::tr(m.name)) : m.name;
    r.detail = m.cheats ? i18n::fill(i18n::tr("{title} (cheats)"), {{"title", m.title}}) : m.title;
    r.stamp = time_line(m.saved_at);
    if (!remote_config::cloud_allowed()) return r;
    // A save pulled from another device names it and its time of day.
    if (const cloud_store::Side side = cloud_store::side_of(save.path, save.stamp); !side.device.empty())
        r.detail += " \u2014 " + side.device + ", " + cloud_view::hhmm(m.saved_at);
    const auto [mark, status] = cloud_store::mark_of(save.path.string());
    if (mark == uint8_t(cloud::select::SaveState::InCloud)) r.badge = Badge::Cloud;
    else if (mark == uint8_t(cloud::select::SaveState::Waiting) && status == uint8_t(cloud::Status::Working))
        r.badge = Badge::Waiting;
    else if (mark == uint8_t(cloud::select::SaveState::LocalOnly))
        r.stamp += " \u00b7 " + std::string(i18n::tr("not in the cloud"));
    return r;
}

std::string caret_window(std::string_view text, size_t caret, const std::vector<float>& xs, float width) {
    const size_t n = xs.empty() ? 0 : xs.size() - 1;
    if (n == 0 || xs[n] <= width) return std::string(text);
    const size_t m = std::min(n, caret + 1);
    size_t i = m;
    for (size_t j = 0; j <= m; ++j)
        if (xs[m] - xs[j] <= width) {
            i = j;
            break;
        }
    size_t end = n;
    for (size_t j = i; j < n; ++j)
        if (xs[j + 1] - xs[i] > width) {
            end = j;
            break;
        }
    const size_t from = text_edit::byte_of(text, i), to = text_edit::byte_of(text, end);
    return std::string(text.substr(from, to - from));
}

std::string caret_window(std::string_view text, size_t caret, float size, float width) {
    return caret_window(text, caret, text_edit::caret_xs(text, size), width);
}

size_t rows_per_page(float list_height, float ts) {
    const float fit = std::floor((list_height - 4 - 27 * ts) / (29 * ts));
    return std::min<size_t>(12, size_t(std::max(0.0f, fit)) + 1);
}

shell::Rect Book::at_design(float dx, float dy, float dw, float dh) const {
    return {x + dx * k, y + dy * k, dw * k, dh * k};
}

float Book::phone_unit() const { return layout != 2 && unit > 0 ? dp / unit : 0; }

size_t Book::per_page() const {
    if (layout == 2) return rows_per_page(list_height, text_size);
    const float u = phone_unit();
    return u > 0 ? size_t(std::max(0.0f, std::floor((list_height - 6 * u) / (36 * u)))) : 0;
}

float Book::row_pitch() const { return layout == 2 ? 29 * text_size : 36 * phone_unit(); }

shell::Rect Book::row_rect(size_t shown) const {
    if (layout == 2) return at_design(17, 64 + 29 * text_size * float(shown), 560, 27 * text_size);
    const float u = phone_unit();
    return at_design(17, 60 + 4 * u + 36 * u * float(shown), 560, 34 * u);
}

Book Book::at(std::string_view title, bool in_game, bool save_screen, bool load_screen) {
    Book b = place(in_game, save_screen, load_screen);
    const game_look::WindowOut out = game_look::window_styled({b.x, b.y, b.width, b.height}, title, 0, true);
    b.closed = out.closed;
    return b;
}

Book Book::place(bool in_game, bool save_screen, bool load_screen) {
    Book b;
    b.dp = display::DP;
    b.k = chrome::k();
    b.text_size = std::max(display::TEXT_SIZE, 1.0f);
    const float ts = b.text_size;
    const shell::Size sc = widgets::screen_size();
    const float sw = float(sc.w), sh = float(sc.h);
    // An upright phone: the book's phone form, scaled as the upright game layout scales a 594 x 482 window.
    float u = 0;
    if (b.dp > 0 && sh > sw) {
        const window_layout::Placement r = window_layout::portrait_game_now(594, 482);
        if (r.placed && r.k > 0) {
            b.unit = r.k;
            u = b.dp / r.k;
        }
    }
    b.layout = u > 0 ? (load_screen ? 1 : 0) : 2;
    float design_h = u > 0 ? 60 + 436 * u : 443 + 28 * ts + 11;
    if (u == 0 && save_screen && ts > 1) design_h += 28 * ts + 6;

    // Where the layouts put it: the game's over a game, the title's from the menus.
    const bool game = save_screen || in_game;
    window_layout::Placement pl = game ? window_layout::portrait_game_now(594, design_h)
                                       : window_layout::portrait_title_now(594, design_h);
    if (!pl.placed)
        pl = game ? window_layout::sideways_game_now(594, design_h) : window_layout::sideways_now(594, design_h);
    if (pl.placed && pl.k > 0) b.k = pl.k;
    b.width = 594 * b.k;
    b.height = design_h * b.k;
    if (pl.placed) {
        b.x = pl.x;
        b.y = pl.y;
    } else if (game) {
        b.x = std::round((sw - b.width) / 2);
        b.y = std::round(std::max(0.0f, (sh - chrome::bar_height() - b.height) / 2));
    } else {
        b.x = std::round((sw - b.width) / 2);
        b.y = std::min(190 * b.k, sh - b.height);
    }
    // Above the on-screen keyboard, the first row kept in sight.
    if (display::KEYBOARD > 0) {
        const float top = display::safe_area().top, keys = sh - display::KEYBOARD;
        if (b.y + b.height > keys) {
            if (b.height <= keys - top) b.y = std::max(keys - b.height, top);
            else b.y = top - (u > 0 ? 60 + 4 * u : 64) * b.k;
        }
    }
    b.growth = (design_h - 482) * b.k;
    if (u > 0) {
        b.button_y = 60 + 378 * u;
        b.button_height = 46 * u;
        b.list_height = load_screen ? 356 * u - 24.1875f : 360 * u;
        b.tab_line = load_screen ? 60 + 364 * u - 24.1875f : 60 + 368 * u;
        return b;
    }
    b.button_y = 443;
    b.button_height = 28 * ts;
    if (load_screen) {
        // The tab strip is taller on phones held sideways.
        const float t = b.dp == 0 ? 21.6f : 14 * b.dp / b.k;
        b.list_height = 418.8125f - t - 60 - 16;
        b.tab_line = 418.8125f - t;
        b.tabbed = true;
    } else {
        b.list_height = 350;
        b.tab_line = 426;
    }
    return b;
}

void Book::page(std::string_view left, std::string_view right) const {
    const shell::Rect list = at_design(17, 60, 560, list_height);
    chrome::fill(list, {0.09f, 0.08f, 0.07f, 0.92f});
    chrome::silver_frame(list, 2 * k);
    const shell::Color head{0.608f, 1, 0.608f, 1};
    for (const auto& [text, cx] : {std::pair{left, 157.0f}, std::pair{right, 437.0f}}) {
        const float size = 16 * k;
        const float w = widgets::measure(text, size).width;
        widgets::shadow_text(text, head, x + cx * k - w / 2, y + 53 * k, size);
    }
}

void draw_pin(shell::Rect r, bool pinned, bool held) {
    const float a = pinned || held ? 1.0f : 0.7f;
    const shell::Color c = pinned ? shell::Color{0.95f, 0.3f, 0.25f, a} : shell::Color{0.75f, 0.75f, 0.72f, a};
    // A round head on a needle.
    chrome::fill({r.x + r.w * 0.47f, r.y + r.h * 0.45f, r.w * 0.08f, r.h * 0.5f}, {0.85f, 0.85f, 0.85f, a});
    chrome::fill({r.x + r.w * 0.25f, r.y + r.h * 0.1f, r.w * 0.5f, r.h * 0.38f}, c);
    chrome::fill({r.x + r.w * 0.15f, r.y + r.h * 0.4f, r.w * 0.7f, r.h * 0.1f}, c);
}

namespace {

// A shape of horizontal strips: at each height y (0..1 of the box) the span
// the shape covers, as fractions of the box.
template <class Span>
void strips(shell::Rect box, shell::Color c, Span span) {
    const int n = std::max(4, int(box.h));
    for (int i = 0; i < n; ++i) {
        const float y = (float(i) + 0.5f) / float(n);
        const auto [from, to] = span(y);
        if (to > from)
            chrome::fill({box.x + from * box.w, box.y + box.h * float(i) / float(n), (to - from) * box.w,
                          box.h / float(n) + 0.5f},
                         c);
    }
}

float face_fit(qm_font::Face face, std::string_view text, float width, float size) {
    return qm_font::with_face(face, [&] { return widgets::fit_size(text, width, size); });
}

}  // namespace

void draw_badge(shell::Rect box, Badge badge) {
    using Span = std::pair<float, float>;
    if (badge == Badge::Cloud) {
        const shell::Color c{0.55f, 0.8f, 1, 1};
        const float discs[3][3] = {{0.35f, 0.6f, 0.22f}, {0.62f, 0.48f, 0.3f}, {0.85f, 0.65f, 0.18f}};
        for (const auto& d : discs)
            strips(box, c, [&](float y) {
                const float dy = y - d[1];
                if (std::abs(dy) >= d[2]) return Span{0, 0};
                const float dx = std::sqrt(d[2] * d[2] - dy * dy);
                return Span{d[0] - dx, d[0] + dx};
            });
        chrome::fill({box.x + 0.2f * box.w, box.y + 0.6f * box.h, 0.65f * box.w, 0.22f * box.h}, c);
    } else if (badge == Badge::Waiting) {
        const shell::Color c{0.95f, 0.78f, 0.3f, 1};
        chrome::fill({box.x + 0.2f * box.w, box.y + 0.1f * box.h, 0.6f * box.w, 0.08f * box.h}, c);
        chrome::fill({box.x + 0.2f * box.w, box.y + 0.82f * box.h, 0.6f * box.w, 0.08f * box.h}, c);
        // An hourglass: narrowing to the middle, then widening again.
        strips(box, c, [](float y) {
            if (y < 0.18f || y > 0.82f) return Span{0, 0};
            const float half = 0.25f * std::abs(y - 0.5f) / 0.32f;
            return Span{0.5f - half, 0.5f + half};
        });
    }
}

RowsOut Book::rows(const std::vector<Row>& rows, size_t selected, size_t& first, bool buttons) const {
    return this->rows(
        rows.size(), [&](size_t i) { return rows[i]; }, selected, first, buttons);
}

RowsOut Book::rows(size_t count, const std::function<Row(size_t)>& row_at, size_t selected, size_t& first,
                   bool buttons) const {
    RowsOut out;
    const float ts = text_size;
    const size_t page = per_page();
    const bool blocked = widgets::BLOCKED.slot();
    const shell::Rect area = at_design(17, 60, 574, list_height);
    widgets::swipe_rows(area, row_pitch() * k);
    if (!blocked && widgets::pointer_in(area.x, area.y, area.w, area.h)) {
        const float step = widgets::wheel();
        if (step < 0 && first + page < count) ++first;
        if (step > 0 && first > 0) --first;
    }
    widgets::scrollbar(at_design(579, 60, 12, list_height), first, page, count);
    first = std::min(first, count > page ? count - page : 0);
    const float p = 22 * ts;
    std::optional<std::string> hint;
    for (size_t i = first; i < count && i < first + page; ++i) {
        const Row row = row_at(i);
        const shell::Rect r = row_rect(i - first);
        const bool chosen = i == selected;
        const bool with_buttons = chosen && buttons && !row.fixed;
        shell::Rect hit = r;
        if (with_buttons) hit.w -= (2 * p + 10) * k;
        const uint32_t state = blocked ? 0 : widgets::button_state(hit, true);
        // Held down only draws the pressed row; the click acts on its release.
        if (chosen) {
            static constexpr float ALPHA[8] = {0.6f, 0.671f, 0.743f, 0.814f, 0.814f, 0.743f, 0.671f, 0.6f};
            for (int b = 0; b < 8; ++b)
                chrome::fill({r.x, r.y + r.h * float(b) / 8, r.w, r.h / 8 + 0.5f}, {0.12f, 0.2f, 0.62f, ALPHA[b]});
        } else if (state & widgets::HELD_DOWN) {
            chrome::fill(r, {0.16f, 0.24f, 0.54f, 0.55f});
        } else if (state & widgets::HOVERED) {
            chrome::fill(r, {0.1f, 0.15f, 0.45f, 0.35f});
        }
        bool button_clicked = false;
        if (with_buttons) {
            const shell::Rect pin{r.x + r.w - (2 * p + 10) * k, r.y + (r.h - p * k) / 2, p * k, p * k};
            const uint32_t ps = blocked ? 0 : widgets::button_state(pin, true);
            // Held down only draws the pin pressed.
            draw_pin(pin, row.pinned, ps & widgets::HELD_DOWN);
            if (ps & widgets::HOVERED)
                hint = row.pinned ? std::string(i18n::tr("Unpin the save (P)"))
                                  : std::string(i18n::tr("Pin the save (P): it is never overwritten, stays on top and "
                                                         "is not counted in the save limit"));
            if (ps & widgets::CLICKED) out.pin_clicked = i, button_clicked = true;
            const shell::Rect del{r.x + r.w - (p + 4) * k, r.y + (r.h - p * k) / 2, p * k, p * k};
            const uint32_t ds = blocked ? 0 : widgets::button_state(del, true);
            // A missing sign is not drawn; the button still answers. Held down
            // only draws the pressed sign.
            if (const auto t = chrome::win(ds & widgets::HELD_DOWN ? "LSign-Delete-Down" : "LSign-Delete"))
                chrome::tex(*t, del, chrome::WHITE);
            if (ds & widgets::HOVERED) hint = own("LoadGame", "DeleteHint", "Delete the saved game");
            if (ds & widgets::CLICKED) out.delete_clicked = i, button_clicked = true;
        } else if (row.pinned) {
            draw_pin({r.x + 6 * k, r.y + (r.h - 18 * ts * k) / 2, 18 * ts * k, 18 * ts * k}, true, false);
        }
        if (row.badge != Badge::None) {
            const float b = 18 * ts * k;
            float x = chosen ? r.x + r.w - (44 * ts + 10) * k - b - 4 * k : r.x + 6 * k;
            if (row.pinned && !with_buttons) x += 4 * k + b;
            draw_badge({x, r.y + (r.h - b) / 2, b, b}, row.badge);
        }
        if (chosen && !row.fixed) {
            const float s = p * k;
            const shell::Rect mark{r.x + 4 * k, r.y + (r.h - s) / 2, s, s};
            if (const auto t = chrome::win("LSign-Load")) chrome::tex(*t, mark, chrome::WHITE);
            // Held down only darkens the mark.
            if (state & widgets::HELD_DOWN) chrome::fill(mark, {0, 0, 0, 0.28f});
        }
        const float alpha = row.dim ? 0.55f : 1.0f;
        const bool phone = layout != 2 && dp > 0;
        const float name_size = phone ? 15 * dp : face_fit(qm_font::Face::Label, row.name, 220 * k, 16 * k * ts);
        shell::Color name_colour = chosen ? shell::Color{1, 1, 0.961f, alpha} : shell::Color{1, 1, 0.608f, alpha};
        if (row.grey)
            name_colour = chosen ? shell::Color{0.588f, 0.706f, 0.941f, alpha}
                                 : shell::Color{0.588f, 0.588f, 0.588f, alpha};
        const std::string name = qm_font::with_face(qm_font::Face::Label, [&] {
            return row.caret ? caret_window(row.name, *row.caret, name_size, 220 * k)
                             : widgets::ellipsize(row.name, 220 * k, name_size);
        });
        const float name_w =
            qm_font::with_face(qm_font::Face::Label, [&] { return widgets::measure(name, name_size).width; });
        const float mid = r.y + r.h / 2;
        if (row.selection && name == row.name && row.selection->first < row.selection->second) {
            const auto width = [&](std::string_view t) {
                return qm_font::with_face(qm_font::Face::Label, [&] { return widgets::measure(t, name_size).width; });
            };
            const float sx = width(std::string_view(row.name).substr(0, row.selection->first));
            const float sw = width(
                std::string_view(row.name).substr(row.selection->first, row.selection->second - row.selection->first));
            chrome::fill({x + 157 * k - name_w / 2 + sx, mid - name_size * 0.6f, sw, name_size * 1.05f},
                         {0.2f, 0.32f, 0.62f, 0.85f});
        }
        qm_font::with_face(qm_font::Face::Label, [&] {
            widgets::shadow_text(name, name_colour, x + 157 * k - name_w / 2, mid + name_size * 0.36f, name_size);
        });
        const float small = phone ? 13 * dp : 11 * k * ts;
        // Centred at 437 and clear of the pin and delete buttons on the right.
        const float right_edge = with_buttons ? 577 - 2 * p - 10 : 577;
        const float limit = std::min(250.0f, 2 * (right_edge - 437 - 4)) * k;
        const shell::Color dc = chosen ? shell::Color{0.902f, 1, 0.863f, alpha}
                                       : shell::Color{0.902f, 0.902f, 0.51f, alpha};
        const shell::Color sc = chosen ? shell::Color{0.922f, 0.765f, 0.647f, alpha}
                                       : shell::Color{0.922f, 0.647f, 0.294f, alpha};
        const auto centred = [&](qm_font::Face face, std::string_view text, shell::Color c, float baseline) {
            qm_font::with_face(face, [&] {
                const std::string shown = widgets::ellipsize(text, limit, small);
                widgets::shadow_text(shown, c, x + 437 * k - widgets::measure(shown, small).width / 2, baseline, small);
            });
        };
        centred(qm_font::Face::Bold, row.detail, dc, r.y + r.h * 0.42f);
        centred(qm_font::Face::Regular, row.stamp, sc, r.y + r.h * 0.9f);
        if (!button_clicked && (state & widgets::CLICKED)) out.clicked = i;
    }
    // Over the rows below the buttons too.
    if (hint) widgets::tooltip({{*hint, {0.93f, 0.9f, 0.82f, 1}}});
    return out;
}

}  // namespace ui::saves
