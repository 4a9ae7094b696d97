#include "ui/screens/not_found/not_found.hpp"

#include <algorithm>
#include <cmath>

#include "services/gdrive/archive.hpp"
#include "services/mirror/identity.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/local/local.hpp"
#include "formats/qm/install/problem.hpp"
#include "formats/qm/install/advice.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/mobile/archives.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/marble.hpp"

namespace ui::not_found {

namespace {

constexpr shell::Color LIGHT{0.93f, 0.9f, 0.82f, 1}, GREY{0.65f, 0.62f, 0.55f, 1};
constexpr shell::Color LABEL{1, 0.98f, 0.94f, 1}, LABEL_OFF{0.6f, 0.6f, 0.58f, 1};
constexpr size_t SHOWN_MISSING = 5;

inline constinit local::Local<float> TEXT_SCROLL{[] { return 0.0f; }};
inline constinit local::Local<hub_view::DragState> TEXT_DRAG{[] { return hub_view::DragState{}; }};
// What the end of the text last told: archives found and the unpacking's state.
inline constinit local::Local<std::pair<size_t, size_t>> NEWS{[] { return std::pair<size_t, size_t>(0, 0); }};

bool missing_files() {
    const auto p = qm::install::problem();
    return p && p->kind == qm::install::Problem::Kind::MissingFiles;
}

std::string joined(const std::vector<std::string>& names, size_t most) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < most; ++i) out += (i ? ", " : "") + names[i];
    return out;
}

// The title stands upright, its ovals over a row of tiles, wherever the
// density is set and the window is taller than wide: on a phone and on a
// desktop's tall window alike. The block then stands above the ovals.
bool upright(float w, float h) { return display::DP > 0 && h > w; }

// What the upright title keeps for itself above and below the block: the
// top inset, the title, the ovals at their closest and the finger strip.
// A phone keeps its ovals at their phone size. A tall desktop window keeps
// them at the desktop's; where that leaves less than `least`, they give way,
// down to the smallest the title draws them.
float upright_available(bool phone, float scale, float h, float dp, float least) {
    const float strip = std::max(48 * dp, 24 * scale) * std::max(display::TEXT_SIZE, 1.0f);
    const auto room = [&](float oval_scale) {
        const float oval = 112 * oval_scale * scale;
        const float fixed = 24 * scale + 120 * scale + 5 * oval + 4 * 6 * scale + 70 * scale + 12 * scale + 16 * scale +
                            strip;
        return std::max(h - display::safe_area().top - fixed, 0.0f);
    };
    if (phone) return room(1.6f);
    return std::min(std::max(room(1.0f), least), room(0.5f));
}

std::vector<std::string> wrapped(const std::vector<std::string>& paras, float width, float size) {
    std::vector<std::string> lines;
    for (const std::string& p : paras)
        for (const std::string& l : widgets::wrap(p, width, size))
            for (std::string& piece : break_wide(l, width, size)) lines.push_back(std::move(piece));
    return lines;
}

// The buttons regrouped `per` to a row, in order.
void pair_rows(std::vector<std::vector<BlockButton>>& rows, size_t per) {
    std::vector<std::vector<BlockButton>> grouped;
    for (auto& row : rows)
        for (BlockButton& bb : row) {
            if (grouped.empty() || grouped.back().size() >= per) grouped.emplace_back();
            grouped.back().push_back(std::move(bb));
        }
    rows = std::move(grouped);
}

std::string archive_page() { return gdrive::file_page(gdrive::game()); }

void run(Action a) {
    switch (a) {
        case Action::Restore: game_import::request_repair(); break;
        case Action::OpenLink: open_folder_link(); break;
        case Action::CopyLink: copy_folder_link(); break;
        case Action::Unpack: mobile::start_unpack(); break;
        case Action::Recheck: mobile::ask_recheck(); break;
        case Action::Guide: open_guide(); break;
        case Action::Chat: open_chat(); break;
    }
}

}  // namespace

// The phone form is for a phone's screen: a density is set (the desktop
// runs with one as well) and the short side is under 600 density points.
bool phone_screen(float w, float h) { return display::DP > 0 && std::min(w, h) < 600 * display::DP; }

float Block::heading_height() const { return 20 * scale + std::max(18 * scale, 1.1f * title_size); }

float Block::full_height() const {
    const float n = float(rows.size());
    const float h = heading_height() + text_height + 10 * scale + n * button_height + std::max(n - 1, 0.0f) * gap;
    return std::min(h, available_height);
}

std::vector<std::string> paragraphs(bool phone) {
    std::vector<std::string> out;
    out.push_back(
        std::string(phone ? i18n::tr("Version 1.8 with Hearthmend 1.2.")
                          : i18n::tr("Morvek plays your own copy of Quelmarch: version 1.8 with Hearthmend 1.2.")));
    const std::optional<std::string> failure = game_import::download_failure();
    const bool missing = missing_files();
    if (missing && game_import::repair_offered()) {
        if (failure) out.push_back(*failure);
    } else {
        if (failure) out.push_back(*failure);
        out.push_back(std::string(i18n::tr("Download it by hand:")));
        // A build without the project's account has no link to give, nor
        // the button that opens it.
        const std::string page = archive_page();
        if (!page.empty()) out.push_back(i18n::fill(i18n::tr("The file: {link}"), {{"link", page}}));
        // A build that names no download address cannot say where: the
        // player's own shop can.
        out.push_back(std::string(
            page.empty() ? i18n::tr("1. Download the game's archive from where you bought the game: one .zip.")
                         : i18n::tr("1. Open the link («Open the link» button) and download the file: one .zip.")));
        out.push_back(std::string(i18n::tr("2. Do not unpack it yourself: Morvek unpacks the .zip.")));
        // The phone's road goes through its Files app; a desktop's through
        // its folders, the ones the install search reads. Either way the
        // unpack button comes once the archive is found.
        out.push_back(std::string(
            phone ? i18n::tr(
                        "3. Save the .zip in the Files app: On iPhone > Morvek, and press «Unpack the game archive».")
                  : i18n::tr("3. Save the .zip in ~/Documents, press «Check again», then «Unpack the game archive».")));
        out.push_back(
            std::string(i18n::tr("4. The game is in place when the main menu opens without «Quelmarch not found».")));
        if (const auto p = qm::install::problem(); p && p->qm_dir)
            out.push_back(i18n::fill(i18n::tr("MORVEK_QM_DIR is not the game's folder ({why}): {dir}"),
                                     {{"why", std::string(i18n::tr(p->qm_dir->why))}, {"dir", p->qm_dir->value}}));
        if (!phone) out.push_back(std::string(i18n::tr(qm::install::ADVICE)));
    }
    std::vector<std::string> names;
    for (const auto& f : mobile::ARCHIVES.slot()) names.push_back(f.name);
    if (!names.empty()) out.push_back(i18n::fill(i18n::tr("Found: {names}"), {{"names", joined(names, names.size())}}));
    if (const auto* job = std::get_if<mobile::Job>(&mobile::UNPACK.slot())) {
        const uint64_t total = job->total->load(), done = job->done->load();
        const uint64_t pct = total == 0 ? 0 : done * 100 / total;
        out.push_back(i18n::fill(i18n::tr("Unpacking… {pct}%"), {{"pct", std::to_string(pct)}}));
    } else if (const auto* failed = std::get_if<mobile::Failed>(&mobile::UNPACK.slot())) {
        if (const auto* f = std::get_if<qm::unpack::UnpackError::Folder>(&failed->error.what))
            out.push_back(i18n::fill(i18n::tr("Could not unpack: no room or no access to the folder {dir}"),
                                     {{"dir", f->folder.string()}}));
        else out.push_back(i18n::fill(i18n::tr("Could not unpack: {error}"), {{"error", failed->error.text()}}));
    }
    if (missing) {
        const std::vector<std::string> files = qm::install::problem()->files;
        std::string list = joined(files, SHOWN_MISSING);
        if (files.size() > SHOWN_MISSING) list += " …";
        out.push_back(i18n::fill(i18n::tr("Missing game files: {names}"), {{"names", list}}));
    }
    return out;
}

std::vector<std::string> break_wide(std::string_view line, float width, float size) {
    std::vector<std::string> pieces;
    std::string_view rest = line;
    while (!rest.empty()) {
        if (widgets::measure(rest, size).width <= width) {
            pieces.emplace_back(rest);
            break;
        }
        // The longest prefix of whole characters that fits, at least one.
        size_t fit = 0, at = 0;
        while (at < rest.size()) {
            size_t next = at + 1;
            while (next < rest.size() && (static_cast<unsigned char>(rest[next]) & 0xC0) == 0x80) ++next;
            if (fit > 0 && widgets::measure(rest.substr(0, next), size).width > width) break;
            fit = at = next;
        }
        pieces.emplace_back(rest.substr(0, fit));
        rest.remove_prefix(fit);
    }
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

Block block(bool phone, float scale, float width, float area_bottom, float screen_h, float dp) {
    Block b;
    b.scale = scale;
    const float text = std::max(display::TEXT_SIZE, 1.0f);
    const float grow = phone ? 2.1f : 1.0f;
    b.text_size = 16 * scale * grow;
    b.line_height = 22 * scale * grow;
    b.title_size = 20 * scale * grow;
    // A tenth of the screen's height and more made buttons that pushed the
    // steps out of sight; half of that still keeps them large.
    // Held upright by the screen's shape: a sideways block is narrower than
    // the screen is high too.
    const bool held_upright = upright(float(widgets::screen_size().w), screen_h);
    // Above an upright title's ovals the buttons are a finger high, as a phone's.
    b.button_height = phone || held_upright ? 44 * dp : std::max(0.06f * screen_h, 34 * scale) * text;
    b.button_width = std::min(240 * scale * text, width);
    b.gap = phone ? 16 * dp : 12 * scale;
    b.lines = wrapped(paragraphs(phone), width, b.text_size);
    b.text_height = float(b.lines.size()) * b.line_height;
    // Off an upright title the block still keeps on the screen.
    b.available_height = area_bottom - 8 * scale;

    std::vector<BlockButton> buttons;
    if (missing_files() && game_import::repair_offered())
        buttons.push_back({std::string(i18n::tr(phone ? "Restore…" : "Restore the game files")), Action::Restore,
                           !game_import::REPAIR_FAILED.slot()});
    if (!archive_page().empty()) {
        buttons.push_back({std::string(i18n::tr("Open the link")), Action::OpenLink});
        buttons.push_back({std::string(i18n::tr("Copy the link")), Action::CopyLink});
    }
    if (mobile::unpack_offered()) buttons.push_back({std::string(i18n::tr("Unpack the game archive")), Action::Unpack});
    buttons.push_back({std::string(i18n::tr("Check again")), Action::Recheck});
    for (BlockButton& bb : buttons) b.rows.push_back({std::move(bb)});
    // A build that names no guide or chat offers neither.
    std::vector<BlockButton> pages;
    if (!links::site().empty()) pages.push_back({std::string(i18n::tr("How to install")), Action::Guide});
    if (!links::chat().empty()) pages.push_back({std::string(i18n::tr(links::CHAT_LABEL)), Action::Chat});
    if (!held_upright && !pages.empty()) {
        const float rows = float(b.rows.size()), more = float(pages.size());
        // The room is judged within the height the block may use.
        const float room = std::min(area_bottom, b.available_height + 10 * scale);
        const float left = room - (rows + more) * b.button_height - (rows + more - 1) * b.gap - 18 * scale -
                           b.text_height - 10 * scale;
        if (left >= 16 * scale) {
            for (BlockButton& bb : pages) b.rows.push_back({std::move(bb)});
        } else {
            b.rows.push_back(std::move(pages));
            // Still no room for the text: the single buttons pair up too,
            // so the steps and what was found stay in sight.
            if (width >= 300 * scale + b.gap) pair_rows(b.rows, 2);
        }
    } else if (held_upright) {
        pair_rows(b.rows, width >= 300 * dp + b.gap ? 2 : 1);
        const float n = float(b.rows.size());
        // The heading, two lines of the text and the buttons at the least.
        b.available_height = upright_available(phone, scale, screen_h, dp,
                                               b.heading_height() + 2 * b.line_height + 10 * scale +
                                                   n * b.button_height + (n - 1) * b.gap);
        if (b.heading_height() + b.text_height + 10 * scale + n * b.button_height + (n - 1) * b.gap >
            b.available_height) {
            b.lines = wrapped(paragraphs(phone), width - 28 * scale, b.text_size);
            b.text_height = float(b.lines.size()) * b.line_height;
        }
    }
    return b;
}

namespace {

// The block, its width and top, and the dark panel under it.
struct Panel {
    Block b;
    float width = 0, top = 0;
    shell::Rect fill;
};

Panel panel() {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), s = chrome::k();
    const bool phone = phone_screen(w, h);
    const bool held_upright = upright(w, h);
    float width = 0, area_end = 0;
    if (held_upright) {
        width = w - 32 * s;
        area_end = h;
    } else {
        float left = w;
        for (size_t i = 0; i < 5; ++i) left = std::min(left, main_menu::oval_rect(i).x);
        // The panel rises as high as its text needs: it keeps clear of the
        // title word centred above the ovals, too.
        const float title_w = widgets::measure(i18n::tr("Quelmarch"), 64 * s).width;
        left = std::min(left, (w - title_w) / 2 - 8 * s);
        width = std::max(left - 32 * s, 120 * s);
        area_end = h - 60 * s;
    }
    Block b = block(phone, s, width, area_end, h, display::DP);
    if (!held_upright && !phone && display::DP > 0) {
        // Where fingers touch, the buttons' finger areas end above the links'
        // below (a finger's height about each): a short window lifts the block.
        const float link = 18 * s * std::max(display::TEXT_SIZE, 1.0f);
        const float links_top = h - 22 * s - 0.35f * link - 24 * display::DP;
        const float below = area_end + std::max(24 * display::DP - b.button_height / 2, 0.0f);
        if (below > links_top) {
            area_end -= below - links_top;
            b = block(phone, s, width, area_end, h, display::DP);
        }
    }
    const float full = b.full_height();
    const float top = held_upright ? display::safe_area().top + 8 * s : area_end - full + 10 * s;
    return {std::move(b), width, top, {6 * s, top, width + 20 * s, full}};
}

}  // namespace

void draw_not_found(const std::vector<shell::Rect>* fill_parts) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h), s = chrome::k();
    const bool phone = phone_screen(w, h);
    Panel at = panel();
    Block& b = at.b;
    const float width = at.width, top = at.top, full = b.full_height();
    const float x = 16 * s;
    if (shell::Gpu* gpu = fill_parts ? sharp::gpu() : nullptr) {
        // The parts as one run of the sprite quads the whole fill is.
        std::vector<sharp::Sprite> parts;
        for (const shell::Rect& r : *fill_parts) parts.push_back({r, {0, 0, 1, 1}, PANEL_FILL});
        sharp::draw_sprites(*gpu, 0, parts);
    } else {
        chrome::fill(at.fill, PANEL_FILL);
    }
    widgets::text(i18n::tr("Quelmarch not found."), LIGHT, x, top + 10 * s + b.title_size * 0.8f, b.title_size);

    const float n = float(b.rows.size());
    const float buttons_h = n * b.button_height + std::max(n - 1, 0.0f) * b.gap;
    const float pane_top = top + b.heading_height();
    const float pane_h = std::max(top + full - buttons_h - 10 * s - pane_top, 0.0f);
    float offset = 0;
    // New archives or a new unpacking state stand at the text's end: the
    // pane turns to them.
    const std::pair<size_t, size_t> news{mobile::ARCHIVES.slot().size(), mobile::UNPACK.slot().index()};
    if (std::exchange(NEWS.slot(), news) != news) TEXT_SCROLL.slot() = b.text_height;
    if (b.text_height > pane_h) {
        // The text keeps clear of the scrollbar beside it.
        const float strip = 4 * s + (display::DP > 0 ? 24 : 12) * s;
        b.lines = wrapped(paragraphs(phone), width - strip - 4 * s, b.text_size);
        b.text_height = float(b.lines.size()) * b.line_height;
        // The pane's own scrollbar says there is more to read.
        hub_view::pane_scroll(TEXT_SCROLL.slot(), TEXT_DRAG.slot(), {x, pane_top, width, pane_h}, display::DP > 0,
                              b.text_height - pane_h, s);
        offset = TEXT_SCROLL.slot();
    } else {
        TEXT_SCROLL.slot() = 0;
    }
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const float line_top = pane_top + float(i) * b.line_height - offset;
        // Only lines wholly inside the pane.
        if (line_top < pane_top - 0.01f || line_top + b.line_height > pane_top + pane_h + 0.01f) continue;
        widgets::text(b.lines[i], GREY, x, line_top + b.line_height * 0.75f, b.text_size);
    }

    float y = top + full - buttons_h;
    const float label = std::min(b.text_size, b.button_height * 0.45f);
    for (const auto& row : b.rows) {
        const float each = std::min(b.button_width, (width - float(row.size() - 1) * b.gap) / float(row.size()));
        float bx = x;
        for (const BlockButton& bb : row) {
            const shell::Rect r{bx, y, each, b.button_height};
            // Where fingers touch, the links below keep clear of its finger area.
            if (display::DP > 0) widgets::note_finger_target(r);
            const uint32_t st = widgets::button_state(r, bb.enabled);
            // HELD_DOWN only draws the pressed look.
            widgets::marble_frame(r, bb.enabled, st & (widgets::HOVERED | widgets::HELD_DOWN), false);
            // A narrow window's buttons keep their labels inside.
            const float size = widgets::fit_size(bb.label, r.w - 8 * s, label);
            const std::string shown = widgets::ellipsize(bb.label, r.w - 8 * s, size);
            const float tw = widgets::measure(shown, size).width;
            widgets::text(shown, bb.enabled ? LABEL : LABEL_OFF, r.x + (r.w - tw) / 2, r.y + r.h / 2 + 0.36f * size,
                          size);
            if (bb.enabled && (st & widgets::CLICKED)) {
                audio::cue(0);
                run(bb.action);
            }
            bx += each + b.gap;
        }
        y += b.button_height + b.gap;
    }
}

void menu_not_found(bool shown, const std::vector<shell::Rect>* fill_parts) {
    if (!shown || game_import::automatic()) return;
    const shell::Size sc = widgets::screen_size();
    if (phone_screen(float(sc.w), float(sc.h))) {
        qm_font::with_mode(qm_font::FontMode::Modern, [] { qm_font::with_legacy_metrics([] { draw_not_found(); }); });
        return;
    }
    draw_not_found(fill_parts);
}

std::optional<shell::Rect> menu_panel(bool shown) {
    const shell::Size sc = widgets::screen_size();
    if (!shown || game_import::automatic() || phone_screen(float(sc.w), float(sc.h))) return std::nullopt;
    return panel().fill;
}

float upright_reserve(float scale) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    if (!upright(w, h)) return 0;
    const Block b = block(phone_screen(w, h), scale, w - 32 * scale, h, h, display::DP);
    return 16 * scale + 8 * scale + b.full_height();
}

namespace {

// A page the system takes is logged; one it cannot open says so on screen.
void open_page(std::string_view url) {
    diag::log("link: opening " + diag::shown(url));
    if (!mobile::open_url(url))
        display::post_notice(
            i18n::fill(i18n::tr("This page cannot be opened here: {link}"), {{"link", std::string(url)}}));
}

}  // namespace

namespace links {
std::string site() { return mirror::identity().guide_base(); }
std::string chat() { return mirror::identity().chat; }
std::string store() { return mirror::identity().store; }
}  // namespace links

void open_guide() {
    if (links::site().empty()) return;
    const std::string page = i18n::lang() == i18n::Lang::Russian ? "install.html" : "install-en.html";
    open_page(links::site() + page);
}

void open_chat() {
    if (!links::chat().empty()) open_page(links::chat());
}

void open_store() {
    if (!links::store().empty()) open_page(links::store());
}

void open_folder_link() { open_page(archive_page()); }

void copy_folder_link() {
    if (shell::Shell* sh = shell::active()) sh->set_clipboard(archive_page());
}

}  // namespace ui::not_found
