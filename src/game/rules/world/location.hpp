// A location of the world map (every building or site) with its kind,
// owner, shop, recruits and the player's units left there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/rules/units/unit.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::content {
class Content;
}

namespace rules::world {

enum class LocationKind : uint8_t {
    Palace,
    Town,
    Village,
    Castle,
    Fort,
    Tavern,
    Market,
    Church,
    Smithy,
    Shipyard,
    Altar,
    Entrance,
    Ruins,
    StoneBridge,
    WoodenBridge,
    Obelisk,
    Camp
};
inline constexpr size_t LOCATION_KINDS = 17;

inline constexpr bool is_bridge(LocationKind k) {
    return k == LocationKind::StoneBridge || k == LocationKind::WoodenBridge;
}

// The kind's interface name in the language in force.
std::string_view label(LocationKind k);

struct PlayerOwner {
    bool operator==(const PlayerOwner&) const = default;
};
struct ArmyOwner {
    uint8_t id = 0;
    bool operator==(const ArmyOwner&) const = default;
};
struct NeutralOwner {
    bool operator==(const NeutralOwner&) const = default;
};
using Owner = std::variant<PlayerOwner, ArmyOwner, NeutralOwner>;
inline bool is_player(const Owner& o) { return std::holds_alternative<PlayerOwner>(o); }

struct Good {
    uint32_t item = 0;
    bool fixed = false;
    bool operator==(const Good&) const = default;
};

struct Shop {
    std::vector<std::optional<Good>> places;
    uint64_t random = 0;
    std::array<int32_t, 2> price{};
    uint64_t timer = 1;

    // Takes the n-th good on offer (occupied places in order); none when
    // fewer are on offer.
    std::optional<uint32_t> take(size_t n);
    bool operator==(const Shop&) const = default;
};

// The form a shop is read in: the current one or the old item lists.
struct ShopSave {
    std::optional<std::vector<std::optional<Good>>> places;
    uint64_t random = 0;
    std::array<int32_t, 2> price{};
    std::optional<uint64_t> timer;
    std::vector<uint32_t> fixed;
    std::vector<uint32_t> stock;

    Shop to_shop() const;
};

struct Recruit {
    uint32_t unit = 0;
    std::optional<int32_t> stock{};
    int32_t max = 0;
    int32_t progress = 0;
    uint8_t slot = 0;  // never saved: its place among the map's six unit slots
    bool operator==(const Recruit&) const = default;
};

struct Stationed {
    units::Unit unit;
    bool operator==(const Stationed&) const = default;
};

inline constexpr uint8_t NO_RELATION = 128;

struct Location {
    uint16_t id = 0;
    LocationKind kind = LocationKind::Palace;
    std::array<int32_t, 2> tile{};
    std::array<int32_t, 2> anchor{};
    std::array<int32_t, 2> size{};
    std::array<uint8_t, 2> picture{};
    Owner owner = NeutralOwner{};
    uint8_t faction = 0;
    int8_t attitude = 0;
    std::array<uint8_t, 4> relations{NO_RELATION, NO_RELATION, NO_RELATION, NO_RELATION};
    int32_t gold_income = 0;
    int32_t gold_max = 0;
    int32_t mana_income = 0;
    int32_t mana_max = 0;
    int32_t tribute_gold = 0;
    int32_t tribute_mana = 0;
    std::vector<Troop> garrison;
    int32_t garrison_defence = 0;
    bool strengths_bare = false;
    std::vector<Stationed> stationed;
    std::vector<Recruit> recruits;
    bool recruit_all_types = false;
    std::optional<Shop> shop;
    int32_t treasure_gold = 0;
    std::vector<uint32_t> treasure;
    uint32_t loot_rolls = 0;
    std::vector<uint8_t> spells;
    std::vector<uint16_t> events;
    std::optional<uint32_t> linked;
    bool cleared = false;

    // Never saved; copied back from the map by World::restore_statics.
    std::string name;
    std::string owner_name;
    std::string description;
    std::vector<uint32_t> numbers;
    bool has_barracks = false;

    std::string_view shown_name() const;
    bool hires(const content::Content& c) const;
    bool operator==(const Location&) const = default;
};

}  // namespace rules::world
