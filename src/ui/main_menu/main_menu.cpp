#include "ui/main_menu/main_menu.hpp"

#include <array>
#include <utility>

#include "i18n/tr.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/shell/shell.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::main_menu {

namespace {

// Shown top to bottom; each with the choice it answers.
constexpr std::array<std::pair<const char*, uint8_t>, 6> BUTTONS = {{
    {"New game", NEW_GAME},
    {"Load a game", LOAD},
    {"Custom battle", CUSTOM_BATTLE},
    {"Options", OPTIONS},
    {"Authors", AUTHORS},
    {"Quit", QUIT},
}};

}  // namespace

uint8_t frame(bool, bool content_missing, const std::vector<std::string>&, const std::optional<std::string>& mod,
              bool) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    // Cleared rather than filled: a full-screen blended quad costs a software
    // rasteriser several milliseconds.
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
    else chrome::fill({0, 0, w, h}, {0.094f, 0.086f, 0.078f, 1});
    widgets::text_centered("MORVEK", widgets::GOLD, w / 2, h * 0.2f, 64);
    const std::string sub = content_missing ? std::string(i18n::tr("The built-in demo: no Quelmarch install is loaded."))
                            : mod ? std::string(i18n::tr("Quelmarch with a mod")) + ": " + *mod
                                  : std::string(i18n::tr("Quelmarch"));
    widgets::text_centered(sub, widgets::OUTLINE, w / 2, h * 0.2f + 40, 22);
    const float bw = 320, bh = 48, gap = 14;
    float y = h * 0.2f + 80;
    uint8_t choice = NOTHING;
    for (const auto& [label, c] : BUTTONS) {
        if (widgets::button(i18n::tr(label), true, {(w - bw) / 2, y, bw, bh}) && choice == NOTHING) choice = c;
        y += bh + gap;
    }
    return choice;
}

}  // namespace ui::main_menu
