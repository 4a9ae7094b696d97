// Stand-in for studio::brush: object rows, an entry's cell and moving it.
// The least the workspace needs until the studio's map editing owns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio::brush {

struct ObjectRow {
    std::size_t index = 0;  // position among the text's [[object]] members
    std::string kind;
    std::pair<std::int64_t, std::int64_t> cell{0, 0};
    std::string sprite;
    bool operator==(const ObjectRow&) const = default;
};

// Members without a readable kind and cell give no row but keep their place.
std::vector<ObjectRow> object_rows(std::string_view text);

std::optional<std::pair<std::int64_t, std::int64_t>> cell_of_fragment(std::string_view text);

// The entry's text with its cell (and, when given, its id) replaced.
std::optional<std::string> retarget(std::string_view text, std::int64_t x, std::int64_t y,
                                    const std::optional<std::string>& id);

}  // namespace studio::brush
