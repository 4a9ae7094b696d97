// The hub's command line (a map's scenario picture written as PNG).
#pragma once

#include <string>
#include <vector>

namespace hub {

struct Handled {
    bool handled;
    int code;
};

// Handles the command line only when the first argument is "--map-picture".
Handled export_cli(const std::vector<std::string>& args);

}  // namespace hub
