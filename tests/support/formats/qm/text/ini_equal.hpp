// Two read ini files alike: the same sections, each with the same name,
// entries and lines.
#pragma once

#include <algorithm>

#include "formats/qm/text/ini.hpp"

namespace qm::text::ini {

inline bool operator==(const Section& a, const Section& b) {
    return a.name == b.name && std::ranges::equal(a.entries, b.entries) && std::ranges::equal(a.lines, b.lines);
}
inline bool operator==(const Ini& a, const Ini& b) { return a.sections == b.sections; }

}  // namespace qm::text::ini
