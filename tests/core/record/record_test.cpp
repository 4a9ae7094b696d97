// The record layer's reading rules, writing forms and round trips, driven
// through the sample records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/record/samples.hpp"  // tests/record

namespace {

using sample::Body;
using sample::Event;
using sample::Rules;
using sample::Settings;
using sample::Unit;

const char* UNIT_JSON = R"({"def":7,"level":2,"slot":{"row":"Back","col":3},"wage_kind":"Mercenary","died_at":null,)"
                        R"("potions":[1,2],"xp":-5})";

template <class T>
std::string error_of(std::string_view text) {
    auto r = record::read<T>(text);
    EXPECT_FALSE(r.ok()) << text;
    return r.ok() ? std::string() : r.error().text();
}

struct Refusal {
    const char* what;
    std::string text;
    record::ErrorKind kind;
    const char* message;  // must occur in Error::text()
};

TEST(RecordRead, RefusalsNameTheProblemTheRecordAndThePlace) {
    const std::string u = UNIT_JSON;
    auto with = [&](const std::string& extra) { return u.substr(0, u.size() - 1) + "," + extra + "}"; };
    const Refusal cases[] = {
        {"duplicate", with(R"("def":8)"), record::ErrorKind::DuplicateField,
         R"(struct Unit: duplicate field "def" at line 1 column)"},
        {"both names of one field", with(R"("sign_off":true,"sign_off_level":true)"), record::ErrorKind::DuplicateField,
         R"(duplicate field "sign_off")"},
        {"duplicate unknown key", with(R"("x":1,"x":2)"), record::ErrorKind::DuplicateField, R"(duplicate field "x")"},
        {"missing", R"({"level":2})", record::ErrorKind::MissingField, R"(struct Unit: missing field "def")"},
        {"wrong type", with(R"("carry":"0.5")"), record::ErrorKind::InvalidType,
         R"(struct Unit, field "carry": invalid type: string "0.5", expected f32)"},
        {"float for an integer", R"({"def":1.0})", record::ErrorKind::InvalidType, "floating point 1, expected u32"},
        {"u8 above 255", with(R"("potions_drunk":256)"), record::ErrorKind::InvalidValue,
         R"(field "potions_drunk": invalid value: integer 256, expected u8)"},
        {"negative unsigned", R"({"def":-1})", record::ErrorKind::InvalidValue, "integer -1, expected u32"},
        {"nested record names itself", R"({"def":1,"level":1,"slot":{"row":"Back","col":300}})",
         record::ErrorKind::InvalidValue, R"(struct Slot, field "col": invalid value: integer 300, expected u8)"},
        {"not an object", R"("unit")", record::ErrorKind::InvalidType, "expected struct Unit"},
        {"array too short", "[false,0,7,2]", record::ErrorKind::InvalidLength,
         "invalid length 4, expected struct Unit with 12 elements"},
        {"array too long",
         "[false,0,7,2,{\"row\":\"Back\",\"col\":1},\"Leader\",null,[],0,[null,null,null,null],0,true,1]",
         record::ErrorKind::InvalidLength, "invalid length 13, expected struct Unit with 12 elements"},
        {"spells of wrong length", with(R"("spells":[null])"), record::ErrorKind::InvalidLength,
         "invalid length 1, expected a tuple of size 4"},
        {"syntax", R"({"def":1,)", record::ErrorKind::Syntax, "struct Unit: syntax error while parsing object key"},
        {"trailing text", std::string(UNIT_JSON) + " x", record::ErrorKind::Syntax, "syntax error"},
        {"line and column", "{\n  \"def\": 1,\n  \"level\": true}", record::ErrorKind::InvalidType,
         "boolean true, expected i32 at line 3 column"},
    };
    for (const Refusal& c : cases) {
        auto r = record::read<Unit>(c.text);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().kind, c.kind) << c.what << ": " << r.error().text();
        EXPECT_NE(r.error().text().find(c.message), std::string::npos) << c.what << ": " << r.error().text();
    }
}

TEST(RecordRead, UnknownMembersAreSkippedWholeFromTextAndValueTree) {
    const auto plain = record::read<Unit>(UNIT_JSON);
    ASSERT_TRUE(plain.ok()) << plain.error().text();
    // Nested unknown members before, between and after known fields.
    const std::string text =
        R"({"aa":{"x":[1,{"y":[]},[[]]],"z":{}},"def":7,"level":2,"mm":[],"slot":{"row":"Back","col":3,"q":[{}]},)"
        R"("wage_kind":"Mercenary","died_at":null,"potions":[1,2],"xp":-5,"zz":[[{"a":"}"}]]})";
    auto from_text = record::read<Unit>(text);
    ASSERT_TRUE(from_text.ok()) << from_text.error().text();
    EXPECT_EQ(*from_text, *plain);
    auto tree = record::read<record::Value>(text);
    ASSERT_TRUE(tree.ok());
    auto from_tree = record::from_value<Unit>(*tree);
    ASSERT_TRUE(from_tree.ok()) << from_tree.error().text();
    EXPECT_EQ(*from_tree, *plain);
}

TEST(RecordRead, EnumsByNameOrOneKeyObject) {
    std::string u = UNIT_JSON;
    auto swap = [&](const std::string& v) {
        std::string t = u;
        t.replace(t.find("\"Mercenary\""), 11, v);
        return t;
    };
    EXPECT_EQ(record::read<Unit>(swap(R"({"Leader":null})"))->wage_kind, sample::WageKind::Leader);
    EXPECT_NE(error_of<Unit>(swap(R"("Boss")"))
                  .find(R"(unknown variant "Boss", expected one of "Leader", "Recruit", "Mercenary", "Event")"),
              std::string::npos);
    EXPECT_NE(error_of<Unit>(swap(R"({"Leader":1})")).find("invalid type: integer 1"), std::string::npos);
    EXPECT_NE(error_of<Unit>(swap(R"({"Leader":null,"Event":null})")).find("one key"), std::string::npos);
    EXPECT_NE(error_of<Unit>(swap("2")).find("expected enum WageKind"), std::string::npos);
}

TEST(RecordRead, ObjectAndArrayFormsWithDefaultsAndLegacyNames) {
    auto obj = record::read<Unit>(std::string(UNIT_JSON).insert(1, R"("sign_off_level":4,"new_key":[{"a":1}],)"));
    ASSERT_TRUE(obj.ok()) << obj.error().text();
    EXPECT_EQ(obj->def, 7u);
    EXPECT_EQ(obj->slot, (sample::Slot{sample::Row::Back, 3}));
    EXPECT_EQ(obj->xp, -5);
    EXPECT_EQ(obj->potions_drunk, 0);  // defaulted
    EXPECT_FALSE(obj->died_at);

    EXPECT_TRUE(obj->sign_off);  // through the field's own codec: a number reads as "not 0"
    EXPECT_FALSE(record::read<Unit>(std::string(UNIT_JSON).insert(1, R"("sign_off":0,)"))->sign_off);
    EXPECT_NE(error_of<Unit>(std::string(UNIT_JSON).insert(1, R"("sign_off":"yes",)"))
                  .find("data did not match any variant of untagged enum Saved"),
              std::string::npos);

    // The array form stops early where only defaulted fields follow.
    auto arr = record::read<Unit>(R"([true,3,7,2,{"row":"Front","col":0},"Event",12,[5],1])");
    ASSERT_TRUE(arr.ok()) << arr.error().text();
    EXPECT_TRUE(arr->battle_disabled);
    EXPECT_EQ(arr->died_at, 12u);
    EXPECT_EQ(arr->carry, 0.0f);

    // An empty object is a valid Rules: everything optional; legacy keys read only.
    auto rules = record::read<Rules>(R"({"multiple_rings":true,"six_cells":null})");
    ASSERT_TRUE(rules.ok());
    EXPECT_TRUE(rules->multiple_rings);
    EXPECT_FALSE(rules->six_cells);
    EXPECT_EQ(record::to_text(*rules), R"({"two_potions":false,"six_cells":null})");
    EXPECT_EQ(record::read<Rules>("[true]")->two_potions, true);
    EXPECT_NE(error_of<Rules>(R"({"two_potions":null})").find("invalid type: null, expected a boolean"),
              std::string::npos);
}

TEST(RecordRead, IntegersAreExactAtTheEdges) {
    EXPECT_EQ(record::read<std::vector<std::int64_t>>("[-9223372036854775808,9223372036854775807]").value(),
              (std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()}));
    EXPECT_EQ(record::read<std::vector<std::uint64_t>>("[18446744073709551615]").value()[0],
              std::numeric_limits<std::uint64_t>::max());
    const std::pair<const char*, const char*> refused[] = {
        {"[9223372036854775808]", "invalid value: integer 9223372036854775808, expected i64"},
        {"[18446744073709551616]", "invalid type: floating point 18446744073709551616, expected i64"},
        {"[1e3]", "invalid type: floating point 1000, expected i64"},
        {"[-129]", "invalid value: integer -129, expected i8"},
    };
    EXPECT_NE(error_of<std::vector<std::int64_t>>(refused[0].first).find(refused[0].second), std::string::npos);
    EXPECT_NE(error_of<std::vector<std::int64_t>>(refused[1].first).find(refused[1].second), std::string::npos);
    EXPECT_NE(error_of<std::vector<std::int64_t>>(refused[2].first).find(refused[2].second), std::string::npos);
    EXPECT_NE(error_of<std::vector<std::int8_t>>(refused[3].first).find(refused[3].second), std::string::npos);

    auto big = record::read<std::map<std::uint64_t, int>>(R"({"18446744073709551615":1})");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->begin()->first, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE((record::read<std::map<std::uint64_t, int>>(R"({"18446744073709551616":1})").ok()));
    EXPECT_FALSE((record::read<std::map<std::uint8_t, int>>(R"({"007":1})").ok()));
}

TEST(RecordRead, VariantForms) {
    auto events = record::read<std::vector<Event>>(
        R"([{"Arrived":4},{"LevelUp":[1,5]},{"Tribute":{"mana":3,"at":2,"other":0}},{"Tribute":[2,3]},"LoopGuard",{"LoopGuard":null}])");
    ASSERT_TRUE(events.ok()) << events.error().text();
    const std::vector<Event> want = {sample::Arrived{4},    sample::LevelUp{1, 5}, sample::Tribute{2, 3},
                                     sample::Tribute{2, 3}, sample::LoopGuard{},   sample::LoopGuard{}};
    EXPECT_EQ(*events, want);
    EXPECT_EQ(
        record::to_text(*events),
        R"([{"Arrived":4},{"LevelUp":[1,5]},{"Tribute":{"at":2,"mana":3}},{"Tribute":{"at":2,"mana":3}},"LoopGuard","LoopGuard"])");

    const std::pair<const char*, const char*> refused[] = {
        {R"("Arrived")", "the variant carries data"},
        {R"({"Left":1})", R"(unknown variant "Left", expected one of "Arrived", "LevelUp", "Tribute", "LoopGuard")"},
        {R"({"LevelUp":[1]})", "invalid length 1, expected struct LevelUp with 2 elements"},
        {R"({"LevelUp":{"index":1,"level":2}})", "expected struct LevelUp"},
        {R"({"Arrived":1,"Arrived":2})", "one key"},
        {R"({})", "expected enum Event"},
        {R"({"Tribute":{"at":1}})", R"(missing field "mana")"},
    };
    for (auto [text, message] : refused)
        EXPECT_NE(error_of<Event>(text).find(message), std::string::npos) << text << ": " << error_of<Event>(text);
}

TEST(RecordWrite, FloatFormsInTextAndValueTree) {
    struct Case {
        float f;
        const char* text;
        const char* tree;
    };
    const Case cases[] = {
        {0.1f, "0.1", "0.10000000149011612"},
        {2.0f, "2.0", "2.0"},
        {-0.0f, "-0.0", "-0.0"},
        {1e20f, "1e+20", "100000002004087734272.0"},
        {1e-7f, "1e-07", "1.0000000116860974e-07"},
        {std::numeric_limits<float>::infinity(), "null", "null"},
        {std::numeric_limits<float>::quiet_NaN(), "null", "null"},
    };
    for (const Case& c : cases) {
        Body b;
        b.pos = {c.f, 0.5f};
        std::string text = record::to_text(b);
        std::string tree = record::to_text(record::to_value(b));
        EXPECT_EQ(text.substr(0, text.find(']') + 1), std::string(R"({"pos":[)") + c.text + ",0.5]");
        EXPECT_NE(tree.find(std::string(R"("pos":[)") + c.tree + ",0.5]"), std::string::npos) << tree;
        // Both forms read back to the same 32-bit value; null to the default.
        for (const std::string& form : {text, tree}) {
            auto back = record::read<Body>(form);
            ASSERT_TRUE(back.ok()) << back.error().text();
            float want = std::isfinite(c.f) ? c.f : 0.0f;
            EXPECT_EQ(std::signbit(back->pos[0]), std::signbit(want));
            EXPECT_EQ(back->pos[0], want);
        }
    }
    Body b;
    b.minutes = 0.1;
    EXPECT_NE(record::to_text(b).find(R"("minutes":0.1,)"), std::string::npos);
    EXPECT_FALSE(record::read<Body>(R"({"pos":[1e39,0],"met_armies":[]})").ok());  // beyond f32
}

TEST(RecordWrite, FieldOrderVersusSortedTreeAndPretty) {
    Body b;
    b.pos = {1.5f, 2};
    b.back_to = std::array<std::int32_t, 2>{3, -4};
    b.met_armies = {9, 1};
    b.names = {{12, "b"}, {5, "a\"\n\x01\xff"}};
    b.opaque = record::Value::object();
    b.opaque["z"] = 1;
    b.opaque["a"] = record::Value::array();
    const std::string fields =
        R"({"pos":[1.5,2.0],"minutes":0.0,"back_to":[3,-4],"met_armies":[1,9],"wide_row":true,"pending":[],)"
        R"("names":{"5":"a\"\n\u0001\uFFFD","12":"b"},"squad":[],"opaque":{"a":[],"z":1}})";
    std::string want_fields = fields;
    want_fields.replace(want_fields.find("\\uFFFD"), 6, "\xEF\xBF\xBD");
    EXPECT_EQ(record::to_text(b), want_fields);
    EXPECT_EQ(record::to_text(record::to_value(b)),
              "{\"back_to\":[3,-4],\"met_armies\":[1,9],\"minutes\":0.0,\"names\":{\"12\":\"b\",\"5\":\"a\\\"\\n\\u0001"
              "\xEF\xBF\xBD\"},\"opaque\":{\"a\":[],\"z\":1},\"pending\":[],\"pos\":[1.5,2.0],\"squad\":[],\"wide_"
              "row\":true}");
    b.back_to.reset();
    b.names.clear();
    b.opaque = record::Value();
    EXPECT_EQ(
        record::to_pretty(record::to_value(b)),
        "{\n  \"met_armies\": [\n    1,\n    9\n  ],\n  \"minutes\": 0.0,\n  \"names\": {},\n  \"opaque\": null,\n"
        "  \"pending\": [],\n  \"pos\": [\n    1.5,\n    2.0\n  ],\n  \"squad\": [],\n  \"wide_row\": true\n}");
    EXPECT_EQ(record::to_pretty(sample::Slot{}), "{\n  \"row\": \"Front\",\n  \"col\": 0\n}");
}

TEST(RecordRoundTrip, TextAndValueTreeGiveTheSameRecord) {
    Body b;
    b.pos = {0.1f, -3.25f};
    b.minutes = 1e300;
    b.met_armies = {0, 255};
    b.pending = {sample::Arrived{1}, sample::LevelUp{2, -3}, sample::LoopGuard{}, sample::Tribute{4, 5}};
    b.names = {{0, "ß"}, {4294967295u, ""}};
    Unit u;
    u.def = 4294967295u;
    u.level = std::numeric_limits<std::int32_t>::min();
    u.died_at = std::numeric_limits<std::uint64_t>::max();
    u.spells[2] = sample::SpellSlot{3, 18446744073709551615ull};
    u.carry = 0.3333333f;
    u.xp = std::numeric_limits<std::int64_t>::min();
    b.squad = {u, Unit{}};
    b.opaque =
        record::Value(record::Array{record::Value(1.5), record::Value(-2), record::Value("x"), record::Value(true)});
    for (const std::string& text : {record::to_text(b), record::to_text(record::to_value(b)), record::to_pretty(b)}) {
        auto back = record::read<Body>(text);
        ASSERT_TRUE(back.ok()) << back.error().text();
        EXPECT_EQ(*back, b) << text;
    }
    auto from_tree = record::from_value<Body>(record::to_value(b));
    ASSERT_TRUE(from_tree.ok()) << from_tree.error().text();
    EXPECT_EQ(*from_tree, b);
}

TEST(RecordRoundTrip, NonFiniteWritesNullAndReadsTheFieldDefault) {
    Unit u;
    u.carry = std::numeric_limits<float>::infinity();
    std::string text = record::to_text(u);
    EXPECT_NE(text.find(R"("carry":null)"), std::string::npos);
    auto back = record::read<Unit>(text);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(back->carry, 0.0f);

    // A field may say what null reads as; elsewhere null keeps the value there.
    auto body = record::read<Body>(R"({"pos":[null,2],"minutes":null,"met_armies":[]})");
    ASSERT_TRUE(body.ok()) << body.error().text();
    EXPECT_EQ(body->minutes, -1.0);
    EXPECT_EQ(body->pos[0], 0.0f);
    EXPECT_EQ(record::to_text(record::to_value(std::vector<double>{std::nan(""), 1})), "[null,1.0]");
}

TEST(RecordExtra, ForeignMembersSurviveARewrite) {
    const char* file = R"({"zeta":{"k":[1,2.5]},"language":"en","alpha":null,"scenario_lang":3})";
    auto s = record::read<Settings>(file);
    ASSERT_TRUE(s.ok()) << s.error().text();
    EXPECT_EQ(s->language, "en");
    EXPECT_EQ(s->extra.size(), 2u);
    s->tutorial_completed = true;
    s->extra["language"] = "shadowed";  // a declared key is written once, from its field
    EXPECT_EQ(record::to_pretty(record::to_value(*s)),
              "{\n  \"alpha\": null,\n  \"completed_by_mod\": {},\n  \"language\": \"en\",\n  \"scenario_lang\": 3,\n"
              "  \"tutorial_completed\": true,\n  \"zeta\": {\n    \"k\": [\n      1,\n      2.5\n    ]\n  }\n}");
    EXPECT_NE(error_of<Settings>("[\"en\"]").find("expected struct Settings"), std::string::npos);
    EXPECT_NE(error_of<Settings>(R"({"alpha":1,"alpha":2})").find(R"(duplicate field "alpha")"), std::string::npos);
}

TEST(RecordValue, ParseKeepsNumbersAndRefusesDuplicatesAndDepth) {
    auto v = record::read<record::Value>(R"({"b":[1,-1,1.0,18446744073709551615,"s"],"a":{}})");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(record::to_text(*v), R"({"a":{},"b":[1,-1,1.0,18446744073709551615,"s"]})");
    EXPECT_EQ(v->find("b")->as_array()[0], record::Value(1));
    EXPECT_FALSE(record::read<record::Value>(R"({"a":{"x":1,"x":1}})").ok());
    std::string deep(600, '[');
    deep += std::string(600, ']');
    auto d = record::read<record::Value>(deep);
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error().text().find("nesting deeper than 512"), std::string::npos);
}

}  // namespace
