// Story trigger templates: the text of one [[trigger]] table whose names are
// placeholders, filled with the names the user chose and read into the
// fields of the trigger form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/toml/edit.hpp"

namespace studio::templates {

struct Names {
    std::optional<std::string> dialog;  // "my_dialog"
    std::optional<std::string> choice;  // "my_choice"
    std::optional<std::string> army;    // "my_army"
    std::optional<std::string> var;     // "my_var"
};

// Each quoted placeholder with a name becomes that name as a TOML string.
std::string fill_placeholders(std::string_view text, const Names& names);

using Field = std::pair<std::string, toml_doc::edit::Value>;
// The first [[trigger]] table's keys in order, `id` and `map` set to the
// new trigger's.
base::Result<std::vector<Field>, std::string> trigger_fields(std::string_view text, std::string_view trigger,
                                                             std::string_view map);

}  // namespace studio::templates
