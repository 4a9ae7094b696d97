#include "services/telemetry/state.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

namespace {

using telemetry::state::Consent;
using telemetry::state::State;

TEST(TelemetryState, FileMatchesItsGoldenFormAndReadsBack) {
    morvek_test::TempDir dir("state");
    State s;
    s.install_id = "0123456789abcdef0123456789abcdef";
    s.consent = Consent::Yes;
    s.asked_version = "1.7.1";
    s.last_ping_day = 20000;
    s.crash_ids = {{"b", "c-2"}, {"a", "c-1"}};
    s.battle_offset = telemetry::state::SlotOffset{472222, 17};
    s.links_out = {"game-desktop", "site-footer"};
    ASSERT_TRUE(telemetry::state::save(dir.path(), s));
    const std::string text = morvek_test::read_file(dir / "state.json");
    morvek_test::expect_golden("telemetry/state.json", text);
    EXPECT_EQ(telemetry::state::load(dir.path()), s);

    ASSERT_TRUE(telemetry::state::save(dir.path(), State{}));
    const std::string empty = morvek_test::read_file(dir / "state.json");
    morvek_test::expect_golden("telemetry/state-default.json", empty);

    // The same records as Python's own JSON writer puts them.
    morvek_test::TempDir py("state-py");
    const std::string cmd = "python3 " + std::string(MORVEK_TEST_DATA) + "/telemetry/golden.py " + py.path().string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(morvek_test::read_file(py / "state.json"), text);
    EXPECT_EQ(morvek_test::read_file(py / "state-default.json"), empty);
}

TEST(TelemetryState, DamagedFilesReadAsTheDefaultAndUnknownKeysAreDropped) {
    const struct {
        const char* name;
        const char* text;
        bool is_default;
    } cases[] = {
        {"key twice", R"({"consent":"yes","consent":"yes"})", true},
        {"bad consent word", R"({"consent":"maybe"})", true},
        {"offset without secs", R"({"consent":"yes","battle_offset":{"slot":3}})", true},
        {"not json", "{consent", true},
        {"an array", R"([null,"yes"])", true},
        {"unknown key", R"({"consent":"yes","later":1})", false},
    };
    for (const auto& c : cases) {
        morvek_test::TempDir dir("state");
        morvek_test::write_file(dir / "state.json", c.text);
        const State s = telemetry::state::load(dir.path());
        EXPECT_EQ(s == State{}, c.is_default) << c.name;
    }
    morvek_test::TempDir dir("state");
    morvek_test::write_file(dir / "state.json", R"({"later":1,"consent":"no"})");
    State s = telemetry::state::load(dir.path());
    EXPECT_EQ(s.consent, Consent::No);
    ASSERT_TRUE(telemetry::state::save(dir.path(), s));
    EXPECT_EQ(morvek_test::read_file(dir / "state.json").find("later"), std::string::npos);
}

TEST(TelemetryState, InstallIdsAre32HexDigitsAndDiffer) {
    const std::string a = telemetry::state::new_install_id(), b = telemetry::state::new_install_id();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

}  // namespace
