// The cached object rows of a map text brought along with an in-place edit,
// from the changed entries' own text instead of the whole file.
#pragma once

#include <vector>

#include "authoring/studio/brush/object_rows.hpp"
#include "authoring/studio/edit/in_place.hpp"

namespace studio {

void shift_rows(std::vector<brush::ObjectRow>& rows, const edit::Shift& shift);
// After a batch, whose shifts are all Changed.
void shift_rows_changed(std::vector<brush::ObjectRow>& rows, const std::vector<edit::Shift>& shifts);

}  // namespace studio
