#include "game/rules/marks/records.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/rules/marks/date.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

using namespace rules::marks;
namespace fs = std::filesystem;

namespace {

RunMark mark_of(Level l, Reason r = Honest{}) { return RunMark{l, std::move(r), {}}; }

// A fresh save folder for one test, set through MORVEK_SAVE_DIR.
struct SaveDir {
    morvek_test::TempDir tmp{"marks"};
    fs::path dir = tmp.path();
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (dir / "saves").string()};
    fs::path file() const { return dir / "saves" / "marks.json"; }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(Records, BestMarkPerMapByLowerCasedName) {
    Records r;
    EXPECT_TRUE(r.record_victory("Дальний Берег", mark_of(Level::Fixes), "2024-01-01"));
    ASSERT_TRUE(r.maps.count("дальний берег"));
    EXPECT_FALSE(r.record_victory("дальний берег", mark_of(Level::Fixes), "2024-02-02"));  // equal: date stays
    EXPECT_EQ(r.get("ДАЛЬНИЙ БЕРЕГ")->date, "2024-01-01");
    EXPECT_TRUE(r.record_victory("Дальний берег", mark_of(Level::Green), "2024-03-03"));
    EXPECT_EQ(*r.get("дальний берег"), (Record{mark_of(Level::Green), "2024-03-03"}));

    r.record_victory("Y", mark_of(Level::Yellow), "d");
    EXPECT_FALSE(r.record_victory("y", mark_of(Level::Red), "e"));

    EXPECT_TRUE(r.put_key("Cloud", Record{mark_of(Level::Green), "d"}));
    EXPECT_EQ(r.get("Cloud"), nullptr);  // lookups lower-case, the key was stored as given
    EXPECT_FALSE(r.put_key(std::string(MAX_KEY_BYTES + 1, 'k'), Record{}));
}

TEST(Records, CampaignIsTheWorstRecordFirstAmongEquals) {
    Records r;
    r.put_key("a", Record{mark_of(Level::Fixes), "1"});
    r.put_key("b", Record{mark_of(Level::Red, Cheat{}), "2"});
    r.put_key("c", Record{mark_of(Level::Red), "3"});
    std::vector<std::string> three{"A", "b", "c"};
    ASSERT_NE(r.campaign(three), nullptr);
    EXPECT_EQ(r.campaign(three)->date, "2");
    std::vector<std::string> missing{"a", "zz", "c"};
    EXPECT_EQ(r.campaign(missing), nullptr);
    EXPECT_EQ(r.campaign({}), nullptr);
}

TEST(Records, PrettyFormAndReading) {
    Records r;
    r.record_victory("Zeta", mark_of(Level::Green), "2024-05-06");
    RunMark m = mark_of(Level::Fixes, Setting{"Battle AI strength"});
    m.note_setting("Battle AI strength", "Maximum (Morvek)");
    r.record_victory("alpha", m, "2024-01-02");
    const char* expected = R"J({
  "maps": {
    "alpha": {
      "mark": {
        "level": "fixes",
        "reason": {
          "Setting": "Battle AI strength"
        },
        "settings": [
          [
            "Battle AI strength",
            "Maximum (Morvek)"
          ]
        ]
      },
      "date": "2024-01-02"
    },
    "zeta": {
      "mark": {
        "level": "green",
        "reason": "Honest"
      },
      "date": "2024-05-06"
    }
  }
})J";
    EXPECT_EQ(r.to_json(), expected);
    EXPECT_EQ(Records::from_json(expected), r);
    EXPECT_EQ(Records{}.to_json(), "{\n  \"maps\": {}\n}");
    EXPECT_EQ(Records::from_json("{}"), Records{});

    // Read marks are regraded; anything unreadable reads as no records.
    auto g = Records::from_json(R"({"maps":{"m":{"mark":{"level":"grey","reason":"Unknown"},"date":"d"}}})");
    EXPECT_EQ(g.maps.at("m").mark, mark_of(Level::Green, Unknown{}));
    for (const char* bad :
         {"not json", R"({"maps":{"m":{"mark":{"level":"red","reason":"Honest"}}}})",
          R"({"maps":{"m":{"mark":{"level":"red","reason":"Nope"},"date":"d"}}})", R"({"maps":{},"maps":{}})"})
        EXPECT_TRUE(Records::from_json(bad).maps.empty()) << bad;
}

TEST(Records, VictoriesWriteTheFileOnlyWhenTheyImprove) {
    SaveDir s;
    EXPECT_TRUE(Records::load().maps.empty());  // no file yet
    // The day the victory was written, on either side of a midnight the test may cross.
    const std::string before = today();
    record_victory("North", mark_of(Level::Fixes));
    const std::string after = today();
    ASSERT_TRUE(fs::exists(s.file()));
    auto loaded = Records::load();
    ASSERT_TRUE(loaded.get("north"));
    const std::string written = loaded.get("north")->date;
    EXPECT_TRUE(written == before || written == after) << written;
    EXPECT_FALSE(fs::exists(s.file().string() + ".tmp"));

    // A key the program does not know survives only if the file is not rewritten.
    std::string text = slurp(s.file());
    std::string marked = text;
    marked.insert(1, "\"note\":1,");
    spit(s.file(), marked);
    record_victory("north", mark_of(Level::Fixes));
    EXPECT_EQ(slurp(s.file()), marked);
    record_victory("north", mark_of(Level::Green));
    EXPECT_EQ(Records::load().get("north")->mark.level, Level::Green);
    EXPECT_EQ(slurp(s.file()).find("note"), std::string::npos);
}

TEST(Records, AnUnreadableFileIsKeptAsideBeforeTheNextVictory) {
    SaveDir s;
    spit(s.file(), "{\"maps\": {broken");
    EXPECT_TRUE(Records::load().maps.empty());
    EXPECT_TRUE(fs::exists(s.file()));  // reading alone leaves it
    record_victory("South", mark_of(Level::Green));
    EXPECT_EQ(slurp(s.file().string() + ".bad"), "{\"maps\": {broken");
    EXPECT_TRUE(Records::load().get("south"));
}

TEST(Records, WritersInTwoThreadsLoseNoRecord) {
    SaveDir s;
    auto writer = [](std::string prefix) {
        for (int i = 0; i < 20; ++i) record_victory(prefix + std::to_string(i), mark_of(Level::Green));
    };
    std::thread a(writer, "a"), b([&] {
        for (int i = 0; i < 20; ++i)
            update_file([&](Records& r) {
                return r.put_key("b" + std::to_string(i), Record{mark_of(Level::Red), "d"});
            });
    });
    a.join();
    b.join();
    EXPECT_EQ(Records::load().maps.size(), 40u);
}

TEST(Records, SaveFailureLeavesNothingBehind) {
    SaveDir s;
    spit(s.dir / "saves", "a file where the folder should be");
    Records r;
    r.put_key("k", Record{});
    r.save();  // logged, not thrown
    EXPECT_TRUE(fs::is_regular_file(s.dir / "saves"));
}
