#include "rules/pack_order.hpp"

#include "rules/content/content.hpp"

#include "search/unicode.hpp"

namespace rules::pack_order {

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

namespace {

// One UTF-8 character; invalid bytes read as U+FFFD, one byte each.
char32_t next_char(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        c = c << 6 | (cb & 0x3F);
    }
    i += len;
    return c;
}

char32_t lower(char32_t c) { return search::unicode::lower_first(c); }

}  // namespace

AlphabetKey alphabet_key(std::string_view name) {
    AlphabetKey key;
    for (size_t i = 0; i < name.size();) {
        char32_t c = lower(next_char(name, i));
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

}  // namespace rules::pack_order
