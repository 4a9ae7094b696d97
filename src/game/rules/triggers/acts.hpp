// Carrying out one compiled story action; and an army goal as trace text.
#pragma once

#include <string>

#include "game/rules/triggers/story.hpp"

namespace rules::triggers::acts {

std::string goal_text(const Story& story, const ai::goals::Goal& goal);

}  // namespace rules::triggers::acts
