// The editor's modal dialogs: new map, open, save as, confirm, map check
// and the test play's hero choice, over the dimmed and inert screen.
#include <algorithm>
#include <cmath>

#include "authoring/editor/files.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "formats/qm/install/install.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/editor/editor_screen.hpp"
#include "ui/screens/editor/look.hpp"
#include "ui/screens/editor/terrain_names.hpp"
#include "ui/screens/editor/toolbar.hpp"

namespace ui::editor {

namespace {

using shell::Rect;

struct Box {
    Rect r;
    float xc = 0, wc = 0, s = 1;
    Rect primary() const {
        return {r.x + r.w - 20 - 120 * s - (120 * s + 10), r.y + r.h - 14 - 40 * s, 120 * s, 40 * s};
    }
};

Box dialog_box(float w, float h) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h);
    Box b;
    b.s = text_scale();
    b.r = {(W - w) / 2, std::max((H - h) / 2, 10.0f), w, h};
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.55f});
    chrome::fill(b.r, look::alpha(look::PANEL, 0.98f));
    chrome::outline(b.r, 2, look::ACCENT);
    b.xc = b.r.x + 20;
    b.wc = w - 40;
    return b;
}

void title(const Box& b, std::string_view text) {
    widgets::text(i18n::tr(text), look::ACCENT, b.r.x + 20, b.r.y + 32, 22);
}

void fitted_label(std::string_view text, float x, float y, float w) {
    widgets::text_fit(i18n::tr(text), look::TEXT, x, y, w, 17);
}

// Wheel scrolling of a list by two rows.
void wheel_rows(Rect area, size_t& scroll) {
    if (display::DP > 0) widgets::note_finger_target(area);
    if (!widgets::pointer_in(area.x, area.y, area.w, area.h) || frame_input::HELD.slot()) return;
    const float w = frame_input::mouse_wheel().y;
    if (w > 0) scroll = scroll > 2 ? scroll - 2 : 0;
    else if (w < 0) scroll += 2;
}

float screen_w() { return float(widgets::screen_size().w); }
float screen_h() { return float(widgets::screen_size().h); }

}  // namespace

bool foot_button(Rect dialog, std::string_view label) {
    const float s = text_scale();
    return widgets::button(label, true,
                           {dialog.x + dialog.w - 20 - 120 * s, dialog.y + dialog.h - 14 - 40 * s, 120 * s, 40 * s});
}

EditorAction EditorScreen::modal_frame(qm_art::QmArt* art) {
    if (!modal) return action::Stay{};
    Modal m = std::move(*modal);
    modal.reset();
    if (std::holds_alternative<modal::Settings>(m) || std::holds_alternative<modal::Events>(m)) {
        const bool stays = std::holds_alternative<modal::Events>(m) ? events_window() : settings_window();
        if (stays && !modal) modal = std::move(m);
        return action::Stay{};
    }
    // Escape belongs to a focused field or an open list first.
    const bool focused = widgets::FOCUS.with_borrow([](const auto& fo) { return fo.has_value(); });
    const bool esc = widgets::esc_pressed() && !focused && !widgets::popup_open();
    const float s = text_scale();
    bool close = esc;
    EditorAction out = action::Stay{};
    const auto cancel = [&](const Box& b) { close = foot_button(b.r, i18n::tr("Cancel")) || close; };
    if (auto* d = std::get_if<modal::NewMap>(&m)) {
        const Box b = dialog_box(560, 330 + 68 * (s - 1));
        title(b, "New map");
        const float y1 = b.r.y + 52;
        fitted_label("Size", b.xc, y1 + 18, 86);
        static constexpr uint32_t PRESETS[] = {50, 100, 200};
        for (uint32_t i = 0; i < 4; ++i) {
            const std::string l = i < 3 ? std::to_string(PRESETS[i]) + " x " + std::to_string(PRESETS[i])
                                        : std::string(i18n::tr("Custom"));
            if (widgets::toggle_button(l, d->preset == i, {b.xc + 90 + 94 * float(i), y1, 88, 28 * s})) {
                d->preset = i;
                if (i < 3) d->width = d->height = PRESETS[i];
            }
        }
        const float y2 = y1 + 28 * s + 12;
        if (d->preset == 3) {
            fitted_label("Width", b.xc, y2 + 18, 86);
            if (auto v = widgets::number_field("new:w", d->width, 10, 800, b.xc + 90, y2, 150)) d->width = uint32_t(*v);
            widgets::text_fit(i18n::tr("Height"), look::TEXT, b.xc + 250, y2 + 18, 76, 17);
            if (auto v = widgets::number_field("new:h", d->height, 10, 800, b.xc + 330, y2, 150))
                d->height = uint32_t(*v);
        }
        fitted_label("Ground", b.xc, y2 + 58, 86);
        widgets::Items grounds;
        for (uint8_t c = 0; c < 16; ++c) grounds.emplace_back(c, std::string(terrain_name(c)));
        if (auto g = widgets::dropdown("new:fill", d->ground, grounds, b.xc + 90, y2 + 40, 240))
            d->ground = uint8_t(*g);
        if (widgets::button(i18n::tr("Create"), true, b.primary())) {
            const then::NewMap t{d->width, d->height, d->ground};
            return guarded(t);
        }
        cancel(b);
    } else if (auto* d = std::get_if<modal::Open>(&m)) {
        const Box b = dialog_box(std::min(screen_w() - 40, 720.0f), std::max(screen_h() - 100, 300.0f));
        title(b, "Open a map");
        std::vector<std::pair<std::string, std::filesystem::path>> entries;
        if (art)
            if (const auto* inst = art->install())
                for (const auto& mp : inst->maps)
                    entries.emplace_back(i18n::fill(i18n::tr("Game: {name}"), {{"name", mp.name}}), mp.path);
        if (user_maps)
            for (const auto& mp : ::editor::files::list_dir(*user_maps))
                entries.emplace_back(i18n::fill(i18n::tr("Yours: {name}"), {{"name", mp.name}}), mp.path);
        const Rect area{b.xc, b.r.y + 48, b.wc, b.r.h - 190};
        const float step = 24 * s + 2;
        wheel_rows(area, d->scroll);
        const size_t nv = size_t(std::max(std::floor(area.h / step), 0.0f));
        d->scroll = std::min(d->scroll, entries.size() > nv ? entries.size() - nv : 0);
        std::optional<std::string> chosen;
        if (entries.empty()) {
            const auto lines = widgets::wrap(
                i18n::tr("No maps found. Set MORVEK_QM_DIR for the game's maps, or type a path below."), b.wc, 16);
            for (size_t i = 0; i < lines.size(); ++i)
                widgets::text(lines[i], look::OUTLINE, b.xc, b.r.y + 68 + 20 * float(i), 16);
        }
        for (size_t r = 0; r < nv && d->scroll + r < entries.size(); ++r) {
            const auto& [label, path] = entries[d->scroll + r];
            if (widgets::small_button(label, true, {b.xc, b.r.y + 48 + step * float(r), b.wc, 24 * s}))
                chosen = path.string();
        }
        const float y3 = b.r.y + b.r.h - 110;
        fitted_label("Or a file:", b.xc, y3 + 18, 86);
        (void)widgets::text_field_sized("open:path", d->path, false, {b.xc + 90, y3, b.wc - 130, 26}, 17);
        const std::string typed(platform::trim(d->path));
        if (widgets::button(i18n::tr("Open file"), !typed.empty(), b.primary())) chosen = typed;
        if (chosen) {
            widgets::clear_focus();
            return guarded(then::Open{*chosen});
        }
        cancel(b);
    } else if (auto* d = std::get_if<modal::SaveAs>(&m)) {
        const Box b = dialog_box(620, 260 + 40 * (s - 1));
        title(b, "Save as");
        const std::string folder = user_maps ? user_maps->string() : std::string(i18n::tr("(no data folder)"));
        widgets::text_fit(i18n::fill(i18n::tr("Into your maps folder: {folder}"), {{"folder", folder}}), look::OUTLINE,
                          b.xc, b.r.y + 58, b.wc, 15);
        fitted_label("Map name:", b.xc, b.r.y + 92, 116);
        (void)widgets::text_field_sized("saveas:name", d->name, false, {b.xc + 120, b.r.y + 76, b.wc - 160, 26}, 17);
        const auto lines = widgets::wrap(
            i18n::tr("Use \"Save to game folder\" in the toolbar to put it where the game finds it."), b.wc, 15);
        for (size_t i = 0; i < lines.size(); ++i)
            widgets::text(lines[i], look::OUTLINE, b.xc, b.r.y + 132 + 18 * float(i), 15);
        const bool enter = widgets::enter_pressed() && !widgets::popup_open();
        if (widgets::button(i18n::tr("Save"), true, b.primary()) || enter) {
            widgets::clear_focus();
            save(d->name, false, {});
            return action::Stay{};
        }
        cancel(b);
    } else if (auto* d = std::get_if<modal::Confirm>(&m)) {
        const Box b = dialog_box(560, 200 + 40 * (s - 1));
        title(b, "Please confirm");
        const auto lines = widgets::wrap(d->message, b.wc, 18);
        for (size_t i = 0; i < std::min<size_t>(lines.size(), 4); ++i)
            widgets::text(lines[i], look::TEXT, b.xc, b.r.y + 64 + 22 * float(i), 18);
        if (widgets::button(i18n::tr("Yes"), true, b.primary())) {
            const Then t = d->then;
            return run(t);
        }
        cancel(b);
        if (close) {
            status = std::string(i18n::tr("Cancelled."));
            return action::Stay{};
        }
    } else if (auto* d = std::get_if<modal::Check>(&m)) {
        const Box b = dialog_box(std::min(screen_w() - 40, 720.0f), std::max(screen_h() - 100, 300.0f));
        title(b, "Map check");
        const size_t errors = size_t(std::count_if(issues.begin(), issues.end(), [](const auto& i) {
            return i.severity == ::editor::validate::Severity::Error;
        }));
        const std::string summary =
            issues.empty()
                ? std::string(i18n::tr("No problems found."))
                : i18n::fill(i18n::tr("Errors: {errors}, warnings: {warnings}. Errors block saving. Click one "
                                      "to go there."),
                             {{"errors", errors}, {"warnings", issues.size() - errors}});
        widgets::text_fit(summary, errors ? shell::Color{0.9f, 0.16f, 0.22f, 1} : look::TEXT, b.xc, b.r.y + 58, b.wc,
                          16);
        const Rect area{b.xc, b.r.y + 72, b.wc, b.r.h - 90 - 40 * (s - 1)};
        wheel_rows(area, d->scroll);
        const size_t nv = size_t(std::max(std::floor(area.h / 24), 0.0f));
        d->scroll = std::min(d->scroll, issues.size() > nv ? issues.size() - nv : 0);
        std::optional<::editor::validate::Place> picked;
        for (size_t r = 0; r < nv && d->scroll + r < issues.size(); ++r) {
            const auto& issue = issues[d->scroll + r];
            const float yr = b.r.y + 72 + 24 * float(r);
            if (display::DP > 0) widgets::note_finger_target({b.xc, yr, b.wc, 22});
            const Rect row{b.xc, yr, b.wc, 22};
            const uint32_t st = widgets::button_state_in(row, row, true);
            if (st & widgets::HOVERED) chrome::fill(row, look::HIGHLIGHT);
            const bool error = issue.severity == ::editor::validate::Severity::Error;
            widgets::text(widgets::cut_to_width(issue.display(), b.wc - 10, 15),
                          error ? shell::Color{1.0f, 0.5f, 0.45f, 1} : look::TEXT, b.xc + 4, yr + 16, 15);
            if (st & widgets::CLICKED) picked = issue.place;
        }
        close = foot_button(b.r, i18n::tr("Close")) || close;
        if (picked && !close) {
            modal = std::move(m);
            go_to(*picked);
            return action::Stay{};
        }
    } else if (std::holds_alternative<modal::ChooseHero>(m)) {
        const Box b = dialog_box(560, 230 + 84 * (s - 1));
        title(b, "Test play: choose the hero");
        widgets::text_fit(install_names ? i18n::tr("With your install's units and rules.")
                                        : i18n::tr("Without an install: the built-in demo's units."),
                          look::OUTLINE, b.xc, b.r.y + 60, b.wc, 16);
        widgets::text_fit(i18n::tr("Esc > Main menu in the game comes back here."), look::OUTLINE, b.xc, b.r.y + 80,
                          b.wc, 16);
        static constexpr const char* HEROES[] = {"Knight", "Archmage", "Ranger"};
        for (uint8_t i = 0; i < 3; ++i)
            if (widgets::button(i18n::tr(HEROES[i]), true, {b.xc + 170 * float(i), b.r.y + 102, 160, 44 * s}))
                return start_test_play(i);
        cancel(b);
    }
    if (!close && !modal) modal = std::move(m);
    return out;
}

}  // namespace ui::editor
