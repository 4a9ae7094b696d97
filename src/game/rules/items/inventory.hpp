// The hero's pack (inventory): a list of cells, each empty or holding an item id. The
// last cell of a non-empty pack always holds an item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rules::items {

class Inventory {
public:
    // How far past its end a pack may grow in one step. An index from a replay
    // or save beyond this is treated as no cell at all rather than allocated.
    static constexpr size_t MAX_GROWTH = 1000;

    Inventory() = default;
    explicit Inventory(std::vector<std::optional<uint32_t>> cells) : cells_(std::move(cells)) { trim(); }

    // Into the first empty cell, else a new cell at the end. Always true.
    bool add(uint32_t item);
    // The cell's previous content. Past the end: an empty value changes
    // nothing; an item grows the pack up to the index (within MAX_GROWTH).
    std::optional<uint32_t> set(size_t index, std::optional<uint32_t> value);
    // Whether set may reach this index.
    bool reachable(size_t index) const { return index < cells_.size() + MAX_GROWTH; }

    const std::optional<uint32_t>& cell(size_t index) const { return cells_.at(index); }

    size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    const std::vector<std::optional<uint32_t>>& cells() const { return cells_; }

    bool operator==(const Inventory&) const = default;

private:
    void trim();
    std::vector<std::optional<uint32_t>> cells_;
};

}  // namespace rules::items
