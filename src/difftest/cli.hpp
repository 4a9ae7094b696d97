// The differential tests' command line ("--replay" with an action list).
// (Stand-in until the differential tests arrive.)
#pragma once

#include <string>
#include <vector>

namespace difftest {

struct Handled {
    bool handled;
    int code;
};

// Handles the command line when any argument is "--replay".
Handled cli(const std::vector<std::string>& args);

}  // namespace difftest
