#include "ui/screens/saves/screens.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "game/rules/recording/session.hpp"
#include "game/rules/save/writer.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/cloud_view/tab.hpp"
#include "ui/screens/cloud_view/view.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/mobile/open_folder.hpp"
#include "ui/screens/saves/cloud_tab.hpp"
#include "ui/screens/saves/question_box.hpp"
#include "ui/screens/saves/quick.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::saves {

namespace {

// The Folder button: the data folder made and shown; the text to show when
// that fails, or none when the system took it.
std::optional<std::string> show_folder() {
    const std::optional<std::filesystem::path> dir = platform::app_dir();
    if (!dir) return std::string(i18n::tr("Could not open the folder."));
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) diag::log(dir->string() + ": " + ec.message());
    if (mobile::open_folder(*dir)) return std::nullopt;
    // A phone names the place in its Files app; a desktop gives the path.
    const std::string where = display::DP > 0 ? std::string(i18n::tr("On iPhone > Morvek")) : dir->string();
    return i18n::fill(i18n::tr("Could not open the folder. It is here: {path}"), {{"path", where}});
}

using rules::save::SaveKind;

constexpr uint16_t code(shell::Key k) { return static_cast<uint16_t>(k); }

// Puts BLOCKED back on every path out of a screen's frame.
struct KeepBlocked {
    bool old = widgets::BLOCKED.slot();
    ~KeepBlocked() { widgets::BLOCKED.slot() = old; }
};

// A marble button of the bottom row; true when clicked.
bool marble(const Book& b, float dx, float dw, std::string_view label, bool enabled) {
    const shell::Rect r = b.at_design(dx, b.button_y, dw, b.button_height);
    const uint32_t st = widgets::BLOCKED.slot() ? 0 : widgets::button_state(r, enabled);
    // Held down only draws the pressed look; the click acts on its release.
    widgets::marble_frame(r, enabled, st & widgets::HELD_DOWN, false);
    const float size = 14 * b.k;
    const shell::Color c = enabled ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
    const std::string text = widgets::ellipsize(label, r.w - 8 * b.k, size);
    const widgets::Measured m = widgets::measure(text, size);
    widgets::shadow_text(text, c, r.x + (r.w - m.width) / 2, r.y + r.h / 2 + 0.36f * size, size);
    return enabled && (st & widgets::CLICKED);
}

void backdrop(const std::function<void()>& under, bool title) {
    if (under && !title) under();
    else main_menu::draw_backdrop(true);
}

// Selects the save of that path as the bottom row of the first page showing it.
void select_path(LoadView& v, const std::filesystem::path& path, size_t per_page) {
    for (size_t i = 0; i < v.saves.size(); ++i)
        if (v.saves[i].path == path) {
            v.selected = i;
            v.first = i - std::min(i, per_page ? per_page - 1 : 0);
            return;
        }
}

std::string tab_label(SaveKind k) {
    return k == SaveKind::Manual ? own("LoadGame", "PrivateSave", "Private") : own("LoadGame", "AutoSave", "Autosaves");
}

void log_failure(const std::filesystem::path& path, const base::Status<platform::FileError>& r) {
    if (!r) diag::log(path.string() + ": " + r.error().text);
}

// The delete question; yes, no or none.
// A Yes and a No marble button, answered by a click or the answer keys.
std::optional<bool> yes_no(shell::Rect yes_r, shell::Rect no_r) {
    const uint32_t yes = widgets::button_state(yes_r, true), no = widgets::button_state(no_r, true);
    // Held down only draws the pressed looks; a click acts on its release.
    widgets::marble_button(yes_r, own("Buttons", "Yes", "Yes"), true, yes & widgets::HELD_DOWN);
    widgets::marble_button(no_r, own("Buttons", "No", "No"), true, no & widgets::HELD_DOWN);
    if (yes & widgets::CLICKED) return true;
    if (no & widgets::CLICKED) return false;
    return widgets::answer_key();
}

std::optional<bool> delete_question(const Book& b, std::string_view name) {
    const float k = b.k, ts = b.text_size;
    const float w = 380 * k, h = (220 + 32 * (ts - 1)) * k;
    const shell::Rect r{std::round(b.x + (b.width - w) / 2), std::round(b.y + (b.height - h) / 2), w, h};
    game_look::window_styled(r, own("MessageBox", "DeleteSave_Title", "Delete the save"), 0, false);
    const shell::Rect box{r.x + 17 * k, r.y + 43 * k, r.w - 34 * k, 110 * k};
    chrome::surface_alpha(box, 0, 1);
    chrome::text_box_sides(box);
    chrome::text_box_frame(box);
    const float size = 15 * k;
    qm_font::with_face(qm_font::Face::Label, [&] {
        std::vector<std::pair<std::string, shell::Color>> lines;
        for (auto& l : widgets::wrap(i18n::tr("Do you really want to delete the saved game"), box.w - 36 * k, size))
            lines.emplace_back(l, shell::Color{0.95f, 0.78f, 0.3f, 1});
        for (auto& l : widgets::wrap("\"" + std::string(name) + "\"?", box.w - 36 * k, size))
            lines.emplace_back(l, shell::Color{0.216f, 0.706f, 1, 1});
        float y = box.y + box.h / 2 - 17 * k * float(lines.size()) / 2 + 15 * k;
        for (const auto& [l, c] : lines) {
            widgets::shadow_centered(l, c, box.x + box.w / 2, y, size);
            y += 17 * k;
        }
    });
    chrome::silver_frame({r.x + 3 * k, r.y + 29 * k, r.w - 6 * k, 140 * k}, 2 * k);
    const float bw = 90 * ts * k, bh = 32 * ts * k;
    return yes_no({r.x + 55 * k, r.y + 179 * k, bw, bh}, {r.x + 235 * k, r.y + 179 * k, bw, bh});
}

// Whether to fetch the mod the chosen save needs; yes, no or none.
std::optional<bool> mod_question(std::string_view question) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k(), ts = std::max(display::TEXT_SIZE, 1.0f);
    const bool phone = display::DP > 0;
    const float u = phone ? display::DP : k;
    const shell::Color cream{0.96f, 0.91f, 0.76f, 1};
    return qm_font::legacy_metrics_if(phone, [&]() -> std::optional<bool> {
        const auto lines = widgets::wrap(question, 330 * k, 13 * u);
        const float W = phone ? std::min(420 * display::DP, float(sc.w) - 24 * k) : 440 * k;
        const float bw = 120 * k * ts, bh = phone ? 44 * display::DP : 28 * k * ts, gap = 16 * k;
        const float H = game_look::title_grow() +
                        std::max(60 * u + 17 * u * float(lines.size()) + bh - 28 * u, 150 * u) + 28 * k * (ts - 1);
        const shell::Rect r{std::round((float(sc.w) - W) / 2), std::round((float(sc.h) - H) / 2), W, H};
        const std::string title(i18n::tr("Download the mod"));
        const game_look::WindowOut out = phone ? game_look::window_styled(r, "", 0, false)
                                               : game_look::window_grown(r, title, 0, false);
        const shell::Rect c = out.content;
        const float mid = c.x + c.w / 2;
        if (phone) widgets::shadow_centered(title, cream, r.x + r.w / 2, (r.y + c.y) / 2 + 4.9f * u, 14 * u);
        for (size_t i = 0; i < lines.size(); ++i)
            widgets::shadow_centered(lines[i], cream, mid, c.y + 24 * u + 17 * u * float(i), 13 * u);
        const float by = c.y + c.h - 10 * u - bh;
        return yes_no({mid - gap / 2 - bw, by, bw, bh}, {mid + gap / 2, by, bw, bh});
    });
}

}  // namespace

bool load_failed_box(std::string_view title, std::string_view body, LackingBox* offer) {
    const shell::Size sc = widgets::screen_size();
    const float k = chrome::k();
    const bool phone = display::DP > 0;
    const float u = phone ? display::DP : k, s = std::max(display::TEXT_SIZE, 1.0f);
    const bool shown = offer && offer->shown;
    const shell::Color cream{0.96f, 0.91f, 0.76f, 1};
    // A phone wraps and draws with the fonts' legacy metrics.
    return qm_font::legacy_metrics_if(phone, [&] {
        const std::string_view text = shown && offer->message ? std::string_view(*offer->message) : body;
        const auto lines = widgets::wrap(text, 330 * k, 13 * u);
        const auto status = shown && offer->status ? widgets::wrap(*offer->status, 330 * k, 13 * u)
                                                   : std::vector<std::string>();
        const float W = !shown ? 380 * k : phone ? std::min(420 * u, float(sc.w) - 24 * k) : 440 * k;
        const float ok_w = 90 * k * s, offer_w = std::max(W - 60 * k - ok_w - 10 * k, 0.0f), gap = 10 * k;
        const std::vector<std::string> label =
            shown && offer->label
                ? typography::with(typography::Role::Button,
                                   [&] { return widgets::wrap(*offer->label, offer_w - 12 * k, 14 * u); })
                : std::vector<std::string>();
        float bh = phone ? 44 * u : 28 * k * s;
        if (label.size() >= 2) bh = std::max(bh, 10 * u + 1.25f * 14 * u * float(label.size()));
        const float n = float(lines.size()), m = float(status.size());
        float H = shown ? game_look::title_grow() + 26 * k + 24 * u + 17 * u * n + 10 * u +
                              (m > 0 ? 8 * u + 17 * u * m + 4 * u : 0) + bh + 8 * u
                        : game_look::title_grow() + std::max(60 * u + 17 * u * n + (phone ? 20 * u : 0), 150 * u);
        H += (s - 1) * 28 * k;
        const shell::Rect r{std::round((float(sc.w) - W) / 2), std::round((float(sc.h) - H) / 2), W, H};
        // A phone's window has no title bar: the title stands over the content.
        const game_look::WindowOut out = phone ? game_look::window_styled(r, "", 0, false)
                                               : game_look::window_grown(r, title, 0, false);
        const shell::Rect c = out.content;
        const float mid = r.x + W / 2;
        if (phone) widgets::shadow_centered(title, cream, mid, (r.y + c.y) / 2 + 4.9f * u, 14 * u);
        for (size_t i = 0; i < lines.size(); ++i)
            widgets::shadow_centered(lines[i], cream, mid, c.y + 24 * u + 17 * u * float(i), 13 * u);
        for (size_t i = 0; i < status.size(); ++i)
            widgets::shadow_centered(status[i], cream, mid, c.y + 24 * u + 17 * u * n + 4 * u + 17 * u * float(i),
                                     13 * u);
        const float by = c.y + c.h - 10 * u - bh;
        const std::string ok_label = own("Buttons", "Ok", "OK");
        const bool busy = shown && offer->busy;
        float ok_x = mid - ok_w / 2;
        if (shown) {
            const float left = mid - (offer_w + gap + ok_w) / 2;
            ok_x = left + offer_w + gap;
            offer->pressed = false;
            if (offer->label) {
                const shell::Rect o{left, by, offer_w, bh};
                const bool can = offer->allowed && !busy;
                const uint32_t st = widgets::button_state(o, can);
                // Held down only draws the pressed look; the click acts on its release.
                widgets::marble_frame(o, can, st & widgets::HELD_DOWN, false);
                const float lh = 1.25f * 14 * u, top = o.y + (o.h - lh * float(label.size())) / 2;
                const shell::Color ink = can ? shell::Color{1, 0.98f, 0.94f, 1} : shell::Color{0.6f, 0.6f, 0.58f, 1};
                typography::with(typography::Role::Button, [&] {
                    for (size_t i = 0; i < label.size(); ++i)
                        widgets::shadow_centered(label[i], ink, o.x + o.w / 2, top + lh * float(i) + 0.8f * 14 * u,
                                                 14 * u);
                });
                offer->pressed = can && (st & widgets::CLICKED);
            }
        }
        const shell::Rect ok{ok_x, by, ok_w, bh};
        const uint32_t st = widgets::button_state(ok, !busy);
        // Held down only draws the pressed look; the click acts on its release.
        widgets::marble_button(ok, ok_label, !busy, st & widgets::HELD_DOWN);
        if (busy) return false;
        const bool key = widgets::answer_key().has_value();
        return bool(st & widgets::CLICKED) || key;
    });
}

ScreenResult load_screen(const rules::playthrough::Game* game, const std::function<void()>& under, LoadView& v,
                         std::optional<std::string>& pending_load, std::optional<std::string>& load_message,
                         LackingBox* offer) {
    const bool title = !game || v.from_menu;
    backdrop(under, title);
    const KeepBlocked keep;
    const bool box = v.delete_ask || load_message || v.clear_ask || v.notice || v.cloud_notice;
    if (box) widgets::BLOCKED.slot() = true;
    const auto leave = [&]() -> ScreenResult {
        if (title) return Screen(screen::MainMenu{});
        return Screen(screen::WorldMap{});
    };
    ScreenResult next;

    Book b = Book::at(own("LoadGame", "Title", "Load a saved game"), !title, false, true);
    b.page(own("LoadGame", "GameName", "Name of the saved game"),
           own("LoadGame", "ScenarioName", "Name of the scenario"));
    fill_metas(v.saves, v.requested, v.filled, v.first, &v.selected, &v.unreadable);
    const size_t per_page = b.per_page();
    const bool cloud_exists = cloud_view::cloud_tab_shown();
    std::optional<cloud_view::CloudTab> cloud_tab;
    if (cloud_exists) {
        cloud_tab = cloud_view::cloud_tab(v.cloud_serial);
        follow_download(v, *cloud_tab, per_page);
    } else {
        v.cloud = false;
    }
    const bool on_cloud = v.cloud && cloud_tab;

    std::vector<Row> rows;
    if (on_cloud) rows = cloud_rows(*cloud_tab, v.downloading);
    const size_t count = on_cloud ? rows.size() : v.saves.size();
    const cloud_view::SaveLine* cloud_pick = on_cloud ? cloud_save_at(*cloud_tab, v.selected) : nullptr;
    const bool can_fetch = cloud_pick && !cloud_pick->too_new && !v.downloading;
    if (count == 0) {
        const float size = 16 * b.k;
        const std::string msg = on_cloud ? cloud_empty_text(*cloud_tab) : std::string(i18n::tr("No saves here yet."));
        widgets::shadow_text(msg, {0.96f, 0.91f, 0.76f, 1}, b.x + 297 * b.k - widgets::measure(msg, size).width / 2,
                             b.y + (230 + (b.list_height - 350) / 2) * b.k, size);
    }
    // Files that are not readable saves stay where they are; the book says
    // how many (the log names each and why).
    if (!on_cloud && v.unreadable > 0) {
        const float size = 13 * b.k;
        const std::string msg = i18n::fill(i18n::tr("Files that could not be read as saves: {n} (the log names them)."),
                                           {{"n", v.unreadable}});
        widgets::shadow_text(msg, {0.95f, 0.62f, 0.45f, 1}, b.x + 297 * b.k - widgets::measure(msg, size).width / 2,
                             b.y + (b.tab_line - 26) * b.k, size);
    }
    if (count == 0) {
        // Nothing to list: the line above says why.
    } else if (on_cloud) {
        const RowsOut out = b.rows(rows, v.selected, v.first, false);
        if (!widgets::BLOCKED.slot() && out.clicked) {
            if (v.armed && *out.clicked == v.selected && can_fetch) start_download(v, cloud_pick->key);
            v.selected = *out.clicked;
            v.armed = true;
        }
    } else {
        const RowsOut out = b.rows(
            count, [&](size_t i) { return row_of(v.saves[i]); }, v.selected, v.first, true);
        const bool free = !widgets::BLOCKED.slot();
        std::optional<size_t> pin = out.pin_clicked;
        if (free && !pin && widgets::key(code(shell::Key::P)) && v.selected < v.saves.size()) pin = v.selected;
        if (free && pin && *pin < v.saves.size()) {
            const std::filesystem::path path = v.saves[*pin].path;
            log_failure(path, rules::save::set_pinned(path, !v.saves[*pin].pinned));
            v.refresh();
            fill_metas(v.saves, v.requested, v.filled, 0, nullptr);
            select_path(v, path, per_page);
        } else if (free && out.clicked) {
            if (v.armed && *out.clicked == v.selected && *out.clicked < v.saves.size())
                pending_load = v.saves[*out.clicked].path.string();
            v.selected = *out.clicked;
            v.armed = true;
        } else if (free && out.delete_clicked && *out.delete_clicked < v.saves.size()) {
            const auto& s = v.saves[*out.delete_clicked];
            v.delete_ask = {s.path, s.meta ? row_of(s).name : s.path.stem().string()};
        }
    }

    // Tabs, the current one drawn last on top.
    const float ts = b.text_size;
    // The Cloud tab has no save kind.
    const std::pair<std::optional<SaveKind>, float> tabs[] = {
        {SaveKind::Manual, 11.1176f}, {SaveKind::Auto, 166.8529f}, {std::nullopt, 322.58f}};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [kind, tx] : tabs) {
            if (!kind && !cloud_exists) continue;
            const bool current = kind ? !on_cloud && *kind == v.tab : on_cloud;
            if (current != (pass == 1)) continue;
            const float top = b.tab_line - 18;
            const shell::Rect hit = b.at_design(tx, top, 154.6875f, std::min(b.button_y - top, 42.1875f));
            const uint32_t st = current || widgets::BLOCKED.slot() ? 0 : widgets::button_state(hit, true);
            // Held down only draws the tab smaller; the click acts on its release.
            const float f = current ? 1.0f : (st & widgets::HELD_DOWN ? 0.9f : 0.8f);
            const shell::Rect drawn{hit.x, hit.y, 154.6875f * f * b.k, 42.1875f * f * b.k};
            const std::string_view picture = kind == SaveKind::Manual ? "load-button-1" : "load-button-2";
            if (const auto t = chrome::win_fx(picture, current ? 0 : 3)) {
                sharp::draw(t->id, drawn.x, drawn.y, {1, 1, 1, 1}, sharp::DrawParams::sized(drawn.w, drawn.h));
            } else {
                // Without the install's tab the surface stands in, outlined
                // so that the tabs still read apart.
                chrome::surface_alpha(drawn, 0, 1);
                chrome::outline(drawn, 1.5f * b.k,
                                current ? shell::Color{0.95f, 0.82f, 0.5f, 1} : shell::Color{0.6f, 0.5f, 0.32f, 1});
            }
            const std::string label = kind ? tab_label(*kind) : std::string(i18n::tr("Cloud"));
            qm_font::with_face(qm_font::Face::Label, [&] {
                // The label keeps inside its tab at every text size: at most
                // half its height, fitted to its width, centred on its middle.
                const float size = widgets::fit_size(label, std::max(0.8f * drawn.w - 8 * b.k, 1.0f),
                                                     std::min(15 * b.k * ts, 0.5f * drawn.h));
                widgets::shadow_centered(label, {1, 1, 1, 1}, drawn.x + drawn.w * 0.4f,
                                         drawn.y + drawn.h / 2 + 0.36f * size, size);
            });
            if (st & widgets::CLICKED) {
                audio::cue(4);
                if (!kind) {
                    open_cloud_tab(v);
                    continue;
                }
                v.cloud = false;
                v.tab = *kind;
                LAST_TAB.slot() = *kind;
                v.refresh();
                v.selected = v.first = 0;
            }
        }

    // The bottom row: on the desktop at the Part's places, on a phone sharing
    // the book's width out left to right.
    const bool unpinned = std::any_of(v.saves.begin(), v.saves.end(), [](const auto& s) { return !s.pinned; });
    const std::optional<std::filesystem::path> record = record_of(v);
    const BottomRow places = bottom_row(b, record.has_value());
    const BottomRow::Place &clear = places.clear, &folder = places.folder, &rec = places.record, &load = places.load,
                           &cancel = places.cancel;
    if (marble(b, clear.x, clear.w, i18n::tr("Clear all"), unpinned && !on_cloud)) v.clear_ask = true;
    if (marble(b, folder.x, folder.w, i18n::tr("Folder"), true)) v.notice = show_folder();
    if (record && marble(b, rec.x, rec.w, i18n::tr("Record"), true)) {
        // The viewer returns to this screen as it is; the screen goes on anew.
        const Screen back(screen::Load{uint8_t(v.from_menu ? 1 : 0), std::make_shared<LoadView>(v)});
        v = LoadView::make(v.from_menu);
        // Without a game in play the record plays with the built-in content.
        auto content = game ? game->content
                            : std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        auto opened = watch::open_file(*record, std::move(content), back);
        if (opened) next = std::move(*opened);
        else load_message = opened.error();
    }
    const bool can_load = on_cloud ? can_fetch : v.selected < v.saves.size();
    if (marble(b, load.x, load.w, own("LoadGame", "Load", "Load"), can_load) ||
        (can_load && !widgets::BLOCKED.slot() && widgets::enter_pressed())) {
        if (on_cloud) start_download(v, cloud_pick->key);
        else pending_load = v.saves[v.selected].path.string();
    }
    if (marble(b, cancel.x, cancel.w, own("Buttons", "Cancel", "Cancel"), true) || (b.closed && !box)) next = leave();

    widgets::BLOCKED.slot() = keep.old;
    if (box) chrome::fill({b.x, b.y, b.width, b.height}, {0, 0, 0, 0.35f});

    if (load_message && offer && offer->question) {
        if (const std::optional<bool> a = mod_question(*offer->question)) offer->answer = *a;
    } else if (load_message) {
        if (load_failed_box(own("LoadGame", "Title", "Load a saved game"), *load_message, offer)) load_message.reset();
    } else if (v.cloud_notice) {
        if (load_failed_box(i18n::tr("Cloud"), *v.cloud_notice)) v.cloud_notice.reset();
    } else if (v.notice) {
        if (load_failed_box(i18n::tr("Folder"), *v.notice)) v.notice.reset();
    } else if (v.delete_ask) {
        if (const std::optional<bool> a = delete_question(b, v.delete_ask->second)) {
            if (*a) {
                log_failure(v.delete_ask->first, rules::save::delete_save(v.delete_ask->first));
                const size_t old = v.selected;
                v.refresh();
                v.selected = v.saves.empty() ? 0 : std::min(old, v.saves.size() - 1);
            }
            v.delete_ask.reset();
        }
    } else if (v.clear_ask) {
        const std::string text = "^" +
                                 i18n::fill(i18n::tr("Delete every save of the \"{tab}\" tab? The pinned ones stay."),
                                            {{"tab", tab_label(v.tab)}});
        const uint8_t a = question_box(own("MessageBox", "DeleteSave_Title", "Delete the save"), text, 1);
        if (a == 1) {
            for (const auto& s : v.saves)
                if (!s.pinned) log_failure(s.path, rules::save::delete_save(s.path));
            v.refresh();
            v.selected = v.first = 0;
        }
        if (a != 2) v.clear_ask = false;
    } else if (widgets::esc_pressed()) {
        next = leave();
    }
    return next;
}

BottomRow bottom_row(const Book& b, bool record) {
    using Place = BottomRow::Place;
    const float ts = b.text_size;
    BottomRow r{{17, 140 * ts}, {}, {573 - 306 * ts, 95 * ts}, {580 - 211 * ts, 116 * ts}, {587 - 95 * ts, 95 * ts}};
    std::vector<Place*> row{&r.clear, &r.folder};
    if (record) row.push_back(&r.record);
    row.push_back(&r.load);
    row.push_back(&r.cancel);
    const auto share_out = [&](float gap, float width, const std::vector<float>& shares) {
        float x = 17;
        for (size_t i = 0; i < row.size(); ++i) {
            *row[i] = {x, shares[i] * width};
            x += shares[i] * width + gap;
        }
    };
    if (b.layout != 2) {
        const float u = 6 * b.phone_unit();
        share_out(u, 560 - float(row.size() - 1) * u,
                  record ? std::vector<float>{0.25f, 0.15f, 0.19f, 0.24f, 0.17f}
                         : std::vector<float>{0.34f, 0.20f, 0.26f, 0.20f});
    } else {
        const float span_left = r.clear.x + r.clear.w + 7, span_right = (record ? r.record.x : r.load.x) - 7;
        if (span_right - span_left >= 95) {
            r.folder.w = std::min(95 * ts, span_right - span_left);
            r.folder.x = span_left + (span_right - span_left - r.folder.w) / 2;
        } else {
            // Larger text leaves Folder no room (and Clear all runs into
            // Record): the row shares the window's width out in the
            // buttons' own proportions, 7 apart, as wide as text size 1 at least.
            std::vector<float> base{140, 95};
            if (record) base.push_back(95);
            base.push_back(116);
            base.push_back(95);
            float sum = 0;
            for (const float w : base) sum += w;
            const float width = 570 - 7 * float(base.size() - 1);
            for (float& w : base) w /= sum;
            share_out(7, width, base);
        }
    }
    if (!record) r.record = {};
    return r;
}

std::optional<std::filesystem::path> record_of(const LoadView& v) {
    if (v.cloud || v.selected >= v.saves.size()) return std::nullopt;
    const rules::save::ListedSave& s = v.saves[v.selected];
    if (!s.meta || !s.meta->replay || !rules::recording::file::replay_name_ok(s.meta->replay->file))
        return std::nullopt;
    const std::filesystem::path folder = s.path.parent_path();
    if (folder.empty() || !folder.has_parent_path() || folder.parent_path() == folder) return std::nullopt;
    const std::filesystem::path file = rules::recording::session::replays_dir(folder.parent_path()) /
                                       s.meta->replay->file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

size_t typed_row(const std::vector<rules::save::ListedSave>& saves, std::string_view typed) {
    const std::string_view name = search::unicode::trim(typed);
    if (name.empty()) return 0;
    for (size_t i = 0; i < saves.size(); ++i)
        if (saves[i].meta && saves[i].meta->name == name) return i + 1;
    return 0;
}

ScreenResult save_screen(const rules::playthrough::Game& game, const std::function<void()>& under, SaveView& v,
                         bool quick_allowed, std::optional<std::string>& notice) {
    backdrop(under, false);
    const KeepBlocked keep;
    const auto leave = [&]() -> ScreenResult {
        if (v.from_menu) return Screen(screen::MainMenu{});
        return Screen(screen::WorldMap{});
    };
    ScreenResult next;
    Book b = Book::at(own("SaveGame", "Title", "Save the game"), true, true, false);
    b.page(own("SaveGame", "GameName", "Name of the saved game"),
           own("SaveGame", "ScenarioName", "Name of the scenario"));
    const bool free = !widgets::BLOCKED.slot();
    bool enter = false;
    if (free) {
        widgets::EditOptions options;
        options.accept = [](char32_t) { return true; };
        options.max_chars = NAME_CHARS;
        options.multiline = false;
        enter = widgets::edit_keys(v.name, v.edit, widgets::typed_chars(), options).enter;
    }
    fill_metas(v.saves, v.requested, v.filled, v.first ? v.first - 1 : 0, nullptr);
    const size_t selected = typed_row(v.saves, v.name);

    const Row fresh = new_save_row(v, game.world.name);
    const bool first_is_new = v.first == 0;
    const RowsOut out = b.rows(
        v.saves.size() + 1, [&](size_t i) { return i == 0 ? fresh : row_of(v.saves[i - 1]); }, selected, v.first,
        false);
    if (free && out.clicked) {
        if (*out.clicked == 0) v.name.clear();
        else if (const auto& m = v.saves[*out.clicked - 1].meta) v.name = m->name;
        v.edit.caret = v.edit.anchor = size_t(-1);
    }
    // A phone's keyboard comes and goes with the taps, upright or held
    // sideways (the desktop book then, but still no keys of its own); while
    // it is up, Enter only puts it away.
    const bool phone = b.layout != 2;
    const bool on_screen_keys = display::DP > 0 && widgets::screen_keyboard();
    bool save_key = enter;
    // The new save's row, taller for a finger; a tap on it is a press and
    // release that stays put (a swipe of the list raises nothing).
    const shell::Rect row = b.row_rect(0);
    const float h = std::max(row.h, 48 * b.dp);
    const widgets::PressFrame tap =
        widgets::follow_press(v.row_press, {b.x + 17 * b.k, row.y + row.h - h, 560 * b.k, h}, 8 * b.dp);
    if (phone || on_screen_keys) {
        if (free && out.clicked) v.keyboard = *out.clicked == 0;
        else if (free && first_is_new && tap.tap) v.keyboard = true;
        else if (display::KEYBOARD_CLOSED) v.keyboard = false;
        if (enter && v.keyboard) {
            v.keyboard = false;
            save_key = false;
        }
        if (free && v.keyboard)
            widgets::ask_keyboard(v.name, widgets::field_id("save:name"),
                                  std::min(v.edit.caret, text_edit::char_count(v.name)));
    } else {
        v.keyboard = true;
    }

    const std::optional<std::filesystem::path> games = rules::save::games_dir();
    std::string status = games ? v.status.value_or("")
                               : std::string(i18n::tr("No data folder for saves: set MORVEK_SAVE_DIR."));
    if (!status.empty())
        widgets::text_exact(widgets::ellipsize(status, 330 * b.k, 13 * b.k), {0.9f, 0.16f, 0.22f, 1}, b.x + 22 * b.k,
                            b.y + (b.tab_line + 9) * b.k + 13 * b.k, 13 * b.k);

    const float ts = b.text_size;
    const std::string trimmed(search::unicode::trim(v.name));
    const bool can_save = games && !trimmed.empty();
    // The phone's row shares the book's width out; the desktop's stands at
    // the right, Quick save on a row of its own when the text is larger.
    float save_x = 587 - 95 * ts - 7 - 116 * ts, save_w = 116 * ts, cancel_x = 587 - 95 * ts, cancel_w = 95 * ts;
    Book quick_row = b;
    float quick_x = save_x - 8 - 220 * ts, quick_w = 220 * ts;
    if (phone) {
        const float u = 6 * b.phone_unit(), W = 560 - 2 * u;
        quick_x = 17, quick_w = 0.42f * W;
        save_x = quick_x + quick_w + u, save_w = 0.29f * W;
        cancel_x = save_x + save_w + u, cancel_w = 0.29f * W;
    } else if (ts > 1) {
        quick_x = 17, quick_row.button_y = 443 + 28 * ts + 6;
    }
    if (marble(quick_row, quick_x, quick_w, i18n::tr("Quick save"), quick_allowed)) {
        notice = quick_save_message(game);
        next = Screen(screen::WorldMap{});
    }
    const bool save_clicked = marble(b, save_x, save_w, own("SaveGame", "Save", "Save"), can_save);
    if (!next && can_save && (save_clicked || save_key)) {
        auto written = rules::save::write(*games, trimmed, false, game);
        if (written) {
            notice = i18n::fill(i18n::tr("Saved: {name}"), {{"name", trimmed}});
            next = Screen(screen::WorldMap{});
        } else {
            v.status = i18n::fill(i18n::tr("Not saved: {e}."), {{"e", written.error().text()}});
        }
    }
    if (marble(b, cancel_x, cancel_w, own("Buttons", "Cancel", "Cancel"), true) || b.closed ||
        (free && !frame_input::SWALLOWED.slot() && widgets::esc_pressed()))
        if (!next) next = leave();
    return next;
}

Row new_save_row(const SaveView& v, std::string_view title) {
    Row r;
    if (v.name.empty()) {
        r.name = own("Buttons", "NewSave", "(save anew)");
        r.grey = true;
    } else {
        const size_t n = text_edit::char_count(v.name);
        const size_t caret = std::min(v.edit.caret, n), anchor = std::min(v.edit.anchor, n);
        r.caret = caret;
        if (caret == anchor) {
            const bool on = int64_t(std::floor(2 * clock::now())) % 2 == 0;
            r.name = v.name;
            r.name.insert(text_edit::byte_of(v.name, caret), on ? "|" : " ");
        } else {
            r.name = v.name;
            text_edit::TextEdit e{caret, anchor};
            r.selection = e.selected_bytes(v.name);
        }
    }
    r.detail = std::string(title);
    r.stamp = time_line(now_seconds());
    return r;
}

}  // namespace ui::saves
