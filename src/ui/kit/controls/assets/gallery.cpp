#include "ui/kit/controls/assets/gallery.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::assets {

namespace {

constexpr shell::Color LABEL{0.85f, 0.8f, 0.7f, 1};
constexpr size_t UNITS = 6;

}  // namespace

rules::content::Content page_content(const rules::content::Content& units_from) {
    using T = qm::data::ArtefactType;
    std::vector<qm::data::ArtefactDef> items;
    for (uint8_t k = 0; k <= uint8_t(T::Item); ++k) {
        qm::data::ArtefactDef d;
        d.global_index = 9001 + k;
        d.type = T(T::Value(k));
        d.name = std::string(d.type.name());
        if (d.type == T::Potion) d.f_mods[qm::data::Stat::Hits] = 20;
        items.push_back(d);
    }
    qm::data::ArtefactDef sour;
    sour.global_index = 9020;
    sour.type = T::Potion;
    sour.name = "Potion";
    items.push_back(sour);
    return rules::content::Content(units_from.units, std::move(items), units_from.spells, units_from.options,
                                   units_from.formation);
}

void placeholder_page(const Assets& from, shell::Rect area) {
    Assets page = from;
    page.content = std::make_shared<const rules::content::Content>(
        page_content(from.content ? *from.content : rules::content::Content::builtin()));
    // The page shows the drawn forms, whatever the install has.
    page.art.reset();
    const auto& units = page.content->units;
    const size_t n = std::min(units.size(), UNITS);
    const float col = 100, size = 88;
    float y = area.y + 28;
    auto row = [&](const char* label) { widgets::text(i18n::tr(label), LABEL, area.x, y - 8, 18); };
    row("Portraits");
    for (size_t i = 0; i < n; ++i)
        page.draw_portrait(units[i].global_index, false, {area.x + col * float(i), y, size, size});
    for (size_t i = 0; i < n; ++i)
        page.draw_portrait(units[i].global_index, true, {area.x + col * float(n + i), y, size, size});
    y += size + 40;
    row("Locked portraits");
    for (size_t i = 0; i < n; ++i)
        page.draw_portrait_locked(units[i].global_index, false, {area.x + col * float(i), y, size, size});
    y += size + 40;
    row("Map tokens");
    for (size_t i = 0; i < n; ++i) {
        page.draw_unit(units[i].global_index, false, area.x + col * float(i) + size / 2, y + size / 2, 64);
        page.draw_unit(units[i].global_index, true, area.x + col * float(n + i) + size / 2, y + size / 2, 64);
    }
    y += size + 40;
    row("Items");
    for (size_t i = 0; i < page.content->items.size(); ++i)
        page.draw_item(page.content->items[i].global_index, area.x + 100 * float(i), y, 80);
}

void placeholder_frame(const Assets& assets) {
    const shell::Size sc = widgets::screen_size();
    chrome::fill({0, 0, float(sc.w), float(sc.h)}, {0.05f, 0.05f, 0.06f, 1});
    placeholder_page(assets, {40, 40, float(sc.w) - 80, float(sc.h) - 80});
}

}  // namespace ui::assets
