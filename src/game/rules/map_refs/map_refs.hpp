// Unit types and items that a map or a running game refers to but the content
// lacks (a save made with a mod or package that is not active), found up
// front and told in one short line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm::qmm {
struct Scenario;
}
namespace rules::content {
class Content;
}
namespace rules::playthrough {
class Game;
}

namespace rules::map_refs {

struct Unknown {
    std::vector<uint32_t> units;  // ascending, no repeats, never 0
    std::vector<uint32_t> items;

    bool empty() const { return units.empty() && items.empty(); }
    // "units 301, 307; items 12", in the language in force.
    std::string text() const;
    bool operator==(const Unknown&) const = default;
};

Unknown collect(std::span<const uint32_t> units, std::span<const uint32_t> items, const content::Content& c);
// What a source-game map refers to, read at the records' byte positions.
Unknown unknown(const qm::qmm::Scenario& map, const content::Content& c);
Unknown unknown_in_game(const playthrough::Game& g, const content::Content& c);

}  // namespace rules::map_refs
