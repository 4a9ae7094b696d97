// The JSON form of a pack: one entry per cell, null for an empty one.
#pragma once

#include "record/record.hpp"
#include "rules/pack.hpp"

template <>
struct record::Codec<rules::pack::Pack> {
    static void write(Writer& w, const rules::pack::Pack& p) {
        Codec<std::vector<std::optional<std::uint32_t>>>::write(w, p.cells());
    }
    static bool read(Reader& r, rules::pack::Pack& out) {
        std::vector<std::optional<std::uint32_t>> cells;
        if (!Codec<std::vector<std::optional<std::uint32_t>>>::read(r, cells)) return false;
        out = rules::pack::Pack(std::move(cells));
        return true;
    }
};
