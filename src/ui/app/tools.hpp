// What the App keeps of its tools until their screens arrive: the open
// package studio's title and messages, and the studio's start page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/audio/settings.hpp"

namespace ui::tools {

inline constexpr std::size_t MOST_RECENT = 8;
inline constexpr std::string_view EXAMPLE = "examples/packs/kamennyi-brod";

struct OpenStudio {
    std::filesystem::path folder;
    std::string title;
    std::vector<std::string> messages;
};

struct StartPage {
    std::vector<audio::RecentPackage> recent;
    std::optional<std::filesystem::path> packages;
    std::optional<std::string> packages_error;
    std::string new_name = "my-package";
    std::optional<std::filesystem::path> example;
};

// The package first, once, before the rest; eight at most.
void remember(std::vector<audio::RecentPackage>& recent, const std::string& path, std::uint64_t now);

// The example package beside the working folder, else in the source tree the
// program was built from, else none.
std::optional<std::filesystem::path> example_package(const std::filesystem::path& working,
                                                      const std::filesystem::path& built_from);

}  // namespace ui::tools
