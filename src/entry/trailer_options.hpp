// The trailer options and variables read at start-up: the shot file, the
// mode and window size it implies, and the recorder's options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/reports/trailer/trailer.hpp"

namespace entry {

using Args = std::vector<std::string>;

// The argument right after the first occurrence of the option; none when the
// option is absent or last.
std::optional<std::string> option_value(const Args& args, std::string_view option);
bool has_arg(const Args& args, std::string_view option);

struct ModeSize {
    ui::trailer::Mode mode;
    uint32_t width;
    uint32_t height;
};
// "--plan" wins over "--preview"; unsigned 32-bit arithmetic, width 0 as 1.
ModeSize mode_and_size(uint32_t width, uint32_t height, bool plan, bool preview);
// "--every": unsigned decimal, else 10; at least 1.
uint32_t every_from(const std::optional<std::string>& value);

// Reads the options and variables. On a bad shot file (unreadable, not
// UTF-8, or with errors, each on its own line) it writes the error to the
// standard error and gives the exit code (2).
struct TrailerOptions {
    std::optional<ui::trailer::Config> config;
    int exit_code = 0;  // nonzero: end the process with it
};
TrailerOptions read_trailer_options(const Args& args);

// Points MORVEK_SAVE_DIR at a private new folder when it is unset; false
// (after a message on the standard error) when no folder can be made.
bool prepare_trailer_run();
// The shot run's line in the run log, once the log is open.
void log_trailer_run(const ui::trailer::Config& config);
// Removes the saves folder prepare_trailer_run made (none when it made
// none), with a log line; the orderly exit calls it.
void remove_trailer_saves();

}  // namespace entry
