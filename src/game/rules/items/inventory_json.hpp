// The JSON form of a pack: one entry per cell, null for an empty one.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/items/inventory.hpp"

template <>
struct record::Codec<rules::items::Inventory> {
    static void write(Writer& w, const rules::items::Inventory& p) {
        Codec<std::vector<std::optional<std::uint32_t>>>::write(w, p.cells());
    }
    static bool read(Reader& r, rules::items::Inventory& out) {
        std::vector<std::optional<std::uint32_t>> cells;
        if (!Codec<std::vector<std::optional<std::uint32_t>>>::read(r, cells)) return false;
        out = rules::items::Inventory(std::move(cells));
        return true;
    }
};
