#include "ui/kit/text/language/settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/record/record.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using morvek_test::read_file;
using morvek_test::write_file;
using ui::language::Settings;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    morvek_test::TempDir tmp_;
    fs::path dir_ = tmp_ / "saves";  // created by the first save
    morvek_test::EnvVar save_dir_{"MORVEK_SAVE_DIR", dir_.string()};
    fs::path file() const { return dir_ / "settings.json"; }
    void put(const std::string& text) {
        fs::create_directories(dir_);
        write_file(file(), text);
    }
};

const char* const DEFAULTS_WRITTEN = R"({
  "completed_by_mod": {},
  "completed_scenarios": [],
  "experimental_rules": {
    "auto_promotion": false,
)";

}  // namespace

TEST_F(SettingsFile, MissingFileGivesDefaultsAndTheFirstSaveWritesSortedPrettyJson) {
    Settings s = Settings::load();
    EXPECT_EQ(s, Settings{});
    EXPECT_FALSE(fs::exists(file()));
    s.language = "ru";
    s.scenario_lang = 2;
    s.save();
    std::string text = read_file(file());
    EXPECT_EQ(text.rfind(DEFAULTS_WRITTEN, 0), 0u) << text;
    EXPECT_NE(text.find("\n  \"language\": \"ru\",\n"), std::string::npos);
    EXPECT_NE(text.find("\n    \"keep_xp\": false,\n"), std::string::npos);
    EXPECT_NE(text.find("\n  \"scenario_lang\": 2,\n"), std::string::npos);
    EXPECT_EQ(text.back(), '}');
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    EXPECT_EQ(Settings::load(), s);
}

TEST_F(SettingsFile, ForeignMembersSurviveAndLegacyWinsMove) {
    put(R"({"zzz": {"kept": [1, 2.5]}, "aaa": true, "completed_scenarios": ["Map", "Isle"],
            "completed_by_mod": {"none": ["map"]}})");
    Settings s = Settings::load();
    EXPECT_TRUE(s.completed_scenarios.empty());
    EXPECT_EQ(s.completed_by_mod["none"], (std::vector<std::string>{"map", "Isle"}));
    s.save();
    auto v = record::read<record::Value>(read_file(file()));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v->find("aaa"), record::Value(true));
    EXPECT_EQ(record::to_text(*v->find("zzz")), R"({"kept":[1,2.5]})");
    EXPECT_EQ(record::to_text(*v->find("completed_scenarios")), R"(["map","Isle"])");
    EXPECT_EQ(record::to_text(*v->find("completed_by_mod")), R"({"none":["map","Isle"]})");
    std::string text = read_file(file());
    EXPECT_LT(text.find("\"aaa\""), text.find("\"completed_by_mod\""));
    EXPECT_GT(text.find("\"zzz\""), text.find("\"tutorial_completed\""));
}

TEST_F(SettingsFile, UnreadableFilesGiveDefaultsAndKeepACopy) {
    const char* bad[] = {
        "true",
        "12",
        "not json",
        R"({"scenario_show": "2"})",
        R"({"scenario_show": 1.5})",
        R"({"scenario_order": 9223372036854775808})",
        R"({"language": "ru", "language": "en"})",
        R"({"experimental_rules": {"fast_ai": null}})",
        R"({"experimental_rules": {"inherited": null}})",
        R"({"experimental_rules": 3})",
    };
    for (const char* text : bad) {
        put(text);
        fs::remove(dir_ / "settings.json.bad");
        EXPECT_EQ(Settings::load(), Settings{}) << text;
        EXPECT_EQ(read_file(dir_ / "settings.json.bad"), text);
        // Written again once the copy is safe: the next start finds a file
        // that reads, and says nothing.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Settings::load(), Settings{}) << text;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << text;
    }
    // An empty file too.
    put("");
    fs::remove(dir_ / "settings.json.bad");
    EXPECT_EQ(Settings::load(), Settings{});
    EXPECT_TRUE(fs::exists(dir_ / "settings.json.bad"));
    EXPECT_TRUE(record::read<record::Value>(read_file(file())));
    // A top level that is no object is replaced by the record's members only.
    put("true");
    Settings().save();
    auto v = record::read<record::Value>(read_file(file()));
    ASSERT_TRUE(v && v->is_object());
    EXPECT_EQ(v->as_object().size(), 9u);
}

TEST_F(SettingsFile, RememberedRules) {
    auto read = [](const char* json) {
        return ui::language::remembered_rules(record::read<record::Value>(json).value());
    };
    auto off = read(R"({"fast_ai": true})");
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->fast_ai);
    EXPECT_FALSE(off->bless_once);
    EXPECT_FALSE(off->keep_xp);
    auto on = read(R"({"bless_once": null})");
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->bless_once);
    EXPECT_FALSE(read(R"({"two_potions": null})"));
}

TEST_F(SettingsFile, KeepExperienceIsImportedOnce) {
    put(R"({"language": "en"})");
    write_file(dir_ / "audio.json", R"({"keep_xp_on_promotion": true})");
    Settings s = Settings::load();
    EXPECT_TRUE(s.experimental_rules.keep_xp);
    EXPECT_EQ(s.language, "en");
    std::string written = read_file(file());
    EXPECT_NE(written.find("\"keep_xp\": true"), std::string::npos);
    write_file(dir_ / "audio.json", R"({"keep_xp_on_promotion": false})");
    EXPECT_TRUE(Settings::load().experimental_rules.keep_xp);
    EXPECT_EQ(read_file(file()), written);
}

TEST_F(SettingsFile, MarkCompleted) {
    ui::language::mark_completed(std::nullopt, "Map");
    std::string once = read_file(file());
    ui::language::mark_completed(std::nullopt, "map");  // already won: nothing is written
    EXPECT_EQ(read_file(file()), once);
    ui::language::mark_completed("hub-mod", "map");
    ui::language::mark_completed(std::nullopt, "");
    Settings s = Settings::load();
    EXPECT_EQ(s.completed_by_mod["none"], (std::vector<std::string>{"Map"}));
    EXPECT_EQ(s.completed_by_mod["hub-mod"], (std::vector<std::string>{"map"}));
    ui::language::WonScenarios won;
    EXPECT_FALSE(ui::language::add_won(won, std::nullopt, ""));
    EXPECT_EQ(won.count("none"), 1u);  // the list is made all the same
    EXPECT_TRUE(ui::language::add_won(won, std::nullopt, "ЁЛКА"));
    EXPECT_FALSE(ui::language::add_won(won, std::nullopt, "ёлка"));
}

TEST_F(SettingsFile, ConcurrentUpdatesLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i) ui::language::mark_completed(std::nullopt, "m" + std::to_string(t * 10 + i));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(Settings::load().completed_by_mod["none"].size(), 40u);
}

TEST(SettingsNoFolder, LoadsDefaultsAndWritesNothing) {
    EXPECT_EQ(morvek_test::in_child([] {
                  morvek_test::set_env("MORVEK_SAVE_DIR", std::nullopt);
                  morvek_test::set_env("HOME", std::nullopt);
                  Settings s = Settings::load();
                  s.language = "ru";
                  s.save();
                  return s.tutorial_completed ? 1 : 0;
              }),
              0);
}
