#include "ui/screens/building_view/service_error.hpp"

#include <algorithm>

#include "core/i18n/i18n.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/controls/dialogs/controls.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::building_view {

std::string service_error(rules::town::ServiceError::Kind kind, int32_t amount) {
    using K = rules::town::ServiceError::Kind;
    if (uint32_t(kind) >= rules::town::SERVICE_ERROR_KINDS) kind = K::NotHere;
    rules::town::ServiceError e{kind, 0};
    if (kind == K::Unpaid) return i18n::fill(i18n::tr("Unpaid: {price} gold to take back."), {{"price", amount}});
    return e.message();
}

namespace {

float width_at(std::string_view text, float size) {
    const qm_font::Face face = qm_font::FACE.slot();
    if (auto m = widgets::measure_bitmap(face, text, size)) return m->width;
    return widgets::measure_ttf(text, qm_font::native_size(face, size)).width;
}

}  // namespace

void gold_group_in_face(const rules::playthrough::Game& game, shell::Rect r) {
    const float k = chrome::k();
    std::string label;
    if (i18n::lang() == i18n::Lang::Russian)
        if (auto t = game_texts::ui_text("Building", "Gold")) label = *t;
    if (label.empty()) label = i18n::tr("Money");
    const float w = r.w - 40 * k;
    const float label_size = widgets::fit_size(label, w, 17 * k);
    const std::string amount = std::to_string(game.gold);
    const float tw = std::max(width_at(label, label_size), width_at(amount, 16 * k));
    const float x0 = r.x + std::max((w - tw) / 2, 0.0f), cy = r.y + r.h / 2;
    dialog::resource_icon(0, x0 + 17 * k, cy, 34 * k);
    widgets::shadow_text(label, {0.611765f, 1.0f, 0.611765f, 1.0f}, x0 + 40 * k, cy - 4 * k, label_size);
    widgets::shadow_text(amount, {0.95f, 0.78f, 0.30f, 1}, x0 + 40 * k, cy + 15 * k, 16 * k);
}

}  // namespace ui::building_view
