// The one table of the map records' fields that the map model knows only by
// byte: where each sits in its record, how wide it is and whether it is
// signed. The world builder, the AI's profile, the editor's new records and
// its property panels all read and write these bytes through here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/qm/qmm/army.hpp"
#include "formats/qm/qmm/building.hpp"
#include "formats/qm/qmm/fields.hpp"
#include "formats/qm/qmm/header.hpp"
#include "formats/qm/qmm/point.hpp"

namespace rules::world::map_bytes {

struct Field {
    uint16_t offset = 0;
    uint8_t size = 1;  // 1 or 2 bytes, little-endian
    bool is_signed = false;
    bool operator==(const Field&) const = default;
};

// The 89-byte army record.
namespace army {
inline constexpr Field GOLD{6, 2, true};  // the game reads it signed
inline constexpr Field SPEED{8, 1, true};
inline constexpr Field SHIP{13, 1, false};
inline constexpr Field XP_LIKE_PLAYER{14, 1, false};
inline constexpr Field HIRE_XP{19, 2, false};
inline constexpr Field LEADER_LEVEL{27, 1, false};  // stored one less
inline constexpr Field NAMED{58, 1, false};
inline constexpr Field BEHAVIOUR{59, 1, false};
inline constexpr Field PATROLS{60, 1, false};
inline constexpr Field PATROL_RADIUS{61, 1, false};
inline constexpr Field NO_MONEY{62, 1, false};
inline constexpr Field INACTIVE{63, 1, false};
inline constexpr Field AGGRESSION{69, 1, true};
inline constexpr Field RESPAWN_DAYS{70, 1, false};
inline constexpr Field EXP_CORRECTION{71, 1, false};
inline constexpr Field STORED_A{74, 2, false};  // the editor shows these two, never writes them
inline constexpr Field IGNORED{76, 1, false};
inline constexpr Field PLAYER_ONLY{77, 1, false};
inline constexpr Field NO_RANDOM{78, 1, false};
inline constexpr Field NO_SOCIAL{79, 1, false};
inline constexpr Field EXTRA_INCOME{80, 1, false};
inline constexpr Field NO_BUILDINGS{81, 1, false};
inline constexpr Field GARRISON{82, 1, false};
inline constexpr Field RESPAWN_ALL{83, 1, false};
inline constexpr Field STORED_B{86, 2, false};
}  // namespace army

// The 358-byte building record. "Garrison serves the AI only" has no agreed byte.
namespace building {
inline constexpr Field GOLD_INCOME{282, 2, false};
inline constexpr Field HAS_BARRACKS{284, 1, false};
inline constexpr Field ALL_TYPES{285, 1, false};
inline constexpr Field EXTRA_DEFENCE{291, 1, false};
inline constexpr Field GARRISON_AI_ONLY{294, 1, false};
inline constexpr Field GOLD_MAX{296, 2, false};
inline constexpr Field MANA_INCOME{298, 1, false};
inline constexpr Field MANA_MAX{299, 1, false};
// Starts as the player's for the Knight, the Archmage and the Ranger.
inline constexpr std::array<Field, 3> STARTS_FOR{Field{300, 1, false}, Field{301, 1, false}, Field{302, 1, false}};
}  // namespace building

// The 99-byte point record.
namespace point {
inline constexpr Field ACTIVE{40, 1, false};
}  // namespace point

// The 303-byte payload header.
namespace header {
// What the hero keeps from the previous map of a campaign: gold, gods'
// favour, fame, experience and level, personal artefacts, the whole
// inventory, the whole army.
inline constexpr std::array<Field, 7> CARRY{Field{272, 1, false}, Field{273, 1, false}, Field{274, 1, false},
                                            Field{275, 1, false}, Field{276, 1, false}, Field{277, 1, false},
                                            Field{278, 1, false}};
inline constexpr Field PICTURE{288, 1, false};  // the built-in scenario picture
}  // namespace header

// The field's value in the record: signed or not as the field is.
template <class R>
int64_t get(const R& r, Field f) {
    std::array<uint8_t, R::SIZE> b{};
    qm::qmm::fields::write_record(r, b.data());
    const uint32_t u = f.size == 2 ? uint32_t(b[f.offset] | b[f.offset + 1u] << 8) : b[f.offset];
    if (!f.is_signed) return u;
    return f.size == 2 ? int64_t(int16_t(uint16_t(u))) : int64_t(int8_t(uint8_t(u)));
}

// Writes the value's low bytes into the field; the rest of the record, its
// texts and lists stay as they are.
template <class R>
void set(R& r, Field f, int64_t v) {
    std::array<uint8_t, R::SIZE> b{};
    qm::qmm::fields::write_record(r, b.data());
    b[f.offset] = uint8_t(v);
    if (f.size == 2) b[f.offset + 1u] = uint8_t(uint64_t(v) >> 8);
    qm::qmm::fields::read_into(r, b.data());
}

}  // namespace rules::world::map_bytes
