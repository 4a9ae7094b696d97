#include "ui/screens/placeholder/placeholder.hpp"

#include <cctype>
#include <string>

#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/buttons.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::placeholder {

ScreenResult page(std::string_view name) {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    // Cleared rather than filled: a full-screen blended quad costs a software
    // rasteriser several milliseconds.
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
    else chrome::fill({0, 0, w, h}, {0.094f, 0.086f, 0.078f, 1});
    std::string title(name);
    if (!title.empty()) title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
    widgets::text_centered(title, widgets::GOLD, w / 2, h * 0.4f, 44);
    widgets::text_centered(i18n::tr("This screen is not in Morvek yet."), widgets::OUTLINE, w / 2, h * 0.4f + 44, 22);
    const float bw = 240, bh = 44;
    const bool back = widgets::button(i18n::tr("Main menu"), true, {(w - bw) / 2, h * 0.4f + 80, bw, bh});
    if (back || widgets::esc_pressed()) return Screen(screen::MainMenu{});
    return std::nullopt;
}

}  // namespace ui::placeholder
