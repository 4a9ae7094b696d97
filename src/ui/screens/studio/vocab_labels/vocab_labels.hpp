// The English labels of the story vocabulary, translated, for the story
// forms: a key without a label shows as itself.
#pragma once

#include <string>
#include <string_view>

#include "authoring/studio/story/story.hpp"

namespace ui::studio::vocab_labels {

// Looked up in the list of that section only.
std::string kind_label(::studio::story::Section section, std::string_view key);
std::string arg_label(std::string_view key);

}  // namespace ui::studio::vocab_labels
