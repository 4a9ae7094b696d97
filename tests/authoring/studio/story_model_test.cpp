// The story picklists of a map, row checks against the package loader, and
// drafts of triggers and dialogs.
#include <gtest/gtest.h>

#include "packages/pack/aliases/table.hpp"
#include "story_fixture.hpp"

namespace {

using studio::story::Options;
using studio::story::Row;
using studio::story::Section;
namespace te = toml_doc::edit;

TEST(StoryModel, PicklistsOfTheCoast) {
    const Options o = Options::of(story_test::coast(), "coast");
    EXPECT_EQ(o.vars, (std::vector<std::pair<std::string, bool>>{{"dread", true}, {"held", false}}));
    // Own armies and the one a trigger spawns, sorted; buildings sorted.
    EXPECT_EQ(o.armies, (std::vector<std::string>{"guards", "raiders", "reavers"}));
    EXPECT_EQ(o.buildings, (std::vector<std::string>{"castle_1", "market_1"}));
    EXPECT_EQ(o.maps, (std::vector<std::string>{"coast", "inland"}));
    EXPECT_EQ(o.dialogs, (std::vector<std::string>{"gate", "a", "b", "four", "five", "lonely"}));
    EXPECT_EQ(o.choices_of("gate"), (std::vector<std::string>{"pay", "choice_2"}));
    EXPECT_TRUE(o.choices_of("lonely").empty());
    EXPECT_TRUE(o.choices_of("nowhere").empty());
    EXPECT_EQ(o.named, (std::vector<std::string>{"brann", "olmar"}));
    EXPECT_EQ(o.var_is_int("dread"), true);
    EXPECT_EQ(o.var_is_int("held"), false);
    EXPECT_EQ(o.var_is_int("alarm"), std::nullopt);

    // The package's own first, then the base game's in alias order.
    const auto& base = pack::aliases::table();
    const struct {
        const std::vector<std::string>& list;
        std::size_t own;
        const char* prefix;
        std::size_t aliases;
        const char* one;
    } lists[] = {{o.items, 1, "qm:item/", base.item.size(), "qm:item/sword_winner"},
                 {o.units, 1, "qm:", base.unit.size(), "qm:militiaman"},
                 {o.spells, 0, "qm:spell/", base.spell.size(), "qm:spell/healing"}};
    for (const auto& l : lists) {
        ASSERT_EQ(l.list.size(), l.own + l.aliases);
        EXPECT_GT(l.aliases, 10u);
        for (std::size_t i = l.own; i < l.list.size(); ++i) EXPECT_TRUE(l.list[i].starts_with(l.prefix)) << l.list[i];
        EXPECT_TRUE(std::is_sorted(l.list.begin() + std::ptrdiff_t(l.own), l.list.end()));
        EXPECT_NE(std::find(l.list.begin(), l.list.end(), l.one), l.list.end());
    }
    EXPECT_EQ(o.items.front(), "sea_charm");
    EXPECT_EQ(o.units.front(), "sea_guard");

    // A map the package lacks: only spawned armies, no buildings.
    const Options none = Options::of(story_test::coast(), "nowhere");
    EXPECT_EQ(none.armies, (std::vector<std::string>{"reavers"}));
    EXPECT_TRUE(none.buildings.empty());
}

// The loader's word on one row: none, or its problem's message and hint.
std::optional<std::pair<std::string, std::string>> loader_on(Section section, const std::string& row) {
    std::string file = "[[trigger]]\nid = \"t\"\n";
    if (section == Section::When) file += "when = " + row + "\n";
    else
        file += std::string("when = { event = \"game_start\" }\n") + (section == Section::If ? "if" : "then") + " = [" +
                row + "]\n";
    pack::files::Files files;
    files.insert("triggers/t.toml", file);
    const auto [package, report] = pack::load::Package::parse(std::move(files));
    for (const auto& d : report.diagnostics)
        if (d.file == "triggers/t.toml" && d.severity == pack::diag::Severity::Error)
            return std::pair{d.message, d.hint.value_or("")};
    EXPECT_EQ(package.triggers.size(), 1u) << file;
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> checked(Section section, const Row& row) {
    const auto p = studio::story::validate(section, row);
    if (!p) return std::nullopt;
    return std::pair{p->message, p->hint};
}

TEST(StoryModel, ValidateGivesTheReadersWordUnchanged) {
    const Row gold = te::Value::inline_table({{"give_gold", te::Value::string("x")}});
    const auto p = checked(Section::Then, gold);
    ASSERT_TRUE(p);
    EXPECT_EQ(p, loader_on(Section::Then, gold.written()));
    EXPECT_NE(p->first.find("give_gold"), std::string::npos) << p->first;

    // A row the TOML reader refuses: its message, no hint.
    Row broken;
    broken.kind = toml_doc::Kind::Table;
    broken.repr = "{ give_gold = }";
    const auto b = checked(Section::Then, broken);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->second, "");
    const auto syntax = toml_doc::parse("x = { give_gold = }");
    ASSERT_FALSE(syntax);
    EXPECT_EQ(b->first, syntax.error().message);

    EXPECT_EQ(checked(Section::If, te::Value::string("var")),
              (std::pair<std::string, std::string>{"a row is a table", ""}));
}

// Every kind's new row, and each of its values swapped for one of another
// type: validate and the package loader agree on every one.
TEST(StoryModel, ValidateAgreesWithThePackageLoader) {
    pack::load::Package package = story_test::coast();
    const Options o = Options::of(package, "coast");
    const std::vector<Row> wrong{te::Value::string("x"),
                                 te::Value::integer(7),
                                 te::Value::boolean(true),
                                 te::Value::array({te::Value::integer(1)}),
                                 te::Value::inline_table({{"a", te::Value::integer(1)}}),
                                 te::Value::integer(-99999999),
                                 te::Value::string("qm:nobody")};
    std::size_t rows = 0, refused = 0;
    for (const Section section : {Section::When, Section::If, Section::Then})
        for (const auto& kind : studio::story::vocabulary().of(section)) {
            const Row fresh = *studio::story::new_row(section, kind.key, o, std::nullopt);
            std::vector<Row> corpus{fresh};
            for (std::size_t i = 0; i < fresh.entries.size(); ++i)
                for (const Row& w : wrong) {
                    if (section == Section::When && i == 0) continue;  // the event names the kind
                    Row r = fresh;
                    r.entries[i].second = w;
                    corpus.push_back(std::move(r));
                }
            for (const auto& spec_arg : kind.args) {  // the optional arguments too
                Row r = fresh;
                r.entries.emplace_back(spec_arg.key, te::Value::string("x"));
                corpus.push_back(std::move(r));
            }
            for (const Row& r : corpus) {
                const std::string text = r.written();
                const auto mine = checked(section, r);
                EXPECT_EQ(mine, loader_on(section, text)) << text;
                ++rows;
                refused += mine.has_value();
            }
        }
    EXPECT_GT(rows, 600u);
    EXPECT_GT(refused, rows / 2);
}

std::string story_file(const std::string& path) {
    return studio_map_test::read_all(story_test::data("story_coast") / path);
}

std::vector<std::string> written(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(r.written());
    return out;
}

TEST(StoryModel, TriggerDrafts) {
    const std::string text = story_file("triggers/coast.toml");
    const auto arrival = studio::story::trigger_draft(text, "arrival");
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->line, 6u);
    EXPECT_EQ(arrival->map, "coast");
    EXPECT_EQ(arrival->when.written(), "{ event = \"hero_enters\", at = [12, 7] }");
    EXPECT_EQ(written(arrival->if_rows), (std::vector<std::string>{"{ var = \"dread\", op = \">=\", value = 1 }"}));
    EXPECT_EQ(written(arrival->then_rows),
              (std::vector<std::string>{"{ set = \"held\", value = true }", "{ dialog = \"gate\" }"}));
    EXPECT_FALSE(arrival->if_kept || arrival->then_kept);
    EXPECT_EQ(arrival->once, std::nullopt);

    // Rows written as tables of their own stay out of the draft, and the
    // draft says the list holds more than it shows.
    const auto storm = studio::story::trigger_draft(text, "storm");
    ASSERT_TRUE(storm);
    EXPECT_TRUE(storm->then_rows.empty());
    EXPECT_TRUE(storm->then_kept);
    EXPECT_FALSE(storm->if_kept);
    EXPECT_EQ(storm->line, 28u);
    EXPECT_EQ(studio::story::trigger_draft(text, "watch")->map, std::nullopt);

    EXPECT_FALSE(studio::story::trigger_draft(text, "counting"));  // `when` is a table of its own
    EXPECT_FALSE(studio::story::trigger_draft(text, "nowhere"));
    EXPECT_FALSE(studio::story::trigger_draft(text + "\n[[trigger\n", "arrival"));
    EXPECT_FALSE(studio::story::trigger_draft("[[trigger]]\nid = \"t\"\n", "t"));

    const auto first = studio::story::trigger_draft(
        "[[trigger]]\nid = \"t\"\nwhen = { event = \"day_start\" }\nonce = false\nchance = 40\n"
        "if = [{ var = \"a\", value = 1 }, 5, [1]]\nthen = \"x\"\n",
        "t");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->line, 1u);
    EXPECT_EQ(first->once, false);
    EXPECT_EQ(first->chance, 40);
    EXPECT_EQ(first->if_rows.size(), 1u);
    EXPECT_TRUE(first->if_kept);
    EXPECT_TRUE(first->then_kept);
    const auto inline_list = studio::story::trigger_draft(
        "# a\n\ntrigger = [{ id = \"x\", when = { event = \"new_moon\" }, chance = \"50\" }]\n", "x");
    ASSERT_TRUE(inline_list);
    EXPECT_EQ(inline_list->line, 3u);
    EXPECT_EQ(inline_list->chance, std::nullopt);
}

TEST(StoryModel, DialogDrafts) {
    const std::string text = story_file("dialogs/coast.toml");
    const auto gate = studio::story::dialog_draft(text, "gate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->line, 2u);
    EXPECT_EQ(gate->title, "gate.title");
    EXPECT_EQ(gate->speaker, "qm:knight");
    ASSERT_EQ(gate->choices.size(), 2u);
    EXPECT_EQ(gate->choices[0].id, "pay");
    EXPECT_EQ(gate->choices[1].text, "gate.choice_2");
    EXPECT_EQ(written(gate->choices[1].if_rows),
              (std::vector<std::string>{"{ var = \"dread\", op = \"<\", value = 2 }"}));
    EXPECT_EQ(gate->choices[0].then_rows.size(), 2u);
    const auto a = studio::story::dialog_draft(text, "a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->choices.size(), 1u);
    EXPECT_EQ(a->choices[0].id, "on");
    EXPECT_EQ(a->speaker, std::nullopt);
    EXPECT_EQ(a->line, 19u);

    const auto odd =
        studio::story::dialog_draft("[[dialog]]\nid = \"d\"\ntitle = 3\nchoice = [1, { text = \"k\" }]\n", "d");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->title, "");
    EXPECT_TRUE(odd->choices_kept);
    ASSERT_EQ(odd->choices.size(), 1u);
    EXPECT_EQ(odd->choices[0].id, "");
    EXPECT_EQ(odd->choices[0].text, "k");
    EXPECT_FALSE(studio::story::dialog_draft(text, "nowhere"));
}

TEST(StoryModel, TriggerFileOfAMap) {
    // A map whose triggers live in a file of another name keeps that file.
    const auto elsewhere = studio_map_test::parsed(story_test::data("story_elsewhere"));
    const auto [path, create] = studio::story::trigger_file(elsewhere, "coast");
    EXPECT_EQ(path, "triggers/story.toml");
    EXPECT_FALSE(create);
    const auto own = studio::story::trigger_file(story_test::coast(), "coast");
    EXPECT_EQ(own.first, "triggers/coast.toml");
    EXPECT_FALSE(own.second);
    const auto fresh = studio::story::trigger_file(elsewhere, "inland");
    EXPECT_EQ(fresh.first, "triggers/inland.toml");
    ASSERT_TRUE(fresh.second);
    EXPECT_EQ(
        std::get<studio::story::Step::Create>(fresh.second->what),
        (studio::story::Step::Create{"triggers/inland.toml",
                                     "# The triggers of the map inland: when the story moves, and what it does.\n"}));
}

}  // namespace
