// A change made in one run of the program holds at the next start: the
// built program runs offscreen with a fresh HOME, a quality preset switch
// changes the settings, and "audio.json" is read between the runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/record/record.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/skip.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::current_path() / "morvek";
        if (!fs::exists(exe)) MORVEK_SKIP_OR_FAIL(exe << " is not built");
    }

    // Runs the program for a few frames; gives its exit code.
    int run(std::optional<std::string> preset, std::optional<std::string> script = std::nullopt) {
        const fs::path err = tmp / "stderr.txt";
        return morvek_test::in_child([&] {
            morvek_test::set_env("HOME", tmp.path().string());
            morvek_test::set_env("XDG_RUNTIME_DIR", tmp.path().string());
            for (const char* v :
                 {"MORVEK_SAVE_DIR", "MORVEK_LOG", "MORVEK_SIZE", "MORVEK_TRAILER_SHOT", "MORVEK_SNAPSHOT"})
                morvek_test::set_env(v, std::nullopt);
            morvek_test::set_env("MORVEK_SCENE_PRESET", preset);
            morvek_test::set_env("MORVEK_QUIT_AFTER", script ? std::nullopt : std::optional<std::string>("4"));
            std::optional<std::string> script_file;
            if (script) {
                script_file = (tmp / "script.run").string();
                morvek_test::write_file(*script_file, *script);
            }
            morvek_test::set_env("MORVEK_RUN_SCRIPT", script_file);
            morvek_test::set_env("SDL_VIDEODRIVER", "offscreen");
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            ::dup2(fd, 1);
            ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            return 97;
        });
    }

    std::string file() const { return morvek_test::read_file(tmp / "Documents" / "Morvek" / "saves" / "audio.json"); }
    ino_t inode_of() const {
        struct stat st {};
        return ::stat((tmp / "Documents" / "Morvek" / "saves" / "audio.json").c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::string key(const std::string& name) const {
        auto v = record::read<record::Value>(file());
        if (!v.ok() || !v->find(name)) return "(missing)";
        return record::to_text(*v->find(name));
    }

    fs::path exe;
    morvek_test::TempDir tmp{"two-runs"};
};

TEST_F(TwoRuns, APresetChosenInOneRunHoldsAtTheNext) {
    ASSERT_EQ(run("1:high"), 0) << morvek_test::read_file(tmp / "stderr.txt");
    EXPECT_EQ(key("map_light"), "\"GameClock\"");
    EXPECT_EQ(key("map_light_quality"), "\"High\"");
    EXPECT_EQ(key("map_water_rate"), "\"EveryFrame\"");
    EXPECT_EQ(key("map_mist"), "\"Clouds\"");

    // Original leaves the light quality and the water alone: what it keeps
    // comes from the first run's file, so the second run started from it.
    ASSERT_EQ(run("1:original"), 0) << morvek_test::read_file(tmp / "stderr.txt");
    EXPECT_EQ(key("map_light"), "\"Off\"");
    EXPECT_EQ(key("map_mist"), "\"Off\"");
    EXPECT_EQ(key("map_light_quality"), "\"High\"");
    EXPECT_EQ(key("map_water_rate"), "\"EveryFrame\"");

    // A run that changes nothing writes nothing (a write would replace the
    // file by a new one).
    const std::string before = file();
    const ino_t inode = inode_of();
    ASSERT_EQ(run(std::nullopt), 0) << morvek_test::read_file(tmp / "stderr.txt");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(inode_of(), inode);
}

TEST_F(TwoRuns, AWindowModeChosenByAltEnterHoldsAtTheNext) {
    ASSERT_EQ(run(std::nullopt, "3 key Alt+Enter\n6 quit\n"), 0) << morvek_test::read_file(tmp / "stderr.txt");
    EXPECT_EQ(key("display"), "\"borderless\"");
    // The next run starts in that mode and, changing nothing, keeps it.
    ASSERT_EQ(run(std::nullopt, "3 quit\n"), 0) << morvek_test::read_file(tmp / "stderr.txt");
    EXPECT_EQ(key("display"), "\"borderless\"");
}

}  // namespace
