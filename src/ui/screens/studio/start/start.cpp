#include "ui/screens/studio/start/start.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/chrome/scale.hpp"
#include "ui/kit/chrome/text_effects.hpp"
#include "ui/kit/chrome/windows.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/widgets/buttons.hpp"
#include "ui/kit/widgets/palette.hpp"
#include "ui/kit/widgets/state.hpp"
#include "ui/kit/widgets/text.hpp"

namespace ui::studio::start {

namespace {

namespace fs = std::filesystem;

std::string name_of(const fs::path& folder) {
    const fs::path last = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
    return last.empty() ? folder.string() : last.string();
}

}  // namespace

Answer frame(const StartPage& page) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h), k = chrome::k();
    if (shell::Shell* sh = shell::active()) sh->gpu().clear({0.094f, 0.086f, 0.078f, 1});
    // Tall enough for the recent packages and a message under them.
    const float shown = float(std::min<std::size_t>(std::max<std::size_t>(page.recent.size(), 1), 8));
    const float w = std::min(680 * k, W - 16 * k), h = std::min(300 * k + 34 * k * shown, H - 16 * k);
    const chrome::WindowOut out =
        chrome::window_styled({(W - w) / 2, (H - h) / 2, w, h}, i18n::tr("Morvek Studio"), 0, true);
    const shell::Rect c = out.content;
    const float head = 18 * k, body = 15 * k, small = 13 * k, x = c.x + 24 * k, inner = c.w - 48 * k;
    Answer answer;
    auto open = [&](const fs::path& folder) {
        if (std::holds_alternative<std::monostate>(answer)) answer = Open{folder};
    };

    float y = c.y + 34 * k;
    chrome::shadow_text(i18n::tr("Recent packages"), widgets::GOLD, x, y, head);
    y += 14 * k;
    if (page.recent.empty()) {
        y += 22 * k;
        widgets::text(i18n::tr("No package opened yet."), widgets::OUTLINE, x, y, body);
        y += 14 * k;
    }
    const float row = 34 * k, bw = std::min(220 * k, inner / 2);
    for (const auto& r : page.recent) {
        if (y + row > c.y + c.h - 130 * k) break;
        const fs::path folder(r.path);
        if (widgets::button(name_of(folder), true, {x, y, bw, row - 6 * k})) open(folder);
        widgets::text(widgets::ellipsize(r.path, inner - bw - 12 * k, small), widgets::OUTLINE, x + bw + 12 * k,
                      y + (row - 6 * k) / 2 + 0.36f * small, small);
        y += row;
    }

    y += 24 * k;
    chrome::shadow_text(i18n::tr("Example package"), widgets::GOLD, x, y, head);
    y += 14 * k;
    if (page.example) {
        if (widgets::button(name_of(*page.example), true, {x, y, bw, row - 6 * k})) open(*page.example);
        widgets::text(i18n::tr("A small story to try the studio on"), widgets::OUTLINE, x + bw + 12 * k,
                      y + (row - 6 * k) / 2 + 0.36f * small, small);
        y += row;
    } else {
        y += 22 * k;
        widgets::text(i18n::tr("The example package is not beside the program."), widgets::OUTLINE, x, y, body);
        y += 14 * k;
    }
    if (page.packages_error) {
        y += 26 * k;
        widgets::text(widgets::ellipsize(i18n::tr(*page.packages_error), inner, small), widgets::OUTLINE, x, y, small);
    }
    if (page.message) {
        y += 26 * k;
        for (const auto& line : widgets::wrap(*page.message, inner, body)) {
            if (y > c.y + c.h - 60 * k) break;
            widgets::text(line, {0.92f, 0.45f, 0.35f, 1}, x, y, body);
            y += 20 * k;
        }
    }

    const float cw = 150 * k, ch = 30 * k;
    const bool close = widgets::button(i18n::tr("Close"), true, {c.x + c.w - 24 * k - cw, c.y + c.h - 16 * k - ch, cw, ch});
    if ((close || out.closed || widgets::esc_pressed()) && std::holds_alternative<std::monostate>(answer)) answer = Close{};
    return answer;
}

}  // namespace ui::studio::start
