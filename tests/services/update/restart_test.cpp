// A restart asked for at exit starts this very test program again with its
// own arguments: the copy started leaves a marker and ends before any test.
#include "services/update/restart.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* MARKER = "MORVEK_TEST_RESTART_MARKER";

// The restarted copy: its command line into the marker, then out.
[[maybe_unused]] const bool RESTARTED = [] {
    const char* marker = std::getenv(MARKER);
    if (!marker) return false;
    morvek_test::write_file(fs::path(marker).concat(".part"), morvek_test::read_file("/proc/self/cmdline"));
    fs::rename(fs::path(marker).concat(".part"), marker);
    std::_Exit(0);
}();

std::string waited_for(const fs::path& file) {
    for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return morvek_test::read_file(file);
}

TEST(Restart, RunsTheProgramsOwnFileAgainWithItsArgumentsOnlyWhenAsked) {
    morvek_test::TempDir dir;
    const fs::path unasked = dir.path() / "unasked", asked = dir.path() / "asked";
    const std::string own = morvek_test::read_file("/proc/self/cmdline");
    ASSERT_FALSE(own.empty());

    EXPECT_EQ(morvek_test::in_child([&] {
                  ::setenv(MARKER, unasked.c_str(), 1);
                  update::restart();
                  return 0;
              }),
              0);
    EXPECT_EQ(morvek_test::in_child([&] {
                  ::setenv(MARKER, asked.c_str(), 1);
                  update::ask_restart();
                  update::restart();
                  return 0;
              }),
              0);
    // The same arguments, NUL-separated as the system lists them.
    EXPECT_EQ(waited_for(asked), own);
    EXPECT_FALSE(fs::exists(unasked)) << "no restart without an installed update asking for it";
}

}  // namespace
