// The orderly exit: every planned end of the program goes through exit_now,
// which runs a fixed sequence of logged steps and ends the process with
// code 0 without running any further clean-up.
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

[[noreturn]] void exit_now(ui::App& app, std::string_view path);

// MORVEK_QUIT_AFTER as a frame count.
std::optional<uint64_t> quit_after();

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4
};

// Writes the picture as a PNG file, syncs it and logs the result.
void export_exit_png(const Picture& picture, const std::filesystem::path& path, std::string_view label);

}  // namespace entry
