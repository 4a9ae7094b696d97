// Opening the run log: where it lives (MORVEK_LOG, else "morvek.log" in the
// data folder), moving the previous run's log aside, pointing the standard
// output and error at it when the standard error is no terminal (what others
// write there goes in as written; diag::print_out and print_err still reach
// the streams the run began with), and the start-up summary.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/base/result.hpp"

namespace diag {

// Once per run, before any other thread: rotates and opens the log, turns
// play logging on, installs the panic hook, writes the summary and honours
// MORVEK_CRASH_TEST.
void init();
// Flushes the standard output and error, so what they hold is in the log
// before the process ends or starts again (the orderly exit calls it).
void finish_output();
// Opens the log when none is open (a data folder that appeared later).
void reopen_log();
// Opens the log at its path for appending, without moving or emptying it and
// without redirecting anything: for a run that ends at once and must not
// disturb a running instance's log.
void open_log_append();
// The same for a command-line tool whose standard error is its answer: the
// log's lines go to the file only.
void open_log_for_tool();

std::optional<std::filesystem::path> log_path();
// Creates the parent folders (failure ignored) and opens the file for
// writing, emptied; close-on-exec; returns the descriptor.
base::Result<int, std::error_code> create_log_file(const std::filesystem::path& path);
void summary(const std::optional<std::filesystem::path>& path);

// The sibling files of the log, named after the log path's folder.
std::filesystem::path play_log_path(const std::filesystem::path& log);
std::filesystem::path previous_play_log_path(const std::filesystem::path& log);
// Renames a previous run's file, replacing an older one; only regular files
// are moved. Gives the failure (none when there was nothing to move).
std::error_code move_aside(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace diag
