#include "services/wire/cloud/mark_record.hpp"

#include <gtest/gtest.h>

using rules::marks::Level;

TEST(MarkRecord, NeedsAllThreeKeys) {
    auto m = record::read<wire::cloud::MarkRecord>(R"({"date":"2024-01-01","level":"red","mark":{"x":1},"other":2})");
    ASSERT_TRUE(m) << m.error().text();
    EXPECT_EQ(m->level, Level::Red);
    EXPECT_TRUE(m->mark.is_object());
    auto a = record::read<wire::cloud::MarkRecord>(R"(["bogus","d",null])");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->level, Level::Yellow);
    for (const char* bad : {R"({"level":"red","date":"d"})", R"({"level":"red","mark":1})",
                            R"({"level":"red","date":"d","mark":1,"date":"e"})", R"(["red","d"])"}) {
        auto r = record::read<wire::cloud::MarkRecord>(bad);
        EXPECT_FALSE(r) << bad;
    }
    auto missing = record::read<wire::cloud::MarkRecord>(R"({"level":"red","date":"d"})");
    EXPECT_NE(missing.error().text().find("mark"), std::string::npos);
}
