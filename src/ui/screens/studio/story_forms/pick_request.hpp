// Stand-in for ui::studio::story_forms: the pick request's record, until the story row forms arm it.
// A story form's wait for a cell or an area picked on the map; the studio
// screen keeps at most one and drops it on Escape.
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
