// The orderly exit: every planned end of the program goes through exit_now,
// which runs a fixed sequence of logged steps and ends the process with its
// code (0 unless the run could not go on) without any further clean-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {
class App;
}

namespace entry {

// The process's exit codes besides 0: a bad command line or trailer shot
// file (2), a window that could not open (3) and a panic on the main thread
// (70, written by the panic report).
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_NO_WINDOW = 3;

// A failing run says its path on the standard error unless `said` tells
// that its reason was said there already.
[[noreturn]] void exit_now(ui::App& app, std::string_view path, int code = 0, bool said = false);

// MORVEK_QUIT_AFTER as a frame count.
std::optional<uint64_t> quit_after();

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4
};

// Writes the picture as a PNG file and logs the result (a run goes on).
void write_png(const Picture& picture, const std::filesystem::path& path, std::string_view label);

// Writes the picture as a PNG file, syncs it and logs the result.
void export_exit_png(const Picture& picture, const std::filesystem::path& path, std::string_view label);

}  // namespace entry
