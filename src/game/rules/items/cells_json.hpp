// The JSON form of a unit's six item cells: written as six entries (an id
// or null), read from at most six, missing ones left empty.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::items {

bool deserialize_cells(record::Reader& r, units::Cells& out);

struct CellsCodec {
    static void write(record::Writer& w, const units::Cells& v) { record::Codec<units::Cells>::write(w, v); }
    static bool read(record::Reader& r, units::Cells& out) { return deserialize_cells(r, out); }
};

}  // namespace rules::items
