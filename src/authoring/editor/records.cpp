#include "authoring/editor/records.hpp"

#include <algorithm>

#include "game/rules/content/content.hpp"
#include "game/rules/world/map_fields.hpp"

namespace editor::records {

std::span<const uint16_t> used_events(std::span<const uint16_t> slots, uint8_t count) {
    return slots.first(std::min<size_t>(count, slots.size()));
}

bool remove_event(std::span<uint16_t> slots, uint8_t& count, size_t index) {
    const size_t used = std::min<size_t>(count, slots.size());
    if (index >= used) return false;
    std::copy(slots.begin() + index + 1, slots.begin() + used, slots.begin() + index);
    slots[used - 1] = 0;
    count = uint8_t(used - 1);
    return true;
}

bool add_event(std::span<uint16_t> slots, uint8_t& count, uint16_t id) {
    if (id == 0 || count >= slots.size()) return false;
    const auto used = used_events(slots, count);
    if (std::find(used.begin(), used.end(), id) != used.end()) return false;
    slots[count] = id;
    ++count;
    return true;
}

void set_goods(qm::qmm::Building& b, size_t slot, uint16_t item) {
    if (slot >= b.goods_bytes.size()) return;
    b.goods[slot] = item;
    b.goods_bytes[slot] = uint8_t(item);
}

int64_t army_strength(const qm::qmm::Army& a, const rules::content::Content& content) {
    auto cost = [&](uint8_t unit, int32_t level) -> int64_t {
        if (unit == 0 || !content.try_unit(unit)) return 0;
        return content.tactical_cost(unit, level);
    };
    int64_t sum = 0;
    for (const auto& t : a.troops) sum += int64_t(t.count) * cost(t.unit, int32_t(t.level) + 1);
    return sum + cost(a.leader, int32_t(rules::world::fields_of(a).leader_level) + 1);
}

}  // namespace editor::records
