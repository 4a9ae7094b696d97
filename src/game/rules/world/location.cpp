#include "game/rules/world/location.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/army.hpp"

namespace rules::world {

namespace {

constexpr std::string_view LABELS[LOCATION_KINDS] = {
    "Palace", "Town",         "Village",       "Castle",   "Fort",       "Tavern",
    "Market", "Church",       "Smithy",        "Shipyard", "Altar",      "Dungeon entrance",
    "Ruins",  "Stone bridge", "Wooden bridge", "Obelisk",  "Bandit camp"};

}  // namespace

std::string_view label(LocationKind k) { return i18n::tr(LABELS[static_cast<size_t>(k)]); }

std::optional<uint32_t> Shop::take(size_t n) {
    for (auto& p : places) {
        if (!p) continue;
        if (n-- == 0) {
            uint32_t item = p->item;
            p.reset();
            return item;
        }
    }
    return std::nullopt;
}

Shop ShopSave::to_shop() const {
    Shop s;
    s.random = random;
    s.price = price;
    s.timer = timer.value_or(1);
    if (places) {
        s.places = *places;
        return s;
    }
    std::vector<bool> used(fixed.size(), false);
    for (uint32_t item : stock) {
        bool is_fixed = false;
        for (size_t i = 0; i < fixed.size(); ++i)
            if (!used[i] && fixed[i] == item) {
                used[i] = true;
                is_fixed = true;
                break;
            }
        s.places.push_back(Good{item, is_fixed});
    }
    while (s.places.size() < 12) s.places.push_back(std::nullopt);
    return s;
}

std::string_view Location::shown_name() const { return shown(name); }

bool Location::hires(const content::Content& c) const {
    switch (kind) {
        case LocationKind::Village:
        case LocationKind::Shipyard:
        case LocationKind::StoneBridge:
        case LocationKind::WoodenBridge:
        case LocationKind::Obelisk:
        case LocationKind::Camp: return false;
        default: break;
    }
    if (recruits.empty()) return false;
    if (recruit_all_types) return true;
    for (const Recruit& r : recruits) {
        const auto* u = c.try_unit(r.unit);
        if (!u) return false;
        if (u->nature != qm::data::Nature::Normal && u->nature != qm::data::Nature::People) return false;
    }
    return true;
}

}  // namespace rules::world
