#include "game/rules/items/inventory.hpp"

namespace rules::items {

void Inventory::trim() {
    while (!cells_.empty() && !cells_.back()) cells_.pop_back();
}

bool Inventory::add(uint32_t item) {
    for (auto& c : cells_)
        if (!c) {
            c = item;
            return true;
        }
    cells_.emplace_back(item);
    return true;
}

std::optional<uint32_t> Inventory::set(size_t index, std::optional<uint32_t> value) {
    if (index >= cells_.size()) {
        if (!value || !reachable(index)) return std::nullopt;
        cells_.resize(index + 1);
    }
    std::optional<uint32_t> prev = cells_[index];
    cells_[index] = value;
    trim();
    return prev;
}

}  // namespace rules::items
