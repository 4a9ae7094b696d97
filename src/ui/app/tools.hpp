// What the App keeps of its tools until their screens arrive: the open
// package studio's title and messages; the studio's start page is its own
// (ui::studio::start).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/audio/settings.hpp"
#include "ui/screens/studio/start/start.hpp"

// Held by pointer: the package tools' headers stay out of every file that
// includes the App.
namespace studio {
class Workspace;
namespace worker {
class Worker;
}
}  // namespace studio

namespace ui::tools {

inline constexpr std::size_t MOST_RECENT = 8;
// The example package, beside the working folder or in the source tree.
inline constexpr std::string_view EXAMPLE = "examples/hello-story";

struct OpenStudio {
    std::filesystem::path folder;
    std::string title;
    std::vector<std::string> messages;
    // The open package and its build thread; shared so the record stays copyable.
    std::shared_ptr<::studio::Workspace> workspace;
    std::shared_ptr<::studio::worker::Worker> builds;
    std::uint64_t generation = 0;          // of the newest build asked for
    std::optional<std::uint64_t> installed;  // the generation whose fast result was installed
};

// Asks the build thread for a build of the workspace as it stands.
void request_build(OpenStudio& open);
// Takes in the build thread's results without waiting; once a frame.
void drain_builds(OpenStudio& open);

using StartPage = studio::start::StartPage;

// The package first, once, before the rest; eight at most.
void remember(std::vector<audio::RecentPackage>& recent, const std::string& path, std::uint64_t now);

}  // namespace ui::tools
