// The 303-byte payload header: the map size, the three hero classes' starts,
// the victory and defeat events, the faction relations and the named
// characters' unit ids. What the writer recomputes (the text offset, the
// section lengths, the named-character count and the picture length) is not
// held; every other byte is, and goes back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "formats/qm/qmm/fields.hpp"

namespace qm::qmm {

// One hero class's start (a 50-byte block of the header).
struct HeroClass {
    static constexpr size_t SIZE = 50;

    std::array<uint8_t, 4> unknown_0{};
    std::array<uint8_t, 4> unknown_4{};
    uint32_t gold = 0;  // the game reads the low 16 bits
    uint32_t mana = 0;  // likewise
    uint8_t start_building = 0;
    std::array<uint8_t, 2> unknown_17{};
    std::array<TroopSlot, 6> troops{};
    uint16_t start_x = 0;
    uint16_t start_y = 0;
    std::array<uint8_t, 3> artefacts{};
    std::array<uint8_t, 6> spells{};

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.unknown_0);
        f(4, r.unknown_4);
        f(8, r.gold);
        f(12, r.mana);
        f(16, r.start_building);
        f(17, r.unknown_17);
        f(19, r.troops);
        f(37, r.start_x);
        f(39, r.start_y);
        f(41, r.artefacts);
        f(44, r.spells);
    }

    // A class is offered when its start cell is set.
    bool offered() const { return start_x != 0 || start_y != 0; }

    bool operator==(const HeroClass&) const = default;
};

struct Header {
    static constexpr size_t SIZE = 303;
    static constexpr size_t MAX_NAMED_CHARACTERS = 32;

    uint32_t width = 0;
    uint32_t height = 0;
    std::array<uint8_t, 4> unknown_20{};
    std::array<uint8_t, 4> unknown_52{};
    uint32_t start_value = 0;  // the world starts at this number plus one
    std::array<HeroClass, 3> hero_classes{};
    uint16_t victory_event = 0;  // 1-based, 0 none
    std::array<uint8_t, 4> unknown_212{};
    uint16_t defeat_event = 0;  // 1-based, 0 none
    std::array<uint8_t, 4> unknown_218{};
    std::array<std::array<int8_t, 4>, 4> relations{};
    // The bytes at 239 past the named characters; those of the characters
    // are their own (NamedCharacter::unit) and read as 0 here.
    std::array<uint8_t, MAX_NAMED_CHARACTERS> character_units{};
    uint8_t scenario_kind = 0;
    std::array<uint8_t, 12> unknown_272{};
    std::array<uint8_t, 15> unknown_288{};

    // Offsets are those of the payload.
    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(12, r.width);
        f(16, r.height);
        f(20, r.unknown_20);
        f(52, r.unknown_52);
        f(56, r.start_value);
        for (size_t i = 0; i < 3; ++i) HeroClass::layout(r.hero_classes[i], f.at(60 + i * HeroClass::SIZE));
        f(210, r.victory_event);
        f(212, r.unknown_212);
        f(216, r.defeat_event);
        f(218, r.unknown_218);
        f(222, r.relations);
        f(239, r.character_units);
        f(271, r.scenario_kind);
        f(272, r.unknown_272);
        f(288, r.unknown_288);
    }

    std::array<bool, 3> offered_classes() const;
    // The index of the first offered class, none when no class is offered.
    std::optional<size_t> first_offered_class() const;

    bool operator==(const Header&) const = default;
};

// The header values the writer recomputes, at their payload offsets.
struct Frame {
    static constexpr size_t TEXT_OFFSET_AT = 24;
    static constexpr size_t LENGTHS_AT = 28;  // terrain, objects, buildings, armies, points, events
    static constexpr size_t NAMED_COUNT_AT = 238;
    static constexpr size_t PICTURE_LENGTH_AT = 284;

    uint32_t text_offset = 0;
    std::array<uint32_t, 6> lengths{};
    uint8_t named_count = 0;
    uint32_t picture_length = 0;

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(TEXT_OFFSET_AT, r.text_offset);
        f(LENGTHS_AT, r.lengths);
        f(NAMED_COUNT_AT, r.named_count);
        f(PICTURE_LENGTH_AT, r.picture_length);
    }
};

}  // namespace qm::qmm
