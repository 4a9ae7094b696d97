// A private save folder for the settings file's tests, and a way to make
// every write into it fail (also for root, whom permissions do not stop).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/audio/settings_file.hpp"
#include "ui/saves_move/saves_move.hpp"

namespace ui::audio {

struct SaveDirTest : testing::Test {
    morvek_test::TempDir tmp{"audio"};
    std::filesystem::path dir = tmp / "saves";
    std::filesystem::path file = dir / "audio.json";
    morvek_test::EnvVar env{"MORVEK_SAVE_DIR", dir.string()};

    void TearDown() override {
        saves_move::STATE.slot() = {};
        DEFERRED.slot().reset();
    }
    // A plain file where the save folder should be.
    void block() {
        std::filesystem::remove_all(dir);
        morvek_test::write_file(dir, "in the way");
    }
    void unblock() {
        std::filesystem::remove(dir);
        std::filesystem::create_directories(dir);
    }
};

}  // namespace ui::audio
