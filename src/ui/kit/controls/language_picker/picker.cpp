#include "ui/kit/controls/language_picker/picker.hpp"

#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/hints.hpp"
#include "ui/kit/controls/widgets/palette.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::language_picker {

void open_list(shell::Rect r, float scale) {
    const std::vector<language::Choice> all = language::choices();
    const std::optional<std::string> chosen = language::data_prefix();
    widgets::Items items;
    int64_t selected = 0;
    bool found = false;
    for (size_t i = 0; i < all.size(); ++i) {
        items.push_back({int64_t(i), all[i].label});
        if (!found && all[i].prefix == chosen) selected = int64_t(i), found = true;
    }
    widgets::open_list(LIST_ID, r, selected, items, scale);
}

void picker_box(shell::Rect r) {
    const uint32_t st = widgets::button_state(r, true);
    chrome::fill(r, {0.12f, 0.11f, 0.10f, 0.92f});
    const uint64_t id = widgets::field_id(LIST_ID);
    const bool listed =
        widgets::POPUP.with_borrow([&](const std::optional<widgets::Popup>& p) { return p && p->id == id; });
    // Held draws the pressed look only.
    const shell::Color edge = (st & widgets::HELD_DOWN) || listed ? widgets::GOLD
                              : st & widgets::HOVERED             ? widgets::LIGHT
                                                                  : widgets::OUTLINE;
    chrome::outline(r, 2, edge);
    const float s = std::clamp(0.55f * r.h, 12.0f, 22.0f);
    widgets::text_fit(language::current_label(), widgets::GOLD, r.x + 8, r.y + r.h / 2 + 0.35f * s, r.w - 30, s);
    widgets::triangle({r.x + r.w - 18, r.y + r.h / 2 - 3}, {r.x + r.w - 8, r.y + r.h / 2 - 3},
                      {r.x + r.w - 13, r.y + r.h / 2 + 4}, widgets::OUTLINE);
    if (st & widgets::HOVERED)
        widgets::tooltip({{std::string(i18n::tr(
                               "Language (F2). Morvek's own texts exist in English and Russian only: with another "
                               "language the game's texts (units, items, spells, its windows) are in it, the rest in "
                               "English.")),
                           widgets::LIGHT}});
    if (st & widgets::CLICKED) {
        audio::cue(audio::CLICK);
        open_list(r, 1);
    }
}

}  // namespace ui::language_picker
