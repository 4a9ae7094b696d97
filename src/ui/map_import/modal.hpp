// Stand-in for ui::map_import: MODAL holds the message window only; the import's own windows and its modal drawing come with the save screens.
// The map import's modal window slot.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "local/local.hpp"

namespace ui::map_import {

struct Message {
    std::string title;
    std::vector<std::string> lines;
    bool operator==(const Message&) const = default;
};
using Modal = std::variant<Message>;

inline constinit local::Local<local::Cell<std::optional<Modal>>> MODAL{[] { return local::Cell<std::optional<Modal>>(); }};

// The slot becomes the message window (the lines taken over), the previous window released.
inline void show_map_import_message(std::string_view title, std::vector<std::string> lines) {
    MODAL.with_borrow_mut([&](std::optional<Modal>& m) { m = Message{std::string(title), std::move(lines)}; });
}

}  // namespace ui::map_import
