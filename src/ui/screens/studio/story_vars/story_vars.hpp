// How a declared story variable's type and start value read on screen.
#pragma once

#include <string>

#include "packages/pack/triggers/value.hpp"

namespace ui::studio::story_vars {

// "flag: no", "number: -3": the kind, ": " and the start, translated.
std::string kind_and_start(bool flag, const pack::triggers::VarValue& start);

}  // namespace ui::studio::story_vars
