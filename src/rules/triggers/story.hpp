// Stand-in for rules::triggers: Story holds nothing yet and attach_story keeps the game's trigger state as it is.
#pragma once

namespace rules::triggers {

// A package's compiled story.
struct Story {
    bool operator==(const Story&) const = default;
};

}  // namespace rules::triggers
