#include <gtest/gtest.h>

#include "services/cloud/merge.hpp"

namespace {

using namespace cloud::merge;
using wire::cloud::MarkLevel;

TEST(CloudMerge, Versions) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.7.1", "1.7.1.0", false},
        {"1.7.1.0", "1.7.1", false},
        {"2", "1.99.99", true},
        {"1.8-beta", "1.7.1", false},
        {"99.0.0", "", false},
        {"+2", "1", true},
        {" 1 . 8", "1.7", true},
        {"1..2", "1", false},
        {"18446744073709551616", "1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(newer_version(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

wire::cloud::Marks marks_of(std::map<std::string, wire::cloud::MarkRecord> maps, std::uint64_t at = 0) {
    wire::cloud::Marks m;
    m.updated_at = at;
    m.maps = std::move(maps);
    return m;
}

TEST(CloudMerge, MarksKeepTheBetterAndEveryMap) {
    const auto rec = [](MarkLevel l, const char* date) {
        return wire::cloud::MarkRecord{l, date, record::Value(date)};
    };
    const auto local = marks_of({{"a", rec(MarkLevel::Yellow, "2024-01-01")},
                                 {"b", rec(MarkLevel::Grey, "2024-01-01")},
                                 {"c", rec(MarkLevel::Green, "2024-05-01")},
                                 {"d", rec(MarkLevel::Green, "2024-05-01")},
                                 {"mine", rec(MarkLevel::Red, "2020-01-01")}},
                                50);
    const auto cloud = marks_of({{"a", rec(MarkLevel::Grey, "2023-01-01")},
                                 {"b", rec(MarkLevel::Yellow, "2025-01-01")},
                                 {"c", rec(MarkLevel::Green, "2024-06-01")},
                                 {"d", rec(MarkLevel::Green, "2024-05-01")},
                                 {"theirs", rec(MarkLevel::Fixes, "2021-01-01")}},
                                90);
    const auto m = merge_marks(local, cloud, 70);
    EXPECT_EQ(m.maps.at("a").level, MarkLevel::Grey);  // better level wins
    EXPECT_EQ(m.maps.at("b").level, MarkLevel::Grey);  // a worse one does not
    EXPECT_EQ(m.maps.at("c").date, "2024-06-01");      // equal levels: the later date
    EXPECT_EQ(m.maps.at("d").mark, local.maps.at("d").mark);
    EXPECT_TRUE(m.maps.count("mine") && m.maps.count("theirs"));
    EXPECT_EQ(m.updated_at, 90u);
    EXPECT_EQ(merge_marks(local, cloud, 1000).updated_at, 1000u);
}

TEST(CloudMerge, SettingsLaterChangeWinsAndTheCloudOnTies) {
    wire::cloud::SyncedSettings local, cloud;
    local.values = {{"same", {"1", 100}}, {"newer_here", {"here", 200}}, {"only_here", {"x", 1}}};
    cloud.values = {{"same", {"2", 100}}, {"newer_here", {"there", 150}}, {"only_there", {"y", 2}}};
    const auto m = merge_settings(local, cloud);
    EXPECT_EQ(m.values.at("same").value, "2");
    EXPECT_EQ(m.values.at("newer_here").value, "here");
    EXPECT_EQ(m.values.at("only_here").value, "x");
    EXPECT_EQ(m.values.at("only_there").value, "y");
    EXPECT_EQ(m.schema, 1u);
}

}  // namespace
