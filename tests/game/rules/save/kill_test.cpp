// Saves written by a process that is killed at any moment: every target
// holds either what it held before the kill or one whole write of the killed
// writer, and the next write tidies what the killed writer left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "game/rules/save/fixture.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "support/game/rules/same_saved.hpp"

namespace rules::save {
namespace {

using namespace test;

[[noreturn]] void write_forever(const fs::path& games, playthrough::Game g) {
    for (int32_t i = 0;; ++i) {
        g.gold = i;
        (void)write(games, "Named", false, g);
        (void)quick_save(games, g);
        (void)write_autosave(games, "Noon", g, std::nullopt);
        if (auto doc = session_json(g)) (void)write_session(games, doc->first, doc->second);
        (void)set_pinned(games / "manual" / "Named.mvsave", i % 2 == 0);
    }
}

std::vector<fs::path> files_under(const fs::path& games) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(games, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    return out;
}

TEST(SaveKill, EveryTargetSurvivesAKill) {
    MemoryDir memory;
    const fs::path games = memory.path();
    playthrough::Game g = demo_game();
    std::mt19937 random(28);
    int kills = 0;
    std::map<fs::path, std::string> held;  // each save's content after the last kill
    for (int cycle = 0; cycle < 200; ++cycle) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) write_forever(games, g);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 15000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        for (const fs::path& p : files_under(games)) {
            const std::string name = p.filename().native();
            if (p.extension() == ".mvsave") {
                const std::string bytes = morvek_test::read_file(p);
                std::string& before = held[p];
                if (bytes == before) continue;  // the old content
                // Else the new: one whole write, the game as it was written then.
                auto d = decode(bytes);
                ASSERT_TRUE(d.ok()) << p << ": " << d.error().text();
                playthrough::Game written = g;
                written.gold = d->second.gold;
                EXPECT_GE(d->second.gold, 0) << p;
                EXPECT_TRUE(morvek_test::same_saved(d->second, written)) << p << " holds a game that was never written";
                before = bytes;
            } else if (name == "pinned.txt") {
                const std::string pins = morvek_test::read_file(p);
                ASSERT_TRUE(pins.empty() || pins == "Named.mvsave\n") << pins;
            }
        }
    }
    EXPECT_EQ(kills, 200);
    // The next write in each folder removes the dead writers' temporaries
    // (the last writer may have left the named save pinned).
    ASSERT_TRUE(set_pinned(games / "manual" / "Named.mvsave", false).ok());
    auto named = write(games, "Named", false, g);
    ASSERT_TRUE(named.ok()) << named.error().text();
    auto noon = write_autosave(games, "Noon", g, std::nullopt);
    ASSERT_TRUE(noon.ok()) << noon.error().text();
    for (const fs::path& p : files_under(games)) EXPECT_NE(p.extension(), ".tmp") << p;
}

}  // namespace
}  // namespace rules::save
