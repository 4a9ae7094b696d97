// Objects, their drawing order, and the building kind words with their codes
// and default footprints: shared by the compiler, the map rules and the studio.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/map/map.hpp"
#include "formats/qm/qmm/map_object.hpp"

namespace pack_tools::compile {

std::optional<std::uint8_t> building_code(std::string_view word);
// Cells across and down; none for a word without a code.
std::optional<std::array<std::uint32_t, 2>> default_footprint(std::string_view word);

base::Result<qm::qmm::MapObject, pack::diag::Report> object_of(std::string_view where,
                                                               const pack::map::ObjectSpec& spec);

struct Ordered {
    std::vector<qm::qmm::MapObject> objects;
    std::vector<std::uint32_t> position;
};
// Sorted stably by y, then x, when asked; the table order otherwise.
Ordered order_objects(std::vector<qm::qmm::MapObject> objects, bool sort);

// The studio's pasted objects: a TOML text whose only key is `object`.
struct Fragment {
    std::vector<pack::map::ObjectSpec> object;
};
base::Result<std::vector<qm::qmm::MapObject>, std::string> objects_of_fragment(std::string_view where,
                                                                               std::string_view text);

}  // namespace pack_tools::compile
