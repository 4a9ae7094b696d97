// The tutorial offer: the tutorial's picture and the welcome text, Yes to
// play the tutorial, No to the scenario picker.
#include <algorithm>
#include <cmath>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/new_game/tutorial_text.hpp"
#include "ui/screens/new_game/win.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/text_lines.hpp"

namespace ui::new_game {

namespace {

void paper_box(shell::Rect r) {
    chrome::surface_alpha(r, 3, 1);
    chrome::text_box_sides(r);
    chrome::text_box_frame(r);
}

}  // namespace

std::string welcome_text() {
    return std::string(i18n::tr(
        "Welcome to the world of \"Quelmarch\"!\n\nThe tutorial scenario shows you the game's interface and how "
        "to play it with each of the heroes.\n\n\n\nPress \"No\" to open the list of all scenarios and "
        "campaigns.\n\nPress \"Yes\" to start the tutorial and choose your hero."));
}

std::optional<std::string> tutorial_picture_name(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
    for (const char* ext : {".lit", ".LIT"})
        if (name.size() > 4 && name.ends_with(ext)) name.resize(name.size() - 4);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

std::string markup_breaks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "#\\";
        else if (c != '\r') out += c;
    }
    return out;
}

ScreenResult tutorial_offer(const std::vector<ScenarioEntry>&) {
    const std::optional<size_t> index = TUTORIAL.slot();
    if (!index) return Screen(screen::ScenarioSelect{});
    main_menu::draw_backdrop(false);
    // A phone placement's scale holds for the window's texts and buttons
    // until the frame's work is done.
    const ScaleGuard guard;
    if (const Win placed = Win::place(false, false); placed.phone) display::WINDOW_K = placed.k;
    const Win w = Win::open(install_or("Tutorial", "Title", "Tutorial scenario"), false, false);
    const float k = w.k, x0 = w.rect.x, y0 = w.rect.y;
    const shell::Rect pic{x0 + 18 * k, y0 + 44 * k, 152 * k, 386 * k};
    std::optional<chrome::Texture> picture;
    if (auto path = game_texts::ui_text("Tutorial", "Picture"))
        if (auto name = tutorial_picture_name(*path)) picture = chrome::win(*name);
    if (picture && picture->w > 0 && picture->h > 0) {
        const float f = std::min(pic.w / float(picture->w), pic.h / float(picture->h));
        const float pw = float(picture->w) * f, ph = float(picture->h) * f;
        chrome::tex(*picture, {std::round(pic.x + (pic.w - pw) / 2), std::round(pic.y + (pic.h - ph) / 2), pw, ph},
                    {1, 1, 1, 1});
    } else {
        paper_box(pic);
    }
    const shell::Rect box{x0 + 182 * k, y0 + 44 * k, 396 * k, 386 * k};
    paper_box(box);
    std::string text = welcome_text();
    if (russian())
        if (auto t = game_texts::ui_text("Tutorial", "Text")) text = *t;
    const float size = std::round(14 * k);
    float y = y0 + 70 * k;
    for (const auto& row : widgets::markup_lines(markup_breaks(text), 356 * k, size)) {
        if (y > box.y + box.h - 8 * k) break;
        widgets::draw_markup_row_face(row, widgets::markup_colour(row.style), x0 + 202 * k, y, 356 * k, size);
        y += 1.3f * size;
    }
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    const bool yes =
        widgets::button(install_or("Buttons", "Yes", "Yes"), true, {x0 + 92 * k, y0 + 443 * k, 116 * k, 28 * ts * k});
    const bool no =
        widgets::button(install_or("Buttons", "No", "No"), true, {x0 + 386 * k, y0 + 443 * k, 116 * k, 28 * ts * k});
    const bool free = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    if (yes || widgets::enter_pressed() || widgets::key(uint16_t(shell::Key::Y))) {
        audio::cue(2);
        return Screen(screen::ClassSelect{*index});
    }
    if (no || w.closed || widgets::key(uint16_t(shell::Key::N)) || (free && widgets::esc_pressed())) {
        audio::cue(2);
        return Screen(screen::ScenarioSelect{});
    }
    return std::nullopt;
}

}  // namespace ui::new_game
