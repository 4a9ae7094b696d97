// The saves' install for one test: set for the life of the guard, and the
// one before it (most often none) put back after.
#pragma once

#include <filesystem>
#include <optional>

#include "game/rules/save/folders.hpp"

namespace morvek_test {

class SavesInstall {
public:
    explicit SavesInstall(const std::filesystem::path& install) : old_(rules::save::install_dir()) {
        rules::save::set_install(install);
    }
    ~SavesInstall() { rules::save::set_install(old_); }
    SavesInstall(const SavesInstall&) = delete;
    SavesInstall& operator=(const SavesInstall&) = delete;

private:
    std::optional<std::filesystem::path> old_;
};

}  // namespace morvek_test
