// The editor's Find box: the places of a map that match a query, best
// first, each with its label, where to go and the field that explains it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/editor/palette.hpp"
#include "authoring/editor/validate.hpp"
#include "formats/qm/qmm/fields.hpp"
#include "core/search/search.hpp"

namespace qm::qmm {
struct Scenario;
}

namespace editor::find {

struct Hit {
    validate::Place place;
    std::string label;                       // the place, then ": " and its title when it has one
    std::optional<std::string> snippet;      // "key: text" of the field that matched
    std::optional<search::ByteRange> range;  // a query word found in the title, within the label
    bool operator==(const Hit&) const = default;
};

inline constexpr size_t MAX_HITS = 500;

// "#N" lists everything numbered N; otherwise every query word must be found
// in a place's title or texts, the places numbered as a plain-number query
// first.
std::vector<Hit> find(const qm::qmm::Scenario& s, const palette::Names& names, std::string_view query);

// The names of the units in the non-empty slots, joined with ", ".
std::string troop_names(const palette::Names& names, const std::array<qm::qmm::TroopSlot, 6>& slots);

}  // namespace editor::find
