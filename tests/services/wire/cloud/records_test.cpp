#include <gtest/gtest.h>

#include "services/cloud/merge.hpp"
#include "support/golden.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/json.hpp"
#include "services/wire/paths.hpp"
#include "services/wire/texts.hpp"

using wire_test::rep;
using wire_test::text_of;
using namespace wire::cloud;

namespace {

SaveMeta good_meta() {
    SaveMeta m;
    m.game = "quelmarch";
    m.map = "m01";
    m.kind = SaveKind::Quick;
    m.device_id = rep("0a", 16);
    m.device = "Desk";
    m.name = "Вечер";
    m.saved_at = 1700000000;
    m.morvek = "1.7.1";
    m.size = 3;
    m.sha256 = rep("ab", 32);
    return m;
}

}  // namespace

TEST(CloudRecords, WrittenInFieldOrderAsPythonWritesThem) {
    EXPECT_EQ(wire::to_json(AccountNew{}), R"({"schema":1})");
    EXPECT_EQ(wire::to_json(AccountNew{}).size(), 12u);
    EXPECT_EQ(wire::to_json(AccountNew{1, rep("a", 32)}), R"({"schema":1,"key":")" + rep("a", 32) + "\"}");
    SaveMeta m = good_meta();
    m.pinned = true;
    morvek_test::expect_golden("wire/save_meta.json", wire::to_json(m));
    SaveMeta blank;
    blank.schema = 1;
    const std::string text = wire::to_json(blank);
    EXPECT_EQ(text, R"({"schema":1,"game":"","map":"","kind":"manual","device_id":"","device":"","name":"",)"
                    R"("saved_at":0,"morvek":"","size":0,"sha256":"","raw_sha256":"","pinned":false})");
    EXPECT_EQ(wire::read<SaveMeta>(text).value(), blank);
}

TEST(CloudRecords, ReadInAnyOrderOrAsArray) {
    const std::string golden = wire::to_json(good_meta());
    auto shuffled = wire::read<SaveMeta>(
        R"({"pinned":false,"note":1,"raw_sha256":"","sha256":")" + rep("ab", 32) +
        R"(","size":3,"morvek":"1.7.1","saved_at":1700000000,"name":"Вечер","device":"Desk","device_id":")" +
        rep("0a", 16) + R"(","kind":"quick","map":"m01","game":"quelmarch","schema":1})");
    ASSERT_TRUE(shuffled) << shuffled.error().text();
    EXPECT_EQ(*shuffled, good_meta());
    auto array = wire::read<SaveMeta>(R"([1,"quelmarch","m01","quick",")" + rep("0a", 16) +
                                      R"(","Desk","Вечер",1700000000,"1.7.1",3,")" + rep("ab", 32) + R"(","",false])");
    ASSERT_TRUE(array) << array.error().text();
    EXPECT_EQ(*array, good_meta());

    struct Bad {
        std::string json;
        const char* part;  // a piece of the error text
    };
    const Bad bad[] = {
        {golden.substr(0, golden.rfind(",\"pinned\"")) + "}", "missing field in struct SaveMeta, field \"pinned\""},
        {R"([1,"g","m","quick","","d","n",0,"1",0,"","",false,1])", "struct SaveMeta with 13 elements"},
        {R"([1,"g","m","quick","","d","n",0,"1",0,""])", "struct SaveMeta with 13 elements"},
        {golden.substr(0, golden.size() - 1) + R"(,"game":"x"})", "repeated field"},
        {"{\"kind\":\"auto\"" + golden.substr(golden.find(",\"device_id\"")), "variant identifier"},
        {"{\"kind\":3" + golden.substr(golden.find(",\"device_id\"")), "variant identifier"},
        {golden + "x", "json: malformed JSON"},
    };
    for (const auto& b : bad) {
        auto r = wire::read<SaveMeta>(b.json);
        ASSERT_FALSE(r) << b.json;
        const std::string t = r.error().text();
        EXPECT_NE(t.find(b.part), std::string::npos) << t;
        EXPECT_EQ(t.find("auto"), std::string::npos) << "input quoted: " << t;
    }
    for (auto [word, kind] :
         {std::pair{"manual", SaveKind::Manual}, {"quick", SaveKind::Quick}, {"session", SaveKind::Session}})
        EXPECT_EQ(wire::read<SaveKind>(std::string("\"") + word + "\"").value(), kind);
}

TEST(CloudRecords, SaveMetaRules) {
    struct Case {
        void (*edit)(SaveMeta&);
        const char* want;
    };
    const Case cases[] = {
        {[](SaveMeta&) {}, ""},
        {[](SaveMeta& m) { m.device_id = ""; }, ""},
        {[](SaveMeta& m) { m.device_id = rep("a", 31); }, "device_id: too short"},
        {[](SaveMeta& m) { m.device_id = rep("a", 33); }, "device_id: 33 is over the limit 32"},
        {[](SaveMeta& m) { m.device_id = rep("a", 31) + "A"; }, "device_id: not lowercase hex"},
        {[](SaveMeta& m) { m.name = rep("я", 200); }, ""},
        {[](SaveMeta& m) { m.name = rep("я", 201); }, "name: 201 is over the limit 200"},
        {[](SaveMeta& m) { m.name = "a\tb"; }, "name: control character"},
        {[](SaveMeta& m) { m.name = ""; }, ""},
        {[](SaveMeta& m) { m.device = ""; }, "device: empty"},
        {[](SaveMeta& m) { m.size = 8388608; }, ""},
        {[](SaveMeta& m) { m.size = 8388609; }, "size: 8388609 is over the limit 8388608"},
        {[](SaveMeta& m) { m.saved_at = 4102444800; }, ""},
        {[](SaveMeta& m) { m.saved_at = 4102444801; }, "saved_at: 4102444801 is over the limit 4102444800"},
        {[](SaveMeta& m) { m.sha256 = ""; }, "sha256: too short"},
        {[](SaveMeta& m) { m.sha256 = rep("a", 65); }, "sha256: 65 is over the limit 64"},
        {[](SaveMeta& m) { m.sha256 = rep("g", 64); }, "sha256: not lowercase hex"},
        {[](SaveMeta& m) { m.raw_sha256 = rep("c", 64); }, ""},
        {[](SaveMeta& m) { m.raw_sha256 = "c"; }, "raw_sha256: too short"},
        {[](SaveMeta& m) { m.game = "."; }, "game: path separator in a key"},
        {[](SaveMeta& m) { m.map = "a/b"; }, "map: path separator in a key"},
        {[](SaveMeta& m) { m.game = rep("g", 129); }, "game: 129 is over the limit 128"},
        {[](SaveMeta& m) { m.morvek = ""; }, "morvek: empty"},
        {[](SaveMeta& m) {
             m = SaveMeta{};
             m.schema = 2;
         },
         "schema: unsupported schema version"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SaveMeta m = good_meta();
        cases[i].edit(m);
        const SaveMeta before = m;
        EXPECT_EQ(text_of(validate(m)), cases[i].want) << "case " << i;
        EXPECT_EQ(m, before);
    }
}

TEST(CloudRecords, SaveListAccountAndLinkRules) {
    SaveList list;
    for (int i = 0; i < 10000; ++i) list.saves.push_back({std::to_string(i), good_meta()});
    EXPECT_EQ(text_of(validate(list)), "");
    list.saves.push_back(list.saves[0]);
    EXPECT_EQ(text_of(validate(list)), "saves: 10001 is over the limit 10000");
    list.saves.resize(6);
    list.saves[2].id = "a/b";
    list.saves[4].meta.device = "";
    EXPECT_EQ(text_of(validate(list)), "id: path separator in a key");
    EXPECT_EQ(text_of(validate(SavePut{"", 1})), "id: empty");

    EXPECT_EQ(text_of(validate(AccountCreated{rep("a", 64)})), "");
    EXPECT_EQ(text_of(validate(AccountCreated{rep("a", 31)})), "account_key: too short");
    EXPECT_EQ(text_of(validate(AccountCreated{rep("A", 40)})), "account_key: not lowercase hex");
    EXPECT_EQ(text_of(validate(LinkRedeemed{rep("A", 70)})), "account_key: 70 is over the limit 64");
    EXPECT_EQ(text_of(validate(AccountNew{1, rep("a", 65)})), "account_key: 65 is over the limit 64");
    EXPECT_EQ(text_of(validate(AccountNew{2, {}})), "schema: unsupported schema version");
    EXPECT_EQ(text_of(validate(LinkIssued{"ABCD2345", 0})), "link_code: not XXXX-XXXX");
    EXPECT_EQ(text_of(validate(LinkIssued{"ABCD-2345", 4102444801})),
              "expires_at: 4102444801 is over the limit 4102444800");
    EXPECT_EQ(text_of(validate(LinkRedeem{1, "ABC2345"})), "link_code: a code has 8 characters");
    EXPECT_EQ(text_of(validate(LinkRedeem{1, "abcd 2345"})), "");
}

TEST(CloudRecords, SavePathEncodesTheIdAsOneSegment) {
    EXPECT_EQ(wire::paths::save("3f2a"), "/v1/saves/3f2a");
    EXPECT_EQ(wire::paths::save("abc"), "/v1/saves/abc");
    EXPECT_EQ(wire::paths::save("a/b?c#d"), "/v1/saves/a%2Fb%3Fc%23d");
    EXPECT_EQ(wire::paths::save(".."), "/v1/saves/%2E%2E");
    EXPECT_EQ(wire::paths::save("a b%"), "/v1/saves/a%20b%25");
}

TEST(CloudMerge, NewerVersion) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"1.8", "1.7.1", true},
        {"1.7.2", "1.7.1", true},
        {"1.10", "1.7.1", true},
        {"2", "1.7.1", true},
        {"1.7.1", "1.7.1", false},
        {"1.7.1.0", "1.7.1", false},
        {" 1.7.1 ", "1.7.1", false},
        {"1.7", "1.7.1", false},
        {"2.0-beta", "1.7.1", false},
        {"", "1.7.1", false},
        {"+2", "1.7.1", true},
        {"1..8", "1.7.1", false},
        {"-2", "1.7.1", false},
        {"18446744073709551615", "1", true},
        {"18446744073709551616", "1", false},
        {"2", "x", false},
        {"1. 8 .0", "1.7.1", true},
        {"1.7.1.1", "1.7.1", true},
    };
    for (const auto& c : cases) EXPECT_EQ(cloud::merge::newer_version(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}
