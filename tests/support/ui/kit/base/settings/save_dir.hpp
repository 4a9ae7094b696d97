// A private save folder for the settings file's tests, and a way to make
// every write into it fail (also for root, whom permissions do not stop).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/settings/settings_file.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"

namespace ui::settings {

struct SaveDirTest : ::testing::Test {
    morvek_test::TempDir tmp{"audio"};
    std::filesystem::path dir = tmp / "saves";
    std::filesystem::path file = dir / "audio.json";
    morvek_test::EnvVar env{"MORVEK_SAVE_DIR", dir.string()};

    void TearDown() override {
        saves_move::STATE.slot() = {};
        DEFERRED.slot().reset();
    }
    // A folder holding a file where the settings file should be: no write
    // can replace it, not even root's.
    static void block_in(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "audio.json");
        morvek_test::write_file(folder / "audio.json" / "in the way", "x");
    }
    void block() { block_in(dir); }
    void unblock() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
};

}  // namespace ui::settings
