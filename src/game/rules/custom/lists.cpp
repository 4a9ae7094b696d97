// The custom-battle screen's lists, rebuilt from the content every frame.
#include "game/rules/custom/lists.hpp"

#include <algorithm>

#include "game/rules/content/content.hpp"
#include "game/rules/custom/setup.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::custom {

namespace {

using T = qm::data::ArtefactType;

}  // namespace

std::vector<uint32_t> choices(const content::Content& c) {
    std::vector<uint32_t> out;
    for (const auto& u : c.units)
        if (u.hits > 0) out.push_back(u.global_index);
    return out;
}

std::vector<UnitRow> unit_list(const content::Content& c, std::string_view search) {
    std::vector<UnitRow> out;
    // A blank search has no words, so every name matches it.
    for (const auto& u : c.units)
        if (u.hits > 0)
            if (auto m = search::matches(search, u.name)) out.push_back({u.global_index, *m});
    return out;
}

uint32_t price(const content::Content& c, uint32_t item) {
    const auto* it = c.try_item(item);
    return it ? static_cast<uint32_t>(std::max(it->cost, 0)) : 0;
}

std::vector<uint32_t> wearable(const content::Content& c, const Pick& pick) {
    const units::Unit u = unit(c, pick, std::nullopt);
    std::vector<uint32_t> out;
    for (const auto& it : c.items)
        if (items::slot_for(c, u, it.global_index).ok()) out.push_back(it.global_index);
    return out;
}

bool tab_admits(ItemTab tab, qm::data::ArtefactType kind) {
    switch (tab) {
        case 0: return kind != T::Potion && kind != T::Item;
        case 1: return kind == T::BlowWeapon || kind == T::ShotWeapon || kind == T::Staff;
        case 2: return kind == T::Armor;
        case 3: return kind == T::Helm;
        case 4: return kind == T::Shield;
        case 5: return kind == T::Ring;
        default: return kind == T::Amulet;
    }
}

std::vector<ItemRow> item_list(const content::Content& c, const Pick* pick, ItemTab tab, PriceOrder order,
                               std::string_view search, const items::Namer& namer) {
    std::vector<uint32_t> candidates;
    if (pick) {
        candidates = wearable(c, *pick);
    } else {
        candidates.reserve(c.items.size());
        for (const auto& it : c.items) candidates.push_back(it.global_index);
    }
    std::vector<ItemRow> out;
    for (uint32_t id : candidates) {
        if (!tab_admits(tab, c.item(id).type)) continue;
        if (search.empty()) {
            out.push_back({id, {}});
        } else if (auto m = items::filter_match(c, id, search, namer)) {
            out.push_back({id, *m});
        }
    }
    if (order != PRICE_ANY) {
        std::vector<std::pair<uint32_t, ItemRow>> keyed;
        keyed.reserve(out.size());
        for (auto& r : out) keyed.emplace_back(price(c, r.id), std::move(r));
        const bool up = order == PRICE_ASCENDING;
        std::stable_sort(keyed.begin(), keyed.end(),
                         [up](const auto& a, const auto& b) { return up ? a.first < b.first : a.first > b.first; });
        for (size_t i = 0; i < out.size(); ++i) out[i] = std::move(keyed[i].second);
    }
    return out;
}

}  // namespace rules::custom
