// The game's own command line: which arguments it takes, the usage text, and
// the check that turns "--help" and an unknown argument into an early end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace entry {

inline constexpr const char* USAGE =
    "Usage: morvek [options]\n"
    "\n"
    "Starts Morvek on the Quelmarch install it finds (MORVEK_QM_DIR names one),\n"
    "or on its demo world.\n"
    "\n"
    "Options:\n"
    "  --help, -h              print this text and exit\n"
    "  --replay FILE ...       a differential test run (not in this build yet)\n"
    "  --trailer FILE          a trailer shot file: the window takes its size and\n"
    "                          pace (the recorder is not in this build yet), with\n"
    "                          --plan, --preview, --out FILE, --frames FOLDER,\n"
    "                          --hashes FILE, --every N, --encoder PROGRAM\n";

struct UsageCheck {
    // The exit code when the command line ends the run: 0 after "--help",
    // 2 after an unknown argument (the usage went to the standard error).
    std::optional<int> exit_code;
    // What was refused, for the message.
    std::string refused;
};

// Checks the arguments the game itself takes (after the differential tests
// and the hub export have declined them); prints the usage when it ends the
// run.
UsageCheck check_arguments(const std::vector<std::string>& args);

}  // namespace entry
