// What the custom-battle set-up screen lists each frame: the offered unit
// types, the items by category with a filter and a price order, prices.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/qm/data/items.hpp"
#include "game/rules/items/texts.hpp"
#include "game/rules/words/words.hpp"
#include "core/search/search.hpp"

namespace rules::content {
class Content;
}

namespace rules::custom {

struct Pick;

// 0 All, 1 Weapons, 2 Armour, 3 Helms, 4 Shields, 5 Rings, 6 and above Amulets.
using ItemTab = uint8_t;
// 0 Any, 1 Ascending, 2 and above Descending.
using PriceOrder = uint8_t;
inline constexpr PriceOrder PRICE_ANY = 0;
inline constexpr PriceOrder PRICE_ASCENDING = 1;
inline constexpr PriceOrder PRICE_DESCENDING = 2;

struct UnitRow {
    uint32_t id = 0;
    search::Match match;
    bool operator==(const UnitRow&) const = default;
};
struct ItemRow {
    uint32_t id = 0;
    words::Match match;
    bool operator==(const ItemRow&) const = default;
};

// The unit types with hit points above 0, in table order.
std::vector<uint32_t> choices(const content::Content& c);
std::vector<UnitRow> unit_list(const content::Content& c, std::string_view search);
// The item's cost, a negative one as 0; 0 for an unknown id.
uint32_t price(const content::Content& c, uint32_t item);
// The items the pick's unit could put on now, in table order.
std::vector<uint32_t> wearable(const content::Content& c, const Pick& pick);
bool tab_admits(ItemTab tab, qm::data::ArtefactType kind);
std::vector<ItemRow> item_list(const content::Content& c, const Pick* pick, ItemTab tab, PriceOrder order,
                               std::string_view search, const items::Namer& namer);

}  // namespace rules::custom
