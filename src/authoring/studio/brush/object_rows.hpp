// The [[object]] entries of a map text as the map tools see them, the text
// of a new entry, and a copied entry's cell and its rewriting for a paste.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/studio/geometry/geometry.hpp"

namespace studio::brush {

using geometry::Cell;

struct ObjectRow {
    std::size_t index = 0;  // place among all [[object]] entries, skipped ones counted
    std::string kind;
    Cell cell{0, 0};
    std::optional<std::int64_t> sprite;  // when the entry's sprite is an integer
    bool operator==(const ObjectRow&) const = default;
};

// Entries without a text kind, or whose cell does not start with two
// integers, give no row but keep their place. Empty when the text does not
// parse or has no `object` array.
std::vector<ObjectRow> object_rows(std::string_view text);

// [[object]], kind, cell and, when asked, sprite: one line each.
std::string object_fragment(std::string_view kind, std::int64_t x, std::int64_t y, bool with_sprite,
                            std::uint8_t sprite);

// The cell of a copied entry: the first table of its first key.
std::optional<Cell> cell_of_fragment(std::string_view text);

// A copied entry moved to (x, y) and, when given, renamed, its layout and
// comments kept; an army forgets its leader's name. None unless the first
// key holds an array of tables.
std::optional<std::string> retarget(std::string_view text, std::int64_t x, std::int64_t y,
                                    const std::optional<std::string>& id);

}  // namespace studio::brush
