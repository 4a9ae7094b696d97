#include "game/rules/recording/header.hpp"

#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

using namespace rules;
using namespace rules::recording;

TEST(ReplayHeader, OfAGame) {
    playthrough::Game g = playthrough::test::demo_game();
    i18n::set_override(i18n::Lang::Russian);
    header::ReplayHeader h = header::ReplayHeader::of(g, 42);
    i18n::set_override(i18n::Lang::English);
    EXPECT_EQ(header::ReplayHeader::of(g, 42).language, "en");
    i18n::set_override(std::nullopt);
    EXPECT_EQ(h.language, "ru");
    EXPECT_EQ(h.install, 42u);
    EXPECT_EQ(h.morvek, "1.7.1");
    EXPECT_FALSE(h.map || h.map_hash);
    const std::string json = header::to_json(h);
    EXPECT_EQ(json.find("\"map"), std::string::npos);
    EXPECT_TRUE(json.starts_with(R"({"format":1,"morvek":"1.7.1","rules":)")) << json;
    EXPECT_EQ(*header::from_json(json), h);

    g.origin = save::MapRef{"Island", 77};
    h = header::ReplayHeader::of(g, 1);
    EXPECT_EQ(h.map, "Island");
    EXPECT_EQ(h.map_hash, 77u);
    EXPECT_EQ(*header::from_json(header::to_json(h)), h);
}

TEST(ReplayHeader, Fingerprints) {
    content::ExperimentalRules rules;
    const uint64_t plain = header::rules_fingerprint(rules);
    EXPECT_EQ(header::rules_fingerprint(rules), plain);
    rules.fast_ai = true;
    EXPECT_NE(header::rules_fingerprint(rules), plain);
}

TEST(ReplayHeader, ReadingRules) {
    header::ReplayHeader h;
    h.morvek = "1.7.1";
    h.platform = "p";
    h.language = "ru";
    std::string json = header::to_json(h);
    const auto without = [&](const std::string& key, const std::string& value) {
        std::string s = json;
        const std::string item = ",\"" + key + "\":" + value;
        s.erase(s.find(item), item.size());
        return s;
    };
    auto no_lang = header::from_json(without("language", "\"ru\""));
    ASSERT_TRUE(no_lang.ok());
    EXPECT_EQ(no_lang->language, "");
    auto no_platform = header::from_json(without("platform", "\"p\""));
    ASSERT_FALSE(no_platform.ok());
    EXPECT_NE(no_platform.error().find("platform"), std::string::npos);
    EXPECT_TRUE(header::from_json(R"({"x":[1],)" + json.substr(1)).ok());
    EXPECT_FALSE(header::from_json(R"({"format":1,)" + json.substr(1)).ok());
}

TEST(ReplayHeader, InstallHashTakesNamesAndSizes) {
    morvek_test::TempDir a, b;
    for (auto* d : {&a, &b}) {
        std::filesystem::create_directories(d->path() / "Maps_Rus");
        morvek_test::write_file(d->path() / "Maps_Rus" / "One.qmm", "1234");
        morvek_test::write_file(d->path() / "Maps_Rus" / "Two.qmm", "12");
    }
    morvek_test::write_file(b.path() / "Maps_Rus" / "Two.qmm", "ab");  // other bytes, same size
    const uint64_t ha = *header::install_hash(a.path());
    EXPECT_EQ(*header::install_hash(b.path()), ha);
    morvek_test::write_file(b.path() / "Maps_Rus" / "Two.qmm", "abc");
    EXPECT_NE(*header::install_hash(b.path()), ha);
    EXPECT_FALSE(header::install_hash(a.path() / "missing").ok());
}
