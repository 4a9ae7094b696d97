#include "ui/kit/controls/unit_sheet/bonus_labels.hpp"

#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"

namespace ui::unit_sheet {

std::vector<BonusLabel> bonus_labels(std::span<const qm::data::Bonus> bonuses) {
    static constexpr float GREEN_ISH = 155.0f / 255.0f;
    static const auto KNOWN = qm::data::Bonus::known();
    std::vector<BonusLabel> out;
    out.reserve(bonuses.size());
    for (const qm::data::Bonus& b : bonuses) {
        BonusLabel l{"Bonus1", {}, {GREEN_ISH, 1.0f, GREEN_ISH, 1.0f}};
        size_t p = 0;
        while (p < KNOWN.size() && !(KNOWN[p] == b)) ++p;
        if (p < KNOWN.size()) {
            l.icon = "Bonus" + std::to_string(p + 1);
            auto text = game_texts::ui_text("Army", l.icon);
            l.text = text ? std::move(*text) : ui::unit_sheet::bonus_english(b);
        } else {
            l.text = ui::unit_sheet::bonus_english(b);
        }
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace ui::unit_sheet
