#include "services/wire/check.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "services/wire/ack.hpp"
#include "services/wire/ids.hpp"
#include "services/wire/json.hpp"
#include "services/wire/texts.hpp"

using wire_test::rep;
using wire_test::text_of;
namespace check = wire::check;

TEST(WireCheck, KeyTextAndSettingsRulesInOrder) {
    struct Case {
        wire::Checked got;
        const char* want;
    };
    std::map<std::string, std::string> many, over, slash{{"a/b", "x"}}, long_value{{"k", rep("я", 513)}},
        fine{{"k", ""}, {"t", "a\nb"}, {"u", rep("я", 512)}};
    for (int i = 0; i < 256; ++i) many[std::to_string(i)] = "";
    over = many;
    over["/"] = "";  // never looked at: the count fails first
    const Case cases[] = {
        {check::key("k", "a/b", 10), "k: path separator in a key"},
        {check::key("k", "a\\b", 10), "k: path separator in a key"},
        {check::key("k", ".", 10), "k: path separator in a key"},
        {check::key("k", "..", 10), "k: path separator in a key"},
        {check::key("k", "...", 10), ""},
        {check::key("k", "a.b", 10), ""},
        {check::key("k", "", 0), "k: empty"},
        {check::key("k", rep("я", 128), 128), ""},
        {check::key("k", rep("я", 129), 128), "k: 129 is over the limit 128"},
        {check::key("k", "a/\tb", 128), "k: control character"},
        {check::key("k", "a\xC2\x85", 128), "k: control character"},
        {check::text("t", " ", 4), ""},
        {check::text("t", "", 4), "t: empty"},
        {check::optional_text("t", "", 0), ""},
        {check::settings("s", many), ""},
        {check::settings("s", over), "s: 257 is over the limit 256"},
        {check::settings("s", slash), "s: path separator in a key"},
        {check::settings("s", long_value), "s: 513 is over the limit 512"},
        {check::settings("s", fine), ""},
        {check::hex("h", "abc", 4, 8), "h: too short"},
        {check::hex("h", "ABCDEFGHI", 4, 8), "h: 9 is over the limit 8"},
        {check::hex("h", "abcG", 4, 8), "h: not lowercase hex"},
        {check::schema(2), "schema: unsupported schema version"},
        {check::time("at", 4102444800), ""},
        {check::time("at", 4102444801), "at: 4102444801 is over the limit 4102444800"},
        {check::finite("f", -0.0f, 1), ""},
        {check::finite("f", -0.5f, 1), "f: not a finite number in range"},
        {check::finite("f", std::nanf(""), 1), "f: not a finite number in range"},
        {check::finite("f", INFINITY, 1e30f), "f: not a finite number in range"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(text_of(cases[i].got), cases[i].want) << "case " << i;
}

TEST(WireIds, InstallIdAndAccountKeyTestLengthBeforeBytes) {
    auto install = [](std::string s) {
        auto r = wire::ids::InstallId::parse(s);
        return r ? std::string() : r.error().text();
    };
    auto key = [](std::string s) {
        auto r = wire::ids::AccountKey::parse(s);
        return r ? std::string() : r.error().text();
    };
    EXPECT_EQ(install(rep("a1", 16)), "");
    EXPECT_EQ(wire::ids::InstallId::parse(rep("a1", 16))->text(), rep("a1", 16));
    EXPECT_EQ(install(rep("a1", 15) + "aA"), "install_id: not lowercase hex");
    EXPECT_EQ(install(rep("Z", 33)), "install_id: 33 is over the limit 32");
    EXPECT_EQ(install(""), "install_id: too short");
    EXPECT_EQ(key(rep("0", 32)), "");
    EXPECT_EQ(key(rep("f", 64)), "");
    EXPECT_EQ(key(rep("0", 31)), "account_key: too short");
    EXPECT_EQ(key(rep("0", 65)), "account_key: 65 is over the limit 64");
    EXPECT_EQ(key(rep("X", 65)), "account_key: 65 is over the limit 64");
    EXPECT_EQ(key(""), "account_key: too short");
    EXPECT_EQ(key(rep("A", 40)), "account_key: not lowercase hex");
}

TEST(WireIds, LinkCodeParseAndValidate) {
    struct Case {
        const char* in;
        const char* code;  // the parsed form, or the error
    };
    const Case cases[] = {
        {"abcd-2345", "ABCD-2345"},
        {"abcd 2345", "ABCD-2345"},
        {"ABCD2345", "ABCD-2345"},
        {" a-b\tc d\xC2\xA0"
         "2\xE3\x80\x80"
         "345-\n",
         "ABCD-2345"},
        {"\xE2\x80\xAF"
         "abcd2345"
         "\xC2\x85",
         "ABCD-2345"},
        {"abc2345", "link_code: a code has 8 characters"},
        {"abcd23451", "link_code: a code has 8 characters"},
        {"abcd2341", "link_code: character outside the code alphabet"},
        {"abcd234o", "link_code: character outside the code alphabet"},
        {"ABC\xC3\x89"
         "2345",
         "link_code: not XXXX-XXXX"},  // É: ten bytes once formatted
        {"abcd_2345", "link_code: a code has 8 characters"},
    };
    for (const auto& c : cases) {
        auto r = wire::ids::LinkCode::parse(c.in);
        EXPECT_EQ(r ? r->text() : r.error().text(), c.code) << c.in;
    }
    EXPECT_EQ(text_of(wire::ids::validate_link_code("ABCD_2345")), "link_code: not XXXX-XXXX");
    EXPECT_EQ(text_of(wire::ids::validate_link_code("abcd-2345")), "link_code: character outside the code alphabet");
    EXPECT_EQ(text_of(wire::ids::validate_link_code("ABCD-2345")), "");
}

TEST(WireAck, KeysMayBeMissing) {
    auto a = wire::read<wire::Ack>("{}");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->id);
    EXPECT_FALSE(a->ok);
    auto b = wire::read<wire::Ack>(R"({"ok":true,"x":[1],"id":"a1"})");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->id, "a1");
    EXPECT_TRUE(b->ok);
    EXPECT_FALSE(wire::read<wire::Ack>(R"({"ok":true,"ok":false})"));
}
