// The studio's start page, drawn with the game's own window art until the
// studio brings its own look: the packages opened lately, the example
// package, and a way back to the title.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/kit/audio/settings.hpp"

namespace ui::studio::start {

struct StartPage {
    std::vector<audio::RecentPackage> recent;
    std::optional<std::filesystem::path> packages;
    std::optional<std::string> packages_error;
    std::string new_name = "my-package";
    std::optional<std::filesystem::path> example;
    // Why the folder chosen last did not open.
    std::optional<std::string> message;
};

struct Open {
    std::filesystem::path folder;
};
struct Close {};
// Nothing this frame, a folder to open, or back to the title.
using Answer = std::variant<std::monostate, Open, Close>;

Answer frame(const StartPage& page);

}  // namespace ui::studio::start
