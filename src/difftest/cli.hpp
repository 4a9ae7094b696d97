// Stand-in for difftest: the command-line entry is real; running an action list is a placeholder.
// The differential tests' command line ("--replay" with an action list).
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
