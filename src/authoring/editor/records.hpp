// Small operations on single records: the local-event list of a building or
// point, goods slots and an army's strength.
#pragma once

#include <cstdint>
#include <span>

#include "formats/qm/qmm/army.hpp"
#include "formats/qm/qmm/building.hpp"

namespace rules::content {
class Content;
}

namespace editor::records {

// The used slots: the first min(count, capacity).
std::span<const uint16_t> used_events(std::span<const uint16_t> slots, uint8_t count);
// Removes the used slot at `index`, the later ones moving down and the
// freed last one becoming 0; false when `index` is no used slot.
bool remove_event(std::span<uint16_t> slots, uint8_t& count, size_t index);
// Appends `id`; false for 0, a full list or an id already there.
bool add_event(std::span<uint16_t> slots, uint8_t& count, uint16_t id);
// Goods slot 0 to 5 gets the item; other slots change nothing.
void set_goods(qm::qmm::Building& b, size_t slot, uint16_t item);
// Count × tactical cost at each troop slot's level, plus the leader's.
int64_t army_strength(const qm::qmm::Army& a, const rules::content::Content& content);

}  // namespace editor::records
