// The game's own command line: which arguments it takes, the usage text, and
// the check that turns "--help" and an unknown argument into an early end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace entry {

inline constexpr const char* USAGE =
    "Usage: morvek [options]\n"
    "       morvek --check-package PATH\n"
    "       morvek --map-picture MAP PNG\n"
    "       morvek --replay LIST [--map NAME [--hero N]] [--look] [--rng-from TRACE]\n"
    "              [--out FOLDER]\n"
    "\n"
    "Starts Morvek on the Quelmarch install it finds (MORVEK_QM_DIR names one),\n"
    "or on its demo world.\n"
    "\n"
    "Options:\n"
    "  --help, -h              print this text and exit\n"
    "  --editor                open the map editor\n"
    "  --studio [FOLDER]       open the package studio on a package folder, or on\n"
    "                          its start page (exit 2 when the folder is no package)\n"
    "  --check-package PATH    print the report of a package folder or .mvpack\n"
    "                          (exit 1 with errors, 2 when it cannot be read)\n"
    "  --map-picture MAP PNG   write a map file's scenario picture as a PNG\n"
    "                          (exit 1 when it cannot, 2 when the map has none)\n"
    "  --trailer FILE          record a trailer shot file on a map of the install\n"
    "                          (exit 2 when it cannot be read or played), with\n"
    "                          --plan, --preview, --out FILE, --frames FOLDER,\n"
    "                          --hashes FILE, --every N, --encoder PROGRAM\n"
    "\n";

// The variables a user may set, after the differential runs' options.
inline constexpr const char* USAGE_VARIABLES =
    "\n"
    "Variables (the MORVEK_ ones may also stand in a file .env in the working\n"
    "folder or beside the program, but for MORVEK_LOG and MORVEK_TRAILER_*):\n"
    "  MORVEK_QM_DIR           the Quelmarch install folder\n"
    "  MORVEK_CONFIG_DIR       where the found install is remembered\n"
    "  MORVEK_SAVE_DIR         the saves folder (settings.json too)\n"
    "  MORVEK_LOG              the log file (empty: no log file)\n"
    "  MORVEK_SIZE=WxH         the window size (scripted screenshots)\n"
    "  MORVEK_QUIT_AFTER=N     end the run after N frames\n"
    "  MORVEK_PROFILE          profiling on; a number is the slow-frame limit in ms\n"
    "  MORVEK_FONT_MODE        original or modern\n"
    "  MORVEK_FONT, MORVEK_FONT_BOLD, MORVEK_FONT_TITLE, MORVEK_FONT_SUBTITLE\n"
    "                          TrueType files for the four text faces\n"
    "  MORVEK_UI_SCALE, MORVEK_TEXT_SIZE, MORVEK_BAR_SIZE, MORVEK_LARGE_WINDOWS,\n"
    "  MORVEK_DP, MORVEK_KEYBOARD\n"
    "                          display values of scripted screenshots (with\n"
    "                          MORVEK_SIZE)\n"
    "  MORVEK_SAFE_AREA        the screen's safe area: six or eight numbers\n"
    "  MORVEK_TRAILER_SHOT, MORVEK_TRAILER_FLY=1, MORVEK_TRAILER_RECORD\n"
    "                          the trailer's shot file, fly mode and video file\n"
    "  MORVEK_TRAILER_NOFOG=1  the world map without its fog of war\n"
    "  SDL_VIDEODRIVER         the video driver (offscreen: no display needed)\n"
    "  XDG_RUNTIME_DIR         where the single-instance lock is kept\n";

// The whole text "--help" prints: the options, the differential runs', the
// variables.
std::string usage_text();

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
