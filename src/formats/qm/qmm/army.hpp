// An army (89-byte record) with its three texts: a roaming army, its leader
// and troops. Bytes whose meaning is open here are kept as `unknown_<offset>`
// (the world AI reads several of them) and written back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/qm/qmm/fields.hpp"

namespace qm::qmm {

struct Army {
    static constexpr size_t SIZE = 89;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t id = 0;
    uint8_t model = 0;  // the figure on the map
    uint16_t unknown_6 = 0;
    uint8_t unknown_8 = 0;
    uint32_t unknown_9 = 0;
    uint8_t unknown_13 = 0;
    uint8_t unknown_14 = 0;
    std::array<uint16_t, 3> unknown_15{};
    uint32_t unknown_21 = 0;
    uint8_t home_building = 0;
    uint8_t leader = 0;  // a unit id, 0: none
    uint8_t unknown_27 = 0;
    std::array<TroopSlot, 6> troops{};
    uint32_t unknown_46 = 0;
    std::array<uint8_t, 3> artefacts{};
    std::array<uint8_t, 11> unknown_53{};
    uint8_t faction = 0;  // 1 player, 2 ally, 3 neighbour, 4 enemy
    std::array<int8_t, 4> attitudes{};
    std::array<uint8_t, 5> unknown_69{};
    uint16_t unknown_74 = 0;
    std::array<uint8_t, 8> unknown_76{};
    uint8_t spell = 0;
    uint8_t target_model = 0;
    uint16_t unknown_86 = 0;
    uint8_t unknown_88 = 0;

    std::string name;
    std::string leader_name;
    std::string description;

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.x);
        f(2, r.y);
        f(4, r.id);
        f(5, r.model);
        f(6, r.unknown_6);
        f(8, r.unknown_8);
        f(9, r.unknown_9);
        f(13, r.unknown_13);
        f(14, r.unknown_14);
        f(15, r.unknown_15);
        f(21, r.unknown_21);
        f(25, r.home_building);
        f(26, r.leader);
        f(27, r.unknown_27);
        f(28, r.troops);
        f(46, r.unknown_46);
        f(50, r.artefacts);
        f(53, r.unknown_53);
        f(64, r.faction);
        f(65, r.attitudes);
        f(69, r.unknown_69);
        f(74, r.unknown_74);
        f(76, r.unknown_76);
        f(84, r.spell);
        f(85, r.target_model);
        f(86, r.unknown_86);
        f(88, r.unknown_88);
    }

    // The record's fields; the texts stay empty.
    static Army read(std::span<const uint8_t, SIZE> rec) { return fields::read_record<Army>(rec.data()); }
    void write(std::span<uint8_t, SIZE> rec) const { fields::write_record(*this, rec.data()); }

    bool operator==(const Army&) const = default;
};

}  // namespace qm::qmm
