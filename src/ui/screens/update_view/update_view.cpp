#include "ui/screens/update_view/update_view.hpp"

#include <algorithm>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "services/remote_config/config.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/scrollbar.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "services/update/restart.hpp"

namespace ui::update_view {

namespace {

constexpr shell::Color GOLD{1.0f, 0.82f, 0.42f, 1};
constexpr shell::Color PARCHMENT{0.96f, 0.91f, 0.76f, 1};

// The status as last copied: a new copy only when it changed, so a release
// with long notes is not copied every frame.
struct Shown {
    std::uint64_t generation = ~std::uint64_t(0);
    update::Status status;
};
constinit local::Local<Shown> SHOWN{[] { return Shown(); }};

const update::Status& shown_status() {
    Shown& s = SHOWN.slot();
    if (const std::uint64_t g = update::generation(); g != s.generation) {
        s.status = update::status();
        s.generation = g;
    }
    return s.status;
}

// The notes' rows with their tops, laid out again only for another status,
// panel or text size. Rows are wrapped to the whole width unless they
// overflow the panel; then to the width left beside the scrollbar.
struct RowCache {
    std::uint64_t generation = ~std::uint64_t(0);
    float width = -1, room = -1, size = -1, bar = -1;
    std::vector<Row> rows;
    std::vector<float> tops;  // of each row, from the list's top
    float total = 0;
    bool overflows = false;
};
constinit local::Local<RowCache> ROWS{[] { return RowCache(); }};

const RowCache& laid_out_rows(const std::vector<update::Note>& notes, float width, float room, float size, float bar) {
    RowCache& c = ROWS.slot();
    const std::uint64_t g = SHOWN.slot().generation;
    if (c.generation == g && c.width == width && c.room == room && c.size == size && c.bar == bar) return c;
    const float row_h = std::round(1.3f * size);
    auto place = [&](float w) {
        c.rows = note_rows(notes, w, size);
        c.tops.clear();
        float y = 0;
        for (const Row& row : c.rows) {
            if (row.gap) y += 0.5f * row_h;
            c.tops.push_back(y);
            y += row_h;
        }
        c.total = y;
    };
    place(width);
    c.overflows = c.total > room;
    if (c.overflows) place(width - bar);
    c.generation = g;
    c.width = width;
    c.room = room;
    c.size = size;
    c.bar = bar;
    return c;
}

bool capture() { return clock::SHOT.load() || (clock::fixed::FIXED.load() && !SCRIPT_CHECKS.slot()); }

// The program's own version as shown: captured runs show "0.0.0", as the
// title does, so their pictures stay the same from release to release.
std::string own_version() { return clock::is_fixed() ? "0.0.0" : update::current().text(); }

const update::Release* release_of(const update::Status& s) {
    if (const auto* a = std::get_if<update::Available>(&s)) return &a->release;
    if (const auto* a = std::get_if<update::Downloading>(&s)) return &a->release;
    if (const auto* a = std::get_if<update::Staged>(&s)) return &a->release;
    if (const auto* a = std::get_if<update::WaitingForInstall>(&s)) return &a->release;
    if (const auto* a = std::get_if<update::InstallFailed>(&s)) return &a->release;
    return nullptr;
}

// The page goes to the system only as a plain https address.
void open_page(const std::string& page) {
    if (page.empty()) return;
    if (!remote_config::good_address(page)) {
        diag::log("update: the release page " + diag::shown(page) + " is not opened (not an https address)");
        return;
    }
    mobile::open_url(page);
}

}  // namespace

void tick(update::Mode mode) {
    if (!STARTED.slot() && mode != update::Mode::Off && update::enabled() && !capture()) update::check();
    STARTED.slot() = true;
    update::poll_installer();
}

bool wanted(update::Mode mode, bool may_show) {
    if (!may_show) return false;
    const update::Status& s = shown_status();
    if (std::holds_alternative<update::Available>(s)) {
        if (mode == update::Mode::Off) return BY_HAND.slot() && !LATER.slot();
        return !LATER.slot();
    }
    if (std::holds_alternative<update::Staged>(s) || std::holds_alternative<update::WaitingForInstall>(s) ||
        std::holds_alternative<update::InstallFailed>(s))
        return ASKED.slot() && !TOLD.slot();
    return false;
}

std::string status_label() {
    const update::Status& s = shown_status();
    const update::Release* r = release_of(s);
    const std::string v = r ? r->version.text() : own_version();
    switch (s.index()) {
        case 1: return std::string(i18n::tr("Checking…"));
        case 2: return i18n::fill(i18n::tr("Up to date ({v})"), {{"v", v}});
        case 3: return std::string(i18n::tr("Could not check"));
        case 4: return i18n::fill(i18n::tr("Morvek {v} is out"), {{"v", v}});
        case 5: return i18n::fill(i18n::tr("Downloading {v}…"), {{"v", v}});
        case 6: return i18n::fill(i18n::tr("{v} starts next time"), {{"v", v}});
        case 7: return i18n::fill(i18n::tr("Morvek {v} waits for its install"), {{"v", v}});
        case 8: return std::string(i18n::tr("Could not update"));
        default: return {};
    }
}

std::string status_line() {
    std::string line = status_label();
    const update::Status& s = shown_status();
    const std::string* why = nullptr;
    if (const auto* f = std::get_if<update::CheckFailed>(&s)) why = &f->error;
    if (const auto* f = std::get_if<update::InstallFailed>(&s)) why = &f->error;
    if (why && !why->empty()) line += ": " + *why;
    return line;
}

void check_by_hand() {
    // Shots never reach the network; said, so a script's click is not lost.
    if (capture()) {
        diag::log("update: no check by hand in a scripted or snapshot run");
        return;
    }
    diag::log("update: checking by hand");
    BY_HAND.slot() = true;
    LATER.slot() = false;
    update::check();
}

bool installed_line() { return std::holds_alternative<update::Staged>(shown_status()); }

void title_line() {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), k = chrome::k();
    // The update row once there is news: its status, and a tap checks again.
    const std::string row = status_label();
    const float size = display::DP > 0 ? 13 * display::DP : 13 * k;
    // Under the server mark in the top right, clear of the install's help.
    const float tw = widgets::measure(row, size).width;
    const float x = W - 16 * k - display::SAFE.right - tw, y = 40 * k + display::SAFE.top + size;
    const shell::Rect hit{x - 4 * k, y - size - 4 * k, tw + 8 * k, size + 10 * k};
    const bool over = !row.empty() && !widgets::BLOCKED.slot() && widgets::pointer_in(hit.x, hit.y, hit.w, hit.h);
    if (!row.empty()) widgets::shadow_text(row, over ? GOLD : shell::Color{0.95f, 0.88f, 0.72f, 0.8f}, x, y, size);
    if (!row.empty() && (widgets::button_state(hit, true) & widgets::CLICKED)) {
        check_by_hand();
        frame_input::SWALLOWED.slot() = true;
    }
    const update::Status& s = shown_status();
    if (const auto* staged = std::get_if<update::Staged>(&s)) {
        const std::string line = i18n::fill(i18n::tr("Morvek {v} is installed and starts next time"),
                                            {{"v", staged->release.version.text()}});
        const float ts = 16 * k;
        // A phone's title menu has its own foot line under the chips.
        const main_menu::MenuLayout m = main_menu::upright_menu();
        const float base = m.active ? m.foot_y - 48 * k : H - 44 * k;
        widgets::shadow_text(line, GOLD, W / 2 - widgets::measure(line, ts).width / 2, base, ts);
    }
}

void stage_offer() {
    STARTED.slot() = true;
    using update::Note;
    update::Release r;
    r.version = {9, 9, 9};
    r.page = "https://github.com/" + std::string("morvek-project") + "/morvek/releases";
    r.notes = {
        {Note::Version, {9, 9, 9}, ""},
        {Note::Heading, {}, "Добавлено"},
        {Note::Bullet,
         {},
         "Обновления: Морвек сам находит новую версию на GitHub, предлагает её в окне и ставит на место старой. В "
         "настройках («Ещё…»): спрашивать, всегда или выключены."},
        {Note::Bullet, {}, "Окно обновления показывает, что изменилось."},
        {Note::Heading, {}, "Исправлено"},
        {Note::Bullet, {}, "Павший в бою отряд сохраняет свои предметы."},
    };
    update::pretend(update::Available{std::move(r)});
}

std::vector<Row> note_rows(const std::vector<update::Note>& notes, float width, float size) {
    std::vector<Row> rows;
    const std::string bullet = "•  ";
    const float indent = widgets::measure(bullet, size).width;
    for (const auto& n : notes) {
        switch (n.kind) {
            case update::Note::Version:
                rows.push_back({i18n::fill(i18n::tr("Morvek {v}"), {{"v", n.version.text()}}), GOLD, 0, !rows.empty()});
                break;
            case update::Note::Heading: rows.push_back({n.text, PARCHMENT, 0, false}); break;
            case update::Note::Bullet: {
                const auto lines = widgets::wrap(n.text, std::max(width - indent, size), size);
                for (std::size_t i = 0; i < lines.size(); ++i)
                    rows.push_back(
                        {i == 0 ? bullet + lines[i] : lines[i], {0.9f, 0.87f, 0.8f, 1}, i == 0 ? 0 : indent, false});
                break;
            }
            case update::Note::Text:
                for (const auto& l : widgets::wrap(n.text, width, size))
                    rows.push_back({l, {0.9f, 0.87f, 0.8f, 1}, 0, false});
                break;
        }
    }
    return rows;
}

shell::Rect desktop_rect(float W, float H, bool notes, float k, float ts) {
    const float t = std::max(ts, 1.0f);
    float w = (notes ? 680 * k : 600 * k) + 450 * k * (t - 1);
    if (t > 1) w = std::min(w, W - 16 * k);
    const float h = notes ? std::min(520 * k + 28 * k * (t - 1), H - 16 * k) : 190 * k + 28 * k * (t - 1);
    return {(W - w) / 2, (H - h) / 2, w, h};
}

std::optional<std::size_t> buttons(shell::Rect area, const std::vector<std::string>& labels, bool phone) {
    const float k = chrome::k(), ts = std::max(display::TEXT_SIZE, 1.0f);
    const float n = float(labels.size()), gap = phone ? 10 * k : 12 * k;
    const float bw = phone ? std::min(150 * k * ts, (area.w - 48 * k - gap * (n - 1)) / n) : 150 * k * ts;
    const float bh = phone ? 40 * k * ts : 28 * k * ts;
    std::optional<std::size_t> hit;
    float x = area.x + area.w - 24 * k - bw * n - gap * (n - 1);
    const float y = area.y + area.h - 16 * k - bh;
    for (std::size_t i = 0; i < labels.size(); ++i, x += bw + gap)
        if (widgets::button_sounding(labels[i], true, 0, 0, {x, y, bw, bh}) && !hit) hit = i;
    return hit;
}

bool frame(bool restart_possible) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h);
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.35f});
    const update::Status& s = shown_status();
    const update::Release* r = release_of(s);
    if (!r || std::holds_alternative<update::Downloading>(s)) return false;
    std::string title, message;
    std::vector<std::string> labels;
    const std::string v = r->version.text();
    const bool available = std::holds_alternative<update::Available>(s);
    if (available) {
        title = i18n::tr("A new version of Morvek");
        message = i18n::fill(i18n::tr("Morvek {new} is out (you have {old}). Its page has the file. What changed:"),
                             {{"new", v}, {"old", own_version()}});
        labels = {std::string(i18n::tr("Open the release page")), std::string(i18n::tr("Later"))};
    } else if (std::holds_alternative<update::Staged>(s)) {
        title = i18n::tr("Update installed");
        message =
            i18n::fill(i18n::tr("Morvek {v} is installed. It starts the next time you open the game."), {{"v", v}});
        if (restart_possible) labels.push_back(std::string(i18n::tr("Restart now")));
        labels.push_back(std::string(i18n::tr("OK")));
    } else if (std::holds_alternative<update::WaitingForInstall>(s)) {
        title = i18n::tr("Confirm the update");
        message = i18n::fill(i18n::tr("Morvek {v} waits for you to confirm its install on the screen."), {{"v", v}});
        labels = {std::string(i18n::tr("OK"))};
    } else {
        title = i18n::tr("Update failed");
        message = i18n::fill(i18n::tr("Morvek {v} could not be installed: {why}"),
                             {{"v", v}, {"why", std::get<update::InstallFailed>(s).error}});
        labels = {std::string(i18n::tr("Open the release page")), std::string(i18n::tr("OK"))};
    }
    const bool notes = available && !r->notes.empty();
    const bool phone = display::DP > 0;
    const float old_k = display::WINDOW_K;
    if (phone) display::WINDOW_K = display::DP;
    const float k = chrome::k(), ts = std::max(display::TEXT_SIZE, 1.0f);
    const float msize = phone ? 15 * k : 14 * k, step = phone ? 21 * k : 20 * k;
    const std::size_t most = phone ? 8 : 5;
    shell::Rect box = desktop_rect(W, H, notes, k, ts);
    if (phone) {
        const float m = 6 * display::DP;
        const shell::Rect room{display::SAFE.left + m, display::SAFE.top + m,
                               W - display::SAFE.left - display::SAFE.right - 2 * m,
                               H - display::SAFE.top - display::SAFE.bottom - chrome::bar_height() - 2 * m};
        const float w = std::min(notes ? 680 * k : 600 * k, room.w);
        float h = std::min(520 * k, room.h);
        if (!notes) {
            const auto lines = widgets::wrap(message, w - 80 * k, msize);
            const float n = float(std::min(lines.size(), most));
            h = std::min(190 * k + 21 * k * (n - 1) + 12 * k * ts, room.h);
        }
        box = {room.x + (room.w - w) / 2, room.y + (room.h - h) / 2, w, h};
    }
    const game_look::WindowOut out = game_look::window_styled(box, title, 0, true);
    const shell::Rect c = out.content;
    auto lines = widgets::wrap(message, c.w - 48 * k, msize);
    if (lines.size() > most) lines.resize(most);
    for (std::size_t i = 0; i < lines.size(); ++i)
        widgets::shadow_text(lines[i], PARCHMENT, c.x + 24 * k, c.y + 34 * k + step * float(i), msize);

    const float bh = phone ? 40 * k * ts : 28 * k * ts;
    if (notes) {
        const float top = c.y + 34 * k + step * float(lines.size());
        const shell::Rect panel{c.x + 24 * k, top, c.w - 48 * k,
                                std::max(c.y + c.h - 16 * k - bh - 12 * k - top, 0.0f)};
        chrome::fill(panel, {0, 0, 0, 0.35f});
        chrome::silver_frame(panel, 1.5f);
        const float size = msize, pad = 10 * k, row_h = std::round(1.3f * size), bar = 16 * k;
        const float room = panel.h - 2 * pad;
        const RowCache& laid = laid_out_rows(r->notes, panel.w - 2 * pad, room, size, bar);
        const float most_scroll = std::max(laid.total - room, 0.0f);
        float& scroll = SCROLL.slot();
        const bool free = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot() && !frame_input::HELD.slot();
        if (laid.overflows) widgets::swipe_rows(panel, 3 * row_h);
        if (free && widgets::pointer_in(panel.x, panel.y, panel.w, panel.h)) scroll -= widgets::wheel() * 3 * row_h;
        if (free && widgets::key(uint16_t(shell::Key::Down))) scroll += 3 * row_h;
        if (free && widgets::key(uint16_t(shell::Key::Up))) scroll -= 3 * row_h;
        scroll = std::clamp(scroll, 0.0f, most_scroll);
        if (laid.overflows) {
            // The art bar counts whole rows; a move on it sets the offset to its row.
            const auto rows_of = [&](float px) { return std::size_t(std::ceil(px / row_h - 0.01f)); };
            std::size_t first = std::size_t(std::round(scroll / row_h));
            const std::size_t visible = std::max<std::size_t>(std::size_t(room / row_h), 1);
            if (widgets::scrollbar({panel.x + panel.w - pad / 2 - bar, panel.y + pad / 2, bar, panel.h - pad}, first,
                                   visible, std::max(rows_of(laid.total), visible + 1)))
                scroll = std::clamp(float(first) * row_h, 0.0f, most_scroll);
        }
        // Only the rows that reach into the panel are drawn, cut at its edges.
        const float list_top = panel.y + pad;
        const widgets::Clip clip({panel.x + 1, list_top, panel.w - 2, room});
        const auto from = std::upper_bound(laid.tops.begin(), laid.tops.end(), scroll - row_h);
        for (auto i = std::size_t(from - laid.tops.begin()); i < laid.rows.size(); ++i) {
            const float y = list_top + laid.tops[i] - scroll;
            if (y >= list_top + room) break;
            const Row& row = laid.rows[i];
            widgets::text(row.text, row.color, panel.x + pad + row.indent, y + 0.85f * size, size);
        }
    }

    const auto hit = buttons(box, labels, phone);
    const bool free = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    const bool dismiss = out.closed || (free && widgets::esc_pressed());
    const bool enter = free && widgets::enter_pressed();
    bool restart = false;
    if (available) {
        if (hit == 0u) open_page(r->page);
        if (hit || dismiss) LATER.slot() = true;
    } else if (std::holds_alternative<update::Staged>(s) && restart_possible) {
        if (hit == 0u) {
            update::request_restart();
            restart = true;
        } else if (hit || dismiss || enter) {
            TOLD.slot() = true;
        }
    } else if (std::holds_alternative<update::InstallFailed>(s)) {
        if (hit == 0u) open_page(r->page);
        if (hit == 1u || dismiss || enter) TOLD.slot() = true;
    } else if (hit || dismiss || enter) {
        TOLD.slot() = true;
    }
    display::WINDOW_K = old_k;
    frame_input::SWALLOWED.slot() = true;
    return restart;
}

}  // namespace ui::update_view
