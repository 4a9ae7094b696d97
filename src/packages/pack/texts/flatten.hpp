// A texts/<lang>.toml table as dotted keys to texts: nested tables become
// "a.b" keys, and any value that is not a text refuses the whole file.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/toml/document.hpp"

namespace pack::texts {

using Flat = std::map<std::string, std::string>;

base::Result<Flat, std::string> flatten(toml_doc::Value table);

// Adds the table's texts under the prefix ("" at the top); the message of
// the first value that is not a text otherwise.
base::Result<base::Unit, std::string> flatten_into(toml_doc::Value table, std::string_view prefix, Flat& out);

}  // namespace pack::texts
