// Cross-checks the value tree's text forms against the JSON library's own
// dump of the same document: sorted keys, compact and two-space indented.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/record/record.hpp"

namespace {

TEST(RecordLibraryCheck, ValueTreeTextMatchesTheLibraryDump) {
    const char* docs[] = {
        R"({"zeta":{"k":[1,2.5,-3,[],{},[[]],{"a":{}}]},"language":"en\u0001\"\\é","alpha":null,"n":18446744073709551615,"m":-9223372036854775808,"t":true,"f":1.0})",
        R"([])",
        R"({})",
        R"([{"b":1,"a":[true,false,null]}, "x", 0.5])",
    };
    for (const char* doc : docs) {
        auto ours = record::read<record::Value>(doc);
        ASSERT_TRUE(ours.ok()) << ours.error().text();
        nlohmann::json lib = nlohmann::json::parse(doc);
        EXPECT_EQ(record::to_text(*ours), lib.dump()) << doc;
        EXPECT_EQ(record::to_pretty(*ours), lib.dump(2)) << doc;
    }
}

}  // namespace
