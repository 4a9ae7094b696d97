#include "game/rules/items/list_order.hpp"

#include "formats/qm/text/text.hpp"
#include "game/rules/content/content.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"

namespace rules::items {

using qm::data::ArtefactType;

bool holds(ItemGroup g, ArtefactType kind) {
    switch (g) {
        case ItemGroup::All: return true;
        case ItemGroup::Weapons: return kind <= ArtefactType::Staff;
        case ItemGroup::Armour: return kind == ArtefactType::Armor;
        case ItemGroup::Helms: return kind == ArtefactType::Helm;
        case ItemGroup::Shields: return kind == ArtefactType::Shield;
        case ItemGroup::Rings: return kind == ArtefactType::Ring;
        case ItemGroup::Amulets: return kind == ArtefactType::Amulet;
        case ItemGroup::Potions: return kind == ArtefactType::Potion;
        case ItemGroup::Goods: return kind > ArtefactType::Potion;
    }
    return false;
}

AlphabetKey alphabet_key(std::string_view name) {
    AlphabetKey key;
    for (size_t i = 0; i < name.size();) {
        char32_t c = search::unicode::lower_first(text::next_utf8(name, i));
        if (c == 0x451) key.emplace_back(0x435, true);  // ё after е
        else key.emplace_back(c, false);
    }
    return key;
}

std::strong_ordering price_cmp(const content::Content& c, uint32_t a, uint32_t b) {
    auto price = [&](uint32_t id) -> int32_t {
        const auto* it = c.try_item(id);
        return it && it->cost > 0 ? it->cost : 0;
    };
    return price(a) <=> price(b);
}

}  // namespace rules::items
