// A building (358-byte record) with its three texts: a town, village, castle,
// market, bridge or any other place on the map. Bytes whose meaning is open
// are kept as `unknown_<offset>` and written back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/qm/qmm/fields.hpp"

namespace qm::qmm {

// A barracks slot: the unit for hire (0: empty), how many are there at the
// start and how many the barracks holds at most.
struct HireSlot {
    uint8_t unit = 0;
    uint8_t start = 0;
    uint8_t most = 0;
    bool operator==(const HireSlot&) const = default;
};

template <>
struct fields::Width<HireSlot> {
    static constexpr size_t value = 3;
};
inline void get(const uint8_t* p, HireSlot& v) { v = {p[0], p[1], p[2]}; }
inline void put(uint8_t* p, const HireSlot& v) {
    p[0] = v.unit;
    p[1] = v.start;
    p[2] = v.most;
}

struct Building {
    static constexpr size_t SIZE = 358;
    // An owner byte meaning no owning army, as new buildings have it.
    static constexpr uint8_t NO_OWNER = 255;

    uint16_t x = 0;  // the anchor: the footprint's cell of largest x and y
    uint16_t y = 0;
    uint8_t picture_variant = 0;
    uint8_t picture_type = 0;
    uint8_t type_code = 0;  // 0 palace … 15 obelisk
    uint8_t unknown_7 = 0;
    std::array<uint16_t, 64> local_events{};  // the first local_event_count in use
    std::array<uint16_t, 64> goods{};
    std::array<HireSlot, 6> barracks{};
    uint16_t unknown_282 = 0;
    std::array<uint8_t, 4> unknown_284{};
    uint8_t local_event_count = 0;
    uint8_t width = 0;  // the footprint, toward smaller x and y from the anchor
    uint8_t height = 0;
    uint8_t unknown_291 = 0;
    uint8_t owner = NO_OWNER;  // an army number; 0 and 255: no owning army
    uint8_t linked_building = 0;
    uint8_t unknown_294 = 0;
    uint8_t prices_in_use = 0;
    std::array<uint8_t, 12> unknown_296{};
    std::array<uint8_t, 6> spells{};
    std::array<TroopSlot, 6> garrison{};
    uint8_t unknown_332 = 0;
    uint16_t lowest_price = 0;
    uint16_t highest_price = 0;
    uint8_t faction = 0;  // 1 player, 2 ally, 3 neighbour, 4 enemy
    std::array<int8_t, 4> attitudes{};
    std::array<uint8_t, 8> unknown_342{};
    // The first six goods again as bytes, which the record keeps beside
    // the 16-bit slots (a place not yet confirmed against real maps).
    std::array<uint8_t, 6> goods_bytes{};
    std::array<uint8_t, 2> unknown_356{};

    std::string name;
    std::string owner_name;
    std::string description;

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.x);
        f(2, r.y);
        f(4, r.picture_variant);
        f(5, r.picture_type);
        f(6, r.type_code);
        f(7, r.unknown_7);
        f(8, r.local_events);
        f(136, r.goods);
        f(264, r.barracks);
        f(282, r.unknown_282);
        f(284, r.unknown_284);
        f(288, r.local_event_count);
        f(289, r.width);
        f(290, r.height);
        f(291, r.unknown_291);
        f(292, r.owner);
        f(293, r.linked_building);
        f(294, r.unknown_294);
        f(295, r.prices_in_use);
        f(296, r.unknown_296);
        f(308, r.spells);
        f(314, r.garrison);
        f(332, r.unknown_332);
        f(333, r.lowest_price);
        f(335, r.highest_price);
        f(337, r.faction);
        f(338, r.attitudes);
        f(342, r.unknown_342);
        f(350, r.goods_bytes);
        f(356, r.unknown_356);
    }

    // The record's fields; the texts stay empty.
    static Building read(std::span<const uint8_t, SIZE> rec) { return fields::read_record<Building>(rec.data()); }
    void write(std::span<uint8_t, SIZE> rec) const { fields::write_record(*this, rec.data()); }

    bool operator==(const Building&) const = default;
};

}  // namespace qm::qmm
