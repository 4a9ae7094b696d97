// A story form's wait for a cell or an area picked on the map; the studio
// screen keeps at most one (the trigger form replaces it, Escape drops it)
// and the Map tab writes the picked value into the row it names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "authoring/studio/story/story.hpp"

namespace ui::studio::story_forms {

struct PickRequest {
    // The part of the trigger the row belongs to.
    ::studio::story::Section section = ::studio::story::Section::When;
    // The row's place in its `if` or `then` list; none for the `when` row.
    std::optional<size_t> row;
    std::string key;
    bool area = false;
    std::string trigger;
    std::string file;
    bool operator==(const PickRequest&) const = default;
};

}  // namespace ui::studio::story_forms
