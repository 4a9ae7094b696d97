// A package's text tables, texts/<lang>.toml: one key = "text" per line,
// grouped under a header by the key's dotted parts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/studio/doc/doc_edit.hpp"

namespace studio::texts {

// A new language file: keys without a group first, then each group once
// under its one header, in the order the sorted keys first name them.
std::string empty_file(std::vector<std::string> keys);
// A key part as written in a TOML key: bare, or quoted with escapes.
std::string bare(std::string_view part);
// The file and the edit that sets one text.
std::pair<std::string, doc::DocEdit> set_cell(std::string_view lang, std::string_view key, std::string_view text);

}  // namespace studio::texts
