// The story row forms on a scripted widget backend: the number, cell and
// name syntaxes, each argument kind's widget, the row editor's kind switch,
// optional arguments and groups, validation, and the list editor's buttons,
// one frame's several results and the pick it tags with its row.
#include <gtest/gtest.h>

#include "core/toml/document.hpp"
#include "support/ui/screens/studio/scripted_form_ui.hpp"

namespace {

namespace sf = ui::studio::story_forms;
using studio::story::ArgKind;
using studio::story::ArgTag;
using studio::story::Row;
using studio_forms_test::ScriptedUi;
using Section = studio::story::Section;

Row story_row(const std::string& text) {
    auto doc = toml_doc::parse("r = " + text + "\n");
    EXPECT_TRUE(doc) << text;
    return studio::story::built(doc.value().root().find("r").value());
}

sf::FormCtx form_ctx() {
    sf::FormCtx ctx;
    ctx.options.vars = {{"gold_paid", true}, {"paid", false}};
    ctx.options.armies = {"band", "guard"};
    ctx.options.buildings = {"keep", "mill"};
    ctx.options.items = {"amulet", "sword"};
    ctx.options.units = {"archer"};
    ctx.options.dialogs = {"road"};
    ctx.options.choices = {{"road", {"pay", "fight"}}};
    return ctx;
}

// The widget's result written as TOML, or "error: ..." or "unchanged".
std::string widget_outcome(const sf::ValueResult& r) {
    if (const auto* v = std::get_if<Row>(&r)) return v->written();
    if (const auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
    return "unchanged";
}

std::string form_rows_text(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) out += (out.empty() ? "" : " | ") + r.written();
    return out;
}

TEST(StoryFormSyntax, WholeNumbersCellsAndTheirErrors) {
    struct Case {
        std::string text;
        std::vector<size_t> counts;
        std::string want;
    };
    const auto ints = [](const Case& c) {
        auto r = sf::parse_ints(c.text, c.counts);
        return r ? "ok " + sf::join_ints(*r) : r.error();
    };
    const Case cases[] = {
        {"1, 2", {2}, "ok 1, 2"},
        {" +7 ,-3 ", {2}, "ok 7, -3"},
        {"1,, 2,", {2}, "ok 1, 2"},
        {"\xC2\xA0"
         "4, 5\xE3\x80\x80",
         {2},
         "ok 4, 5"},  // no-break and ideographic spaces
        {"-9223372036854775808, 9223372036854775807", {2}, "ok -9223372036854775808, 9223372036854775807"},
        {"9223372036854775808, 1", {2}, "`9223372036854775808` is not a whole number"},
        {"12a, 3", {2}, "`12a` is not a whole number"},
        {"+, 3", {2}, "`+` is not a whole number"},
        {"1 2", {2}, "`1 2` is not a whole number"},
        {"0x10, 1", {2}, "`0x10` is not a whole number"},
        {"3", {2, 4}, "write 2 or 4 numbers, e.g. `12, 7`"},
        {"1, 2, 3, 4", {2, 4}, "ok 1, 2, 3, 4"},
        {"", {2}, "write 2 numbers, e.g. `12, 7`"},
    };
    for (const Case& c : cases) EXPECT_EQ(ints(c), c.want) << c.text;

    const std::pair<std::string, std::string> cells[] = {
        {"1, 2; 3, 4", "[[1, 2], [3, 4]]"},
        {" ; 1,2;; ", "[[1, 2]]"},
        {"", "[]"},
        {"1, 2; 3", "error: write 2 numbers, e.g. `12, 7`"},
        {"1, 2; x, 4", "error: `x` is not a whole number"},
    };
    for (const auto& [text, want] : cells) {
        auto r = sf::parse_cells(text);
        EXPECT_EQ(r ? r->written() : "error: " + r.error(), want) << text;
    }
    EXPECT_EQ(sf::string_array({"a", "b c"}).written(), "[\"a\", \"b c\"]");
}

TEST(StoryFormWidgets, EachKindShowsItsValueAndWritesWhatTheUserGave) {
    struct Case {
        const char* name;
        ArgKind kind;
        std::string key, current, row;
        std::string id;     // the input, by widget id ("" for none)
        std::string input;  // typed, picked, or "click"/"toggle"
        std::string shown;  // what the widget with `id` shows ("" to skip)
        std::string want;
    };
    const Case cases[] = {
        {"patrol shown",
         {ArgTag::Patrol},
         "patrol",
         "[[1, 2], \"x\", [3, 4]]",
         "{}",
         "w",
         "1, 2; 3, 4",
         "1, 2; ; 3, 4",
         "[[1, 2], [3, 4]]"},
        {"patrol error",
         {ArgTag::Patrol},
         "patrol",
         "[]",
         "{}",
         "w",
         "1, 2; 3",
         "",
         "error: write 2 numbers, e.g. `12, 7`"},
        {"troops", {ArgTag::Troops}, "troops", "[\"a\", 3]", "{}", "w", "a,, b ,", "a", "[\"a\", \"b\"]"},
        {"holder of to", {ArgTag::Holder}, "to", "\"player\"", "{}", "w", "pack", "player", "\"pack\""},
        {"holder of in", {ArgTag::Holder}, "in", "\"player\"", "{}", "w", "pack", "player", "unchanged"},  // not
                                                                                                           // offered
        {"holder army", {ArgTag::Holder}, "in", "\"player\"", "{}", "w", "guard", "player", "\"guard\""},
        {"model figure",
         {ArgTag::HeroFigure},
         "figure",
         "\"default\"",
         "{}",
         "w",
         "model ghosts",
         "default",
         "{ model = \"ghosts\" }"},
        {"figure shown",
         {ArgTag::HeroFigure},
         "figure",
         "{ model = \"ghosts\" }",
         "{}",
         "w",
         "archer",
         "model ghosts",
         "\"archer\""},
        {"int bounds", {ArgTag::Int, 0, 100}, "n", "5", "{}", "w", "250", "5", "100"},
        {"int not int", {ArgTag::Int, 0, 100}, "n", "\"x\"", "{}", "w", "7", "0", "7"},
        {"flag", {ArgTag::Flag}, "value", "true", "{}", "w", "toggle", "ticked", "false"},
        {"cell x", {ArgTag::Cell}, "at", "[4, 9]", "{}", "w-x", "12", "4", "[12, 9]"},
        {"cell y past bounds", {ArgTag::Cell}, "at", "[4]", "{}", "w-y", "5000", "0", "[4, 999]"},
        {"area", {ArgTag::Area}, "at", "[1, 2]", "{}", "w", "3, 4, 5, 6", "1, 2", "[3, 4, 5, 6]"},
        {"area error", {ArgTag::Area}, "at", "[1, 2]", "{}", "w", "3", "", "error: write 2 or 4 numbers, e.g. `12, 7`"},
        {"choice of dialog",
         {ArgTag::Choice},
         "choice",
         "\"pay\"",
         "{ dialog = \"road\" }",
         "w",
         "fight",
         "pay",
         "\"fight\""},
        {"whole var value", {ArgTag::VarValue}, "value", "1", "{ set = \"gold_paid\" }", "w", "3", "1", "3"},
        {"flag var value", {ArgTag::VarValue}, "value", "1", "{ set = \"paid\" }", "w", "toggle", "clear", "true"},
        {"undeclared var",
         {ArgTag::VarValue},
         "value",
         "true",
         "{ set = \"nobody\" }",
         "w",
         "toggle",
         "ticked",
         "false"},
        {"garrison added",
         {ArgTag::ArmyOrBuilding},
         "add_units",
         "\"band\"",
         "{ add_units = \"band\" }",
         "w",
         "garrison",
         "band",
         "\"garrison\""},
        {"buildings of",
         {ArgTag::ArmyOrBuilding},
         "add_units",
         "\"keep\"",
         "{ add_units = \"keep\", of = \"building\" }",
         "w",
         "mill",
         "keep",
         "\"mill\""},
        {"empty list: a field", {ArgTag::Spell}, "spell", "\"fire\"", "{}", "w", "ice", "fire", "\"ice\""},
        {"fixed true", {ArgTag::FixedTrue}, "permanent", "true", "{}", "", "", "", "unchanged"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        sf::FormCtx ctx = form_ctx();
        if (c.input == "toggle") ui.toggled.insert(c.id);
        else if (c.kind.tag == ArgTag::Int || c.kind.tag == ArgTag::Cell ||
                 (c.kind.tag == ArgTag::VarValue && c.input != "toggle"))
            ui.numbers[c.id] = std::stoll(c.input);
        else if (!c.id.empty()) ui.typed[c.id] = c.input;
        const Row current = story_row(c.current);
        const Row r = story_row(c.row);
        const sf::ValueResult got = sf::value_widget(ui, "w", c.kind, c.key, &current, r, Section::Then, ctx);
        EXPECT_EQ(widget_outcome(got), c.want) << c.name;
        if (!c.shown.empty()) {
            EXPECT_EQ(ui.shown[c.id], c.shown) << c.name;
        }
        EXPECT_FALSE(ctx.pick) << c.name;
    }
}

TEST(StoryFormWidgets, TheMapButtonsArmAPickAndTheLastClickedWins) {
    ScriptedUi ui;
    sf::FormCtx ctx = form_ctx();
    const Row r = story_row("{}");
    const Row at = story_row("[1, 2]");
    ui.clicked = {"w-pick"};
    EXPECT_EQ(widget_outcome(sf::value_widget(ui, "w", {ArgTag::Cell}, "at", &at, r, Section::If, ctx)), "unchanged");
    EXPECT_EQ(ctx.pick, (sf::ArmedPick{std::nullopt, "at", false, Section::If}));
    ui.next();
    ui.clicked = {"w-pick", "w-outline"};
    (void)sf::value_widget(ui, "w", {ArgTag::Area}, "to", &at, r, Section::Then, ctx);
    EXPECT_EQ(ctx.pick, (sf::ArmedPick{std::nullopt, "to", true, Section::Then}));
    EXPECT_TRUE(ui.all_taken());
}

TEST(StoryRowEditor, AKindSwitchBuildsAFreshRowAndNothingCarriesOver) {
    sf::FormCtx ctx = form_ctx();
    ScriptedUi ui;
    ui.typed["r-kind"] = "give_item";
    sf::RowEdit e = sf::row_editor(ui, "r", Section::Then, story_row("{ give_gold = 50 }"), ctx, false, true);
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    const Row item = std::get<sf::RowEdit::Replace>(e.what).row;
    EXPECT_EQ(item.written().find("50"), std::string::npos) << item.written();
    EXPECT_EQ(ui.shown["r-kind"], "give_gold");
    EXPECT_EQ(ui.offered["r-kind"].size(), 31u);
    ui.next();
    ui.typed["r-kind"] = "give_gold";
    e = sf::row_editor(ui, "r", Section::Then, item, ctx, false, true);
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    EXPECT_EQ(std::get<sf::RowEdit::Replace>(e.what).row.written(), "{ give_gold = 0 }");
    // The grids of the three sections offer every kind of each.
    ui.next();
    (void)sf::row_editor(ui, "w", Section::When, story_row("{ event = \"week_start\" }"), ctx, false, false);
    (void)sf::row_editor(ui, "i", Section::If, story_row("{ var = \"paid\", value = true }"), ctx, false, false);
    EXPECT_EQ(ui.offered["w-kind"].size(), 14u);
    EXPECT_EQ(ui.offered["i-kind"].size(), 10u);
    EXPECT_EQ(ui.open_grids, 0);
}

TEST(StoryRowEditor, OptionalArgumentsAndGroupsOfAlternatives) {
    sf::FormCtx ctx = form_ctx();
    ScriptedUi ui;
    // Unticked, then ticked: the default, not the old value.
    const Row add = story_row("{ add = \"gold_paid\", value = 3, min = 7 }");
    ui.toggled = {"min-on"};
    sf::RowEdit e = sf::row_editor(ui, "r", Section::Then, add, ctx, false, true);
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    const Row without = std::get<sf::RowEdit::Replace>(e.what).row;
    EXPECT_EQ(without.written(), "{ add = \"gold_paid\", value = 3 }");
    ui.next();
    EXPECT_EQ(ui.shown["r-min"], "");
    ui.toggled = {"min-on"};
    e = sf::row_editor(ui, "r", Section::Then, without, ctx, false, true);
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    EXPECT_EQ(std::get<sf::RowEdit::Replace>(e.what).row.written(), "{ add = \"gold_paid\", value = 3, min = 0 }");

    // An optional group set to "none" keeps no member; "none" is shown for a row of no member.
    ui.next();
    const Row arrives = story_row("{ event = \"army_arrives\", army = \"band\", at = [2, 3] }");
    ui.typed["r-where-pick"] = "none";
    e = sf::row_editor(ui, "r", Section::When, arrives, ctx, false, false);
    EXPECT_EQ(ui.shown["r-where-pick"], "at");
    EXPECT_EQ(ui.offered["r-where-pick"], (std::vector<std::string>{"at", "building", "none"}));
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    const Row nowhere = std::get<sf::RowEdit::Replace>(e.what).row;
    EXPECT_EQ(nowhere.written(), "{ event = \"army_arrives\", army = \"band\" }");
    ui.next();
    ui.typed["r-where-pick"] = "building";
    e = sf::row_editor(ui, "r", Section::When, nowhere, ctx, false, false);
    EXPECT_EQ(ui.shown["r-where-pick"], "none");
    ASSERT_TRUE(std::holds_alternative<sf::RowEdit::Replace>(e.what));
    EXPECT_EQ(std::get<sf::RowEdit::Replace>(e.what).row.written(),
              "{ event = \"army_arrives\", army = \"band\", building = \"keep\" }");
    EXPECT_EQ(ui.shown["r-where-building"], "keep") << "the new member's widget in the same frame";
}

TEST(StoryRowEditor, AnInvalidRowIsNeverWrittenAndTheFirstErrorWins) {
    sf::FormCtx ctx = form_ctx();
    ScriptedUi ui;
    const Row hero = story_row("{ event = \"hero_enters\", at = [1, 2] }");
    // A field error: the row is not written.
    const auto failed = [](const sf::RowEdit& e) {
        const auto* f = std::get_if<sf::RowEdit::Failed>(&e.what);
        return f ? f->text : std::string("not failed");
    };
    ui.typed["r-at"] = "3";
    sf::RowEdit e = sf::row_editor(ui, "r", Section::When, story_row("{ event = \"hero_enters\", at = [1, 2] }"), ctx,
                                   false, false);
    (void)hero;
    // hero_enters takes an area or a cell: the typed "3" is neither.
    EXPECT_EQ(failed(e), "write 2 or 4 numbers, e.g. `12, 7`");
    // The header's kind error stands over the field's.
    ui.next();
    ui.typed["r-kind"] = "no_such_moment";
    ui.typed["r-at"] = "3";
    e = sf::row_editor(ui, "r", Section::When, story_row("{ event = \"hero_enters\", at = [1, 2] }"), ctx, false,
                       false);
    EXPECT_EQ(failed(e), "`no_such_moment` is not a kind");
    // A row the package's reader refuses is not handed back.
    ui.next();
    ui.numbers["r-pos"] = 5;
    e = sf::row_editor(ui, "r", Section::Then, story_row("{ give_gold = 1, bogus = 2 }"), ctx, false, true);
    EXPECT_TRUE(std::holds_alternative<sf::RowEdit::Failed>(e.what));
    // A Remove clicked in the frame of a change stands.
    ui.next();
    ui.numbers["r-pos"] = 5;
    ui.clicked = {"r-remove"};
    e = sf::row_editor(ui, "r", Section::Then, story_row("{ give_gold = 1 }"), ctx, false, true);
    EXPECT_TRUE(std::holds_alternative<sf::RowEdit::Remove>(e.what));
}

TEST(StoryListEditor, ButtonsSeveralResultsOfAFrameAndTheAddLine) {
    sf::FormCtx ctx = form_ctx();
    ScriptedUi ui;
    const std::vector<Row> one{story_row("{ victory = true }")};
    sf::ListEdit l = sf::list_editor(ui, "then", Section::Then, one, ctx);
    EXPECT_FALSE(l.error);
    EXPECT_FALSE(l.rows);
    EXPECT_FALSE(ui.has_button("then-0-up")) << "one row shows no Up";
    EXPECT_FALSE(ui.has_button("then-0-down"));
    EXPECT_TRUE(ui.has_button("then-0-remove"));
    EXPECT_EQ(ui.open_frames, 0);

    // Removing the only row gives the empty list.
    ui.next();
    ui.clicked = {"then-0-remove"};
    l = sf::list_editor(ui, "then", Section::Then, one, ctx);
    ASSERT_TRUE(l.rows);
    EXPECT_TRUE(l.rows->empty());

    const std::vector<Row> three{story_row("{ give_gold = 1 }"), story_row("{ give_gold = 2 }"),
                                 story_row("{ give_gold = 3 }")};
    struct Case {
        const char* name;
        std::set<std::string> clicks;
        std::map<std::string, int64_t> numbers;
        std::string want;
    };
    const Case cases[] = {
        {"up", {"then-1-up"}, {}, "{ give_gold = 2 } | { give_gold = 1 } | { give_gold = 3 }"},
        // The ends move nothing and so edit nothing: no list to write.
        {"up at the top", {"then-0-up"}, {}, ""},
        {"down at the bottom", {"then-2-down"}, {}, ""},
        {"a change, then a removal above it",
         {"then-0-remove"},
         {{"then-2-pos", 9}},
         "{ give_gold = 2 } | { give_gold = 9 }"},
        {"two removals: the first only",
         {"then-0-remove", "then-2-remove"},
         {},
         "{ give_gold = 2 } | { give_gold = 3 }"},
        {"an action added",
         {"then-add"},
         {},
         "{ give_gold = 1 } | { give_gold = 2 } | { give_gold = 3 } | " +
             studio::story::new_row(Section::Then, "set", ctx.options, std::nullopt)->written()},
    };
    for (const Case& c : cases) {
        ui.next();
        ui.clicked = c.clicks;
        ui.numbers = c.numbers;
        l = sf::list_editor(ui, "then", Section::Then, three, ctx);
        EXPECT_FALSE(l.error) << c.name << " " << l.error.value_or("");
        EXPECT_TRUE(ui.has_button("then-1-up")) << c.name;
        if (c.want.empty()) {
            EXPECT_FALSE(l.rows) << c.name;
            continue;
        }
        ASSERT_TRUE(l.rows) << c.name;
        EXPECT_EQ(form_rows_text(*l.rows), c.want) << c.name;
    }
    // An invalid row anywhere: nothing is written.
    ui.next();
    ui.clicked = {"then-add"};
    l = sf::list_editor(ui, "then", Section::Then, {story_row("{ give_gold = 1, bogus = 1 }")}, ctx);
    EXPECT_TRUE(l.error);
    EXPECT_FALSE(l.rows);
}

TEST(StoryListEditor, APickArmedInARowCarriesItsIndexButNotFromTheWhenRow) {
    sf::FormCtx ctx = form_ctx();
    ScriptedUi ui;
    const std::vector<Row> rows{story_row("{ victory = true }"), story_row("{ victory = true }"),
                                story_row("{ teleport_army = \"band\", at = [1, 1] }")};
    ui.clicked = {"then-2-dest-at-pick"};
    (void)sf::list_editor(ui, "then", Section::Then, rows, ctx);
    ASSERT_TRUE(ui.all_taken()) << "the third row draws its cell widget";
    EXPECT_EQ(ctx.pick, (sf::ArmedPick{2u, "at", false, Section::Then}));

    // Armed in the `when` row, the `if` list (another section) leaves it untagged.
    ctx.pick.reset();
    ui.next();
    ui.clicked = {"when-at-pick"};
    (void)sf::row_editor(ui, "when", Section::When, story_row("{ event = \"hero_enters\", at = [1, 2] }"), ctx, false,
                         false);
    (void)sf::list_editor(ui, "if", Section::If, {story_row("{ var = \"paid\", value = true }")}, ctx);
    EXPECT_EQ(ctx.pick, (sf::ArmedPick{std::nullopt, "at", false, Section::When}));
}

}  // namespace
