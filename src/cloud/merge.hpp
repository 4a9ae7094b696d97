// Stand-in for cloud: only the version test of the merge is here; the merge itself is not built yet.
// Tests on the version texts of cloud saves.
#pragma once

#include <string_view>

namespace cloud::merge {

// Whether version text `a` is newer than `b`: dot-separated unsigned
// numbers compared position by position (a missing one is 0); a piece that
// does not read makes the answer false.
bool newer_version(std::string_view a, std::string_view b);

}  // namespace cloud::merge
