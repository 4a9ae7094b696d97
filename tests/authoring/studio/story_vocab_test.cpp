// The story vocabulary against its tables as stated, new rows, row kinds,
// cells, areas and free names.
#include <gtest/gtest.h>

#include "authoring/studio/story/story.hpp"
#include "core/toml/document.hpp"
#include "map_fixture.hpp"

namespace {

using studio::story::ArgKind;
using studio::story::ArgTag;
using studio::story::KindSpec;
using studio::story::Options;
using studio::story::Row;
using studio::story::Section;
namespace te = toml_doc::edit;

const toml_doc::Document& part() {
    static const std::string text = studio_map_test::read_all(studio_map_test::data("story_vocab_part.toml"));
    static const toml_doc::Document doc = std::move(toml_doc::parse(text)).value();
    return doc;
}

std::vector<std::vector<std::string>> rows_of(std::string_view key) {
    std::vector<std::vector<std::string>> out;
    for (const toml_doc::Value row : part().root().find(key).value().elements()) {
        out.emplace_back();
        for (const toml_doc::Value cell : row.elements()) out.back().emplace_back(cell.text());
    }
    return out;
}

std::string kind_text(const ArgKind& k) {
    std::string s = studio::story::vocabulary().kind_names.at(static_cast<std::size_t>(k.tag));
    if (k.tag == ArgTag::Int) s += " " + std::to_string(k.min) + ".." + std::to_string(k.max);
    return s;
}

// The arguments as the stated tables write them: "key Kind [group] optional".
std::string args_text(const KindSpec& s) {
    std::string out;
    for (const auto& a : s.args) {
        if (!out.empty()) out += "; ";
        out += a.key + " " + kind_text(a.kind);
        if (a.group) out += " [" + *a.group + "]";
        if (a.optional) out += " optional";
    }
    return out;
}

TEST(StoryVocab, TheDataFileHoldsTheStatedTables) {
    const auto& v = studio::story::vocabulary();
    std::vector<std::string> kinds;
    for (const toml_doc::Value k : part().root().find("arg_kinds").value().elements()) kinds.emplace_back(k.text());
    EXPECT_EQ(kinds.size(), 31u);
    EXPECT_EQ(v.kind_names, kinds);
    // The program's enum follows the same order.
    EXPECT_EQ(v.kind_names[static_cast<std::size_t>(ArgTag::VarValue)], "VarValue");
    EXPECT_EQ(v.kind_names[static_cast<std::size_t>(ArgTag::NewArmy)], "NewArmy");

    const std::pair<Section, const char*> sections[] = {
        {Section::When, "events"}, {Section::If, "conditions"}, {Section::Then, "actions"}};
    const std::size_t sizes[] = {14, 10, 31};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& specs = v.of(sections[i].first);
        const auto stated = rows_of(sections[i].second);
        ASSERT_EQ(specs.size(), sizes[i]);
        ASSERT_EQ(stated.size(), sizes[i]);
        for (std::size_t k = 0; k < specs.size(); ++k) {
            SCOPED_TRACE(specs[k].key);
            EXPECT_EQ(specs[k].key, stated[k][0]);
            if (sections[i].first == Section::When) {
                EXPECT_FALSE(specs[k].main);
                EXPECT_EQ(args_text(specs[k]), stated[k][1]);
            } else {
                ASSERT_TRUE(specs[k].main);
                EXPECT_EQ(kind_text(*specs[k].main), stated[k][1]);
                EXPECT_EQ(args_text(specs[k]), stated[k][2]);
            }
        }
    }
    const std::pair<Section, const char*> labels[] = {
        {Section::When, "event_labels"}, {Section::If, "condition_labels"}, {Section::Then, "action_labels"}};
    for (const auto& [section, key] : labels) {
        const auto stated = rows_of(key);
        ASSERT_EQ(stated.size(), v.of(section).size());
        for (std::size_t k = 0; k < stated.size(); ++k) {
            EXPECT_EQ(v.of(section)[k].key, stated[k][0]);
            EXPECT_EQ(v.of(section)[k].label, stated[k][1]);
        }
    }
    const auto arg_labels = rows_of("argument_labels");
    ASSERT_EQ(arg_labels.size(), 35u);
    ASSERT_EQ(v.arg_labels.size(), 35u);
    for (std::size_t k = 0; k < arg_labels.size(); ++k)
        EXPECT_EQ(v.arg_labels[k], std::make_pair(arg_labels[k][0], arg_labels[k][1]));
    // Every argument key of every kind has a label.
    for (const Section s : {Section::When, Section::If, Section::Then})
        for (const KindSpec& k : v.of(s))
            for (const auto& a : k.args)
                EXPECT_TRUE(std::any_of(v.arg_labels.begin(), v.arg_labels.end(),
                                        [&](const auto& l) { return l.first == a.key; }))
                    << k.key << "." << a.key;
}

TEST(StoryVocab, ABrokenDataFileIsRefusedWithItsFault) {
    const std::string kinds =
        "arg_kinds = [\"Int\", \"Flag\", \"FixedTrue\", \"Cell\", \"Area\", \"Patrol\", \"Var\", \"VarValue\", "
        "\"Army\", \"Building\", \"Dialog\", \"Choice\", \"Item\", \"Unit\", \"Troops\", \"Spell\", \"Map\", "
        "\"Named\", \"Faction\", \"Side\", \"Op\", \"Model\", \"ArmyOrBuilding\", \"OfKind\", \"Holder\", "
        "\"HolderOrGarrison\", \"HeroFigure\", \"HeroOrArmy\", \"Text\", \"TextKey\", \"NewArmy\"]\n"
        "argument_labels = []\n";
    const auto one = [&](std::string condition) {
        return kinds + "event = []\naction = []\ncondition = [" + condition + "]\n";
    };
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"arg_kinds = [\"Int\"]\nargument_labels = []\nevent = []\ncondition = []\naction = []\n",
         "the argument kinds are 31, not 1"},
        {one("{ key = \"x\", label = \"X\", main = \"Nope\" }"), "x: no argument kind `Nope`"},
        {one("{ key = \"x\", label = \"X\", main = \"Int\" }"), "x: a whole number needs min <= max"},
        {one("{ key = \"x\", label = \"X\", main = \"Int\", min = 3, max = 2 }"), "x: a whole number needs min <= max"},
        {one("{ key = \"x\", label = \"X\", main = \"Army\", min = 0 }"), "x: only a whole number has bounds"},
        {one("{ key = \"x\", label = \"X\" }"), "x: a main value is for conditions and actions"},
    };
    for (const Case& c : cases) {
        const auto read = studio::story::read_vocabulary(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.error);
    }
    EXPECT_TRUE(
        studio::story::read_vocabulary(one("{ key = \"x\", label = \"X\", main = \"Int\", min = 0, max = 1 }")));
}

Options given() {
    Options o;
    o.vars = {{"dread", true}, {"held", false}};
    o.armies = {"guards", "raiders"};
    o.buildings = {"castle_1", "market_1"};
    o.maps = {"coast", "inland"};
    o.dialogs = {"gate", "a"};
    o.choices = {{"gate", {"pay", "choice_2"}}, {"a", {}}};
    o.items = {"qm:item/amulet"};
    o.units = {"qm:swordsman"};
    o.spells = {"qm:spell/fireball"};
    o.named = {"olmar"};
    return o;
}

TEST(StoryVocab, NewRowsOfAllFiftyFiveKindsAreTheStatedOnes) {
    const std::string text = studio_map_test::read_all(studio_map_test::data("story_new_rows.toml"));
    const toml_doc::Document rows = std::move(toml_doc::parse(text)).value();
    const Options o = given();
    std::size_t count = 0;
    for (const auto& [section, key] :
         {std::pair{Section::When, "when"}, {Section::If, "if"}, {Section::Then, "then"}}) {
        const toml_doc::Value table = rows.root().find(key).value();
        ASSERT_EQ(table.size(), studio::story::vocabulary().of(section).size());
        for (const KindSpec& k : studio::story::vocabulary().of(section)) {
            const toml_doc::Key want = table.find(k.key);
            ASSERT_TRUE(want) << k.key;
            const auto row = studio::story::new_row(section, k.key, o, std::nullopt);
            ASSERT_TRUE(row) << k.key;
            EXPECT_EQ(row->written(), want.value().text()) << k.key;
            EXPECT_EQ(studio::story::kind_key(section, *row), k.key);
            ++count;
        }
    }
    EXPECT_EQ(count, 55u);
    EXPECT_FALSE(studio::story::new_row(Section::If, "give_gold", o, std::nullopt));
    EXPECT_FALSE(studio::story::new_row(Section::Then, "heal_army", o, std::nullopt));
}

TEST(StoryVocab, ANewRowOfATrueOrFalseVariableTakesFalseNotANumber) {
    Options o = given();
    o.vars = {{"held", false}, {"dread", true}};
    EXPECT_EQ(studio::story::new_row(Section::Then, "set", o, std::nullopt)->written(),
              "{ set = \"held\", value = false }");
    EXPECT_EQ(studio::story::new_row(Section::If, "var", o, std::nullopt)->written(),
              "{ var = \"held\", value = false }");
    // Not declared at all: the number, as before.
    o.vars.clear();
    EXPECT_EQ(studio::story::new_row(Section::Then, "set", o, std::nullopt)->written(), "{ set = \"\", value = 0 }");
}

TEST(StoryVocab, NewRowsOnEmptyPicklists) {
    Options o;
    o.dialogs = {"quiet", "gate"};
    o.choices = {{"quiet", {}}, {"gate", {"pay"}}};
    const struct {
        Section section;
        const char* kind;
        std::optional<std::string> dialog;
        const char* row;
    } cases[] = {
        {Section::If, "var", std::nullopt, "{ var = \"\", value = 0 }"},
        {Section::Then, "spawn_army", std::nullopt,
         "{ spawn_army = \"army_new\", at = [0, 0], faction = \"enemy\", troops = [] }"},
        {Section::When, "dialog_choice", std::nullopt,
         "{ event = \"dialog_choice\", dialog = \"quiet\", choice = \"\" }"},
        {Section::When, "army_arrives", std::nullopt, "{ event = \"army_arrives\", army = \"\" }"},
        {Section::Then, "cast_on_army", std::nullopt, "{ cast_on_army = \"\", in = \"player\", minutes = 1 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(studio::story::new_row(c.section, c.kind, o, c.dialog)->written(), c.row);
    // The picklist's choices are the row's own dialog's.
    Row row = te::Value::inline_table({{"dialog", te::Value::string("gate")}});
    EXPECT_EQ(studio::story::default_value({ArgTag::Choice}, "choice", o, std::string("gate")).written(), "\"pay\"");
    EXPECT_EQ(studio::story::default_value({ArgTag::Int, -5, -2}, "value", o, std::nullopt).written(), "-2");
    EXPECT_EQ(studio::story::default_value({ArgTag::Int, 3, 9}, "value", o, std::nullopt).written(), "3");
    EXPECT_EQ(studio::story::default_value({ArgTag::Flag}, "all", o, std::nullopt).written(), "false");
    EXPECT_EQ(studio::story::default_value({ArgTag::Flag}, "clear", o, std::nullopt).written(), "true");
    EXPECT_EQ(studio::story::default_value({ArgTag::Patrol}, "patrol", o, std::nullopt).written(), "[[0, 0], [1, 0]]");
    EXPECT_EQ(studio::story::default_value({ArgTag::Op}, "cmp", o, std::nullopt).written(), "\">=\"");
}

TEST(StoryVocab, KindOfARow) {
    const struct {
        Section section;
        Row row;
        std::optional<std::string> kind;
    } cases[] = {
        {Section::Then,
         te::Value::inline_table({{"give_item", te::Value::string("x")}, {"give_gold", te::Value::integer(10)}}),
         "give_gold"},
        {Section::When, te::Value::inline_table({{"event", te::Value::integer(1)}}), std::nullopt},
        {Section::When, te::Value::inline_table({{"event", te::Value::string("whatever")}}), "whatever"},
        {Section::If, te::Value::inline_table({{"value", te::Value::integer(1)}, {"var", te::Value::integer(2)}}),
         "var"},
        {Section::If, te::Value::inline_table({{"set", te::Value::string("a")}}), std::nullopt},
        {Section::Then, te::Value::inline_table({{"heal_army", te::Value::string("player")}}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(studio::story::kind_key(c.section, c.row), c.kind) << c.row.written();
    EXPECT_EQ(studio::story::spec(Section::If, "var")->args.size(), 2u);
    EXPECT_EQ(studio::story::spec(Section::Then, "var"), nullptr);
}

TEST(StoryVocab, CellsAreasAndFreeNames) {
    EXPECT_EQ(studio::story::cell_value({12, 7}).written(), "[12, 7]");
    EXPECT_EQ(studio::story::cell_value({1, 2, 3, 4}).written(), "[1, 2, 3, 4]");
    EXPECT_EQ(studio::story::area_value(5, 5, 2, 9).written(), "[2, 5, 4, 5]");
    EXPECT_EQ(studio::story::area_value(-3, 0, 1, 0).written(), "[0, 0, 5, 1]");
    EXPECT_EQ(studio::story::free_name({"choice", "choice_2"}, "choice"), "choice_3");
    EXPECT_EQ(studio::story::free_name({}, "choice"), "choice");
    EXPECT_EQ(studio::story::free_name({"choice_2"}, "choice"), "choice");
    std::vector<pack::load::Located<pack::triggers::Trigger>> triggers(2);
    triggers[0].value.id = "trigger_1";
    triggers[1].value.id = "trigger_3";
    EXPECT_EQ(studio::story::free_trigger_id(triggers), "trigger_2");
    EXPECT_EQ(studio::story::free_trigger_id(triggers, {"trigger_2"}), "trigger_4");
    EXPECT_EQ(studio::story::free_trigger_id({}), "trigger_1");
    for (const auto& [path, story] : {std::pair{"triggers/coast.toml", true},
                                      {"dialogs/a/b.toml", true},
                                      {"triggers/coast.txt", false},
                                      {"maps/triggers/x.toml", false}})
        EXPECT_EQ(studio::story::is_story_file(path), story) << path;
}

}  // namespace
