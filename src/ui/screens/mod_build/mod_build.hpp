// Preparing the game folder of a mod (or of the base game) for the App:
// the "mod-switch" thread's work, which makes the mod active, repairs it
// once when it does not build, loads the install anew and hands back one
// result.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/qm/install/install.hpp"
#include "ui/screens/new_game/scenario_entry.hpp"

namespace ui {

struct ModBuilt {
    struct Built {
        // Absent when the source game did not load (placeholders are drawn).
        std::optional<qm::install::QmInstall> install;
        std::vector<ScenarioEntry> scenarios;
        // Built only after the mod's damaged or missing files were repaired.
        bool repaired = false;
    };
    struct NotPlayable {
        std::string error;
    };
    // The mod did not build and its repair failed.
    struct RepairFailed {
        std::string error;
    };
    std::variant<Built, NotPlayable, RepairFailed> what;
};

// None for the base game.
ModBuilt build_mod(const std::filesystem::path& hub, const std::filesystem::path& base,
                   const std::optional<std::string>& mod);

// What the App's switch runs: build_mod, unless a builder is put here (the
// tests' own, support/ui/screens/mod_build/builder.hpp).
using ModBuilder = std::function<ModBuilt(const std::filesystem::path& hub, const std::filesystem::path& base,
                                          const std::optional<std::string>& mod)>;
namespace detail {
inline std::mutex BUILDER_LOCK;
inline ModBuilder BUILDER;
}  // namespace detail
ModBuilt run_mod_builder(const std::filesystem::path& hub, const std::filesystem::path& base,
                         const std::optional<std::string>& mod);

}  // namespace ui
