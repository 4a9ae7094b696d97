// One Inspector field drawn by its type, and what its row asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/studio/inspect/inspect.hpp"

namespace ui::studio::inspector {

// A typed text, or the key removed (none).
struct Ask {
    std::optional<std::string> set;
    bool operator==(const Ask&) const = default;
};

// Appends (key, Set) for a change and (key, Reset) for a reset click.
void draw_field(std::string_view query, const ::studio::inspect::Field& field,
                std::optional<std::string_view> description, bool show_key,
                std::vector<std::pair<std::string_view, Ask>>& asks);

}  // namespace ui::studio::inspector
