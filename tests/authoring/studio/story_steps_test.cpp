// The story's step lists and edits, applied through the workspace and read
// back from the files they wrote.
#include <gtest/gtest.h>

#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/vars/vars.hpp"
#include "story_fixture.hpp"

namespace {

using studio::story::Row;
using studio::story::Section;
using studio::story::Step;
namespace te = toml_doc::edit;

// Each step as "create <path>" or "edit <path>".
std::vector<std::string> outline(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (const Step& s : steps) {
        if (const auto* c = std::get_if<Step::Create>(&s.what)) out.push_back("create " + c->path);
        else out.push_back("edit " + std::get<Step::Edit>(s.what).path);
    }
    return out;
}

std::vector<std::string> ids(const toml_doc::Value array) {
    std::vector<std::string> out;
    for (const toml_doc::Value e : array.elements()) out.emplace_back(e.find("id").value().text());
    return out;
}

struct Opened : studio_map_test::Copy {
    pack::load::Package package;
    explicit Opened(const std::string& name) : Copy(name), package(story_test::reparsed(ws)) {}
    studio::story::TextSource texts() const { return studio::story::texts_of(ws); }
    void apply(const std::vector<Step>& steps, const std::string& label = "New") {
        const auto e = studio::story::apply_steps(ws, steps, label);
        EXPECT_FALSE(e) << *e;
    }
    toml_doc::Document doc(const std::string& path) const { return story_test::doc_of(text(path)); }
};

TEST(StorySteps, NewTriggersGoToTheFileOfTheMapsTriggers) {
    Opened o("story_elsewhere");
    const auto first = studio::story::new_trigger_steps(o.package, "coast", o.texts());
    EXPECT_EQ(first.id, "trigger_2");
    EXPECT_EQ(outline(first.steps), (std::vector<std::string>{"edit triggers/story.toml"}));
    o.apply(first.steps, "New trigger");
    // Before the next build: the text holds trigger_2 already.
    const auto second = studio::story::new_trigger_steps(o.package, "coast", o.texts());
    EXPECT_EQ(second.id, "trigger_3");
    o.apply(second.steps, "New trigger");
    const auto doc = o.doc("triggers/story.toml");
    EXPECT_EQ(ids(story_test::at(doc, {"trigger"})), (std::vector<std::string>{"trigger_1", "trigger_2", "trigger_3"}));
    std::vector<toml_doc::Value> members;
    for (const toml_doc::Value t : story_test::at(doc, {"trigger"}).elements()) members.push_back(t);
    EXPECT_EQ(members[1].find("map").value().text(), "coast");
    EXPECT_EQ(members[1].find("when").value().find("event").value().text(), "game_start");
    EXPECT_FALSE(members[1].find("then"));
    EXPECT_FALSE(members[1].find("if"));
    EXPECT_EQ(o.ws.history.undo.back().label, "New trigger");
    const auto after = story_test::reparsed(o.ws);
    EXPECT_EQ(after.triggers.size(), 3u);
    EXPECT_FALSE(after.report.has_errors()) << after.report.to_text();

    // A map without triggers gets its own file, made first.
    const auto inland = studio::story::new_trigger_steps(o.package, "inland", o.texts());
    EXPECT_EQ(outline(inland.steps),
              (std::vector<std::string>{"create triggers/inland.toml", "edit triggers/inland.toml"}));
    o.apply(inland.steps);
    EXPECT_EQ(o.text("triggers/inland.toml").substr(0, 76),
              "# The triggers of the map inland: when the story moves, and what it does.\n\n[");
    // Made since the last build, the file is not made again.
    EXPECT_EQ(outline(studio::story::new_trigger_steps(o.package, "inland", o.texts()).steps),
              (std::vector<std::string>{"edit triggers/inland.toml"}));
}

TEST(StorySteps, NewDialogsWriteTheirTextsInEveryLanguage) {
    Opened plain("story_plain");
    const auto made = studio::story::new_dialog_steps(plain.package, "coast", plain.texts());
    EXPECT_EQ(made.id, "new_dialog");
    EXPECT_EQ(outline(made.steps),
              (std::vector<std::string>{"create dialogs/coast.toml", "edit texts/en.toml", "edit texts/en.toml",
                                        "edit texts/ru.toml", "edit texts/ru.toml", "edit dialogs/coast.toml"}));
    plain.apply(made.steps);
    EXPECT_EQ(studio::story::new_dialog_steps(plain.package, "coast", plain.texts()).id, "new_dialog_2");
    for (const char* lang : {"texts/en.toml", "texts/ru.toml"}) {
        const auto doc = plain.doc(lang);
        EXPECT_EQ(story_test::at(doc, {"new_dialog", "title"}).text(), "new_dialog") << lang;
        EXPECT_EQ(story_test::at(doc, {"new_dialog", "text"}).text(), "new_dialog") << lang;
        EXPECT_EQ(story_test::at(doc, {"coast", "title"}).kind(), toml_doc::Kind::String);  // kept
    }
    const auto dialogs = plain.doc("dialogs/coast.toml");
    const toml_doc::Value d = *story_test::at(dialogs, {"dialog"}).elements().begin();
    EXPECT_EQ(d.find("title").value().text(), "new_dialog.title");
    EXPECT_EQ(d.find("text").value().text(), "new_dialog.text");
    const auto again = story_test::reparsed(plain.ws);
    ASSERT_EQ(again.dialogs.size(), 1u);
    EXPECT_EQ(again.dialogs[0].value.title, "new_dialog.title");

    Opened bare("story_notexts");
    const auto lone = studio::story::new_dialog_steps(bare.package, "coast", bare.texts());
    EXPECT_EQ(outline(lone.steps), (std::vector<std::string>{"create dialogs/coast.toml", "edit dialogs/coast.toml"}));
    bare.apply(lone.steps);
    EXPECT_EQ(story_test::reparsed(bare.ws).dialogs.size(), 1u);
}

TEST(StorySteps, ChoicesUpToTheWindowsLimit) {
    Opened o("story_coast");
    const auto fifth = studio::story::add_choice_steps(o.package, "four", o.texts());
    ASSERT_TRUE(fifth) << fifth.error();
    EXPECT_EQ(fifth->id, "choice_5");
    EXPECT_EQ(outline(fifth->steps),
              (std::vector<std::string>{"edit texts/en.toml", "edit texts/ru.toml", "edit dialogs/inland.toml"}));
    o.apply(fifth->steps, "New choice");
    const auto doc = o.doc("dialogs/inland.toml");
    const toml_doc::Value four = *story_test::at(doc, {"dialog"}).elements().begin();
    EXPECT_EQ(ids(four.find("choice").value()),
              (std::vector<std::string>{"choice", "choice_2", "choice_3", "choice_4", "choice_5"}));
    EXPECT_EQ(story_test::at(o.doc("texts/ru.toml"), {"four", "choice_5"}).text(), "choice_5");

    // The sixth is refused before the next build too, and so is one for five.
    for (const char* dialog : {"four", "five"}) {
        const auto refused = studio::story::add_choice_steps(o.package, dialog, o.texts());
        ASSERT_FALSE(refused) << dialog;
        EXPECT_EQ(refused.error(), "a window shows at most 5 choices");
    }
    EXPECT_EQ(studio::story::add_choice_steps(o.package, "gate", story_test::none())->id, "choice");  // pay, choice_2
    EXPECT_EQ(studio::story::add_choice_steps(o.package, "nowhere", o.texts()).error(), "no dialog `nowhere`");

    // Choices written as one inline list take the new one in that list, the
    // old ones as they stood.
    const auto more = studio::story::add_choice_steps(o.package, "a", o.texts());
    ASSERT_TRUE(more) << more.error();
    EXPECT_EQ(more->id, "choice");
    o.apply(more->steps, "New choice");
    const std::string text = o.text("dialogs/coast.toml");
    EXPECT_NE(text.find("choice = [\n    { id = \"on\", text = \"a.on\", then = [{ dialog = \"b\" }, { random_var = "
                        "\"dread\", min = 0, "
                        "max = 3 }] },\n    { id = \"choice\", text = \"a.choice\" },\n]\n"),
              std::string::npos)
        << text;
    const auto again = story_test::reparsed(o.ws);
    EXPECT_FALSE(again.report.has_errors()) << again.report.to_text();
    const auto a =
        std::find_if(again.dialogs.begin(), again.dialogs.end(), [](const auto& d) { return d.value.id == "a"; });
    ASSERT_EQ(a->value.choices.size(), 2u);
    EXPECT_EQ(a->value.choices[0].actions.size(), 2u);
}

const char* ALL_PLACEHOLDERS =
    "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\n"
    "when = { event = \"dialog_choice\", dialog = \"my_dialog\", choice = \"my_choice\" }\n"
    "if = [{ army_alive = \"my_army\" }]\nthen = [{ set = \"my_var\", value = 1 }]\n";
const char* SET_A_VARIABLE =
    "[[trigger]]\nid = \"my_trigger\"\nmap = \"my_map\"\n"
    "when = { event = \"dialog_choice\", dialog = \"my_dialog\", choice = \"my_choice\" }\n"
    "then = [{ set = \"my_var\", value = 1 }]\n";

TEST(StorySteps, ATemplateWithEveryPlaceholderOnAPackageWithoutDialogs) {
    Opened o("story_plain");
    const auto made = studio::story::template_steps(o.package, "coast", ALL_PLACEHOLDERS, o.texts());
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made->id, "trigger_1");
    EXPECT_EQ(
        outline(made->steps),
        (std::vector<std::string>{"create triggers/coast.toml", "create dialogs/coast.toml", "edit texts/en.toml",
                                  "edit texts/en.toml", "edit texts/ru.toml", "edit texts/ru.toml",
                                  "edit dialogs/coast.toml", "edit texts/en.toml", "edit texts/ru.toml",
                                  "edit dialogs/coast.toml", "edit triggers/coast.toml", "edit triggers/coast.toml"}));
    o.apply(made->steps, "From template");
    const auto p = story_test::reparsed(o.ws);
    EXPECT_FALSE(p.report.has_errors()) << p.report.to_text();
    ASSERT_EQ(p.triggers.size(), 1u);
    const auto& t = p.triggers[0].value;
    EXPECT_EQ(t.id, "trigger_1");
    EXPECT_EQ(t.map, "coast");
    EXPECT_EQ(t.when, (pack::triggers::Event{pack::triggers::when::DialogChoice{"new_dialog", "choice"}}));
    EXPECT_EQ(t.conds, (std::vector<pack::triggers::Cond>{pack::triggers::cond::ArmyAlive{"raiders", true}}));
    ASSERT_EQ(p.vars.size(), 1u);
    EXPECT_EQ(p.vars[0].value, (pack::triggers::Var{"my_var", pack::triggers::Int{0}, pack::triggers::VarKind::Int}));
    ASSERT_EQ(p.dialogs.size(), 1u);
    ASSERT_EQ(p.dialogs[0].value.choices.size(), 1u);
    EXPECT_EQ(p.dialogs[0].value.choices[0].text, "new_dialog.choice");
    EXPECT_EQ(story_test::at(o.doc("texts/ru.toml"), {"new_dialog", "choice"}).text(), "choice");

    // A template without a dialog adds none, and one after it takes the next id.
    const auto plain = studio::story::template_steps(
        o.package, "coast", "[[trigger]]\nid = \"x\"\nwhen = { event = \"week_start\" }\n", o.texts());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->id, "trigger_2");
    EXPECT_EQ(outline(plain->steps), (std::vector<std::string>{"edit triggers/coast.toml"}));
}

TEST(StorySteps, TemplatesTakeDialogsFromElsewhereAndWholeNumberVariables) {
    // The map's own dialogs file has none: the package's first dialog, and its first choice.
    Opened o("story_elsewhere");
    const auto made = studio::story::template_steps(o.package, "coast", SET_A_VARIABLE, o.texts());
    ASSERT_TRUE(made);
    const auto& edit = std::get<Step::Edit>(made->steps.back().what);
    ASSERT_EQ(edit.edits.size(), 1u);
    const auto& fields = std::get<studio::doc::DocEdit::AddEntry>(edit.edits[0].what).fields;
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[2].second.written(), "{ event = \"dialog_choice\", dialog = \"inn\", choice = \"stay\" }");
    // No variable: my_var is declared with 0.
    EXPECT_EQ(fields[3].second.written(), "[{ set = \"my_var\", value = 1 }]");
    EXPECT_EQ(outline(made->steps), (std::vector<std::string>{"edit triggers/story.toml", "edit triggers/story.toml"}));

    // The first declared variable is true/false: the whole-number one is
    // taken, and a flag called my_var makes the new one my_var_2.
    const struct {
        const char* vars;
        const char* then;
        std::size_t steps;
    } cases[] = {
        {"[vars]\nalarm = false\ncount = 3\n", "[{ set = \"count\", value = 1 }]", 1},
        {"[vars]\nalarm = false\n", "[{ set = \"my_var\", value = 1 }]", 2},
        {"[vars]\nmy_var = false\n", "[{ set = \"my_var_2\", value = 1 }]", 2},
    };
    for (const auto& c : cases) {
        pack::files::Files files;
        files.insert("dialogs/coast.toml",
                     "[[dialog]]\nid = \"d\"\ntitle = \"t\"\ntext = \"x\"\nchoice = [{ id = \"c\", text = \"k\" }]\n");
        files.insert("triggers/coast.toml", c.vars);
        const auto package = pack::load::Package::parse(std::move(files)).first;
        const auto steps = studio::story::template_steps(package, "coast", SET_A_VARIABLE, story_test::none());
        ASSERT_TRUE(steps);
        ASSERT_EQ(steps->steps.size(), c.steps) << c.vars;
        const auto& last = std::get<Step::Edit>(steps->steps.back().what);
        const auto& f = std::get<studio::doc::DocEdit::AddEntry>(last.edits[0].what).fields;
        EXPECT_EQ(f.back().second.written(), c.then) << c.vars;
        const auto then = studio::story::validate(Section::Then, *te::Value::parse(f.back().second.written().substr(
                                                                     1, f.back().second.written().size() - 2)));
        EXPECT_FALSE(then) << then->message;
    }
    const auto broken = studio::story::template_steps(o.package, "coast", "[[trigger]\n", o.texts());
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("the template does not parse: ")) << broken.error();
}

TEST(StorySteps, GarrisonRepair) {
    const auto row = [](std::vector<std::pair<std::string, Row>> e) { return te::Value::inline_table(std::move(e)); };
    const auto s = [](const char* t) { return te::Value::string(t); };
    const Row no_troops = te::Value::array({});
    const struct {
        Section section;
        Row in;
        const char* out;
    } cases[] = {
        {Section::Then, row({{"add_units", s("garrison")}, {"of", s("army")}, {"troops", no_troops}}),
         "{ add_units = \"garrison\", troops = [], garrison = \"castle\" }"},
        {Section::Then, row({{"add_units", s("rebels")}, {"garrison", s("castle")}}), "{ add_units = \"rebels\" }"},
        {Section::Then, row({{"add_units", s("garrison")}, {"garrison", s("keep")}}),
         "{ add_units = \"garrison\", garrison = \"keep\" }"},
        {Section::Then, row({{"remove_spells", s("garrison")}}),
         "{ remove_spells = \"garrison\", garrison = \"castle\" }"},
        {Section::Then, row({{"give_item", s("x")}, {"garrison", s("keep")}}),
         "{ give_item = \"x\", garrison = \"keep\" }"},
        {Section::If, row({{"add_units", s("garrison")}}), "{ add_units = \"garrison\" }"},
    };
    for (auto c : cases) {
        studio::story::fix_garrison(c.section, c.in, "castle");
        EXPECT_EQ(c.in.written(), c.out);
    }
}

TEST(StorySteps, TriggerAndDialogEditsThroughTheWorkspace) {
    Opened o("story_coast");
    const std::string path = "triggers/coast.toml";
    const std::string before = o.text(path);
    const Row one = te::Value::inline_table({{"var", te::Value::string("dread")}, {"value", te::Value::integer(5)}});
    const Row two = te::Value::inline_table({{"give_gold", te::Value::integer(3)}});
    const Row three =
        te::Value::inline_table({{"set", te::Value::string("held")}, {"value", te::Value::boolean(false)}});
    const auto apply = [&](const std::vector<studio::doc::DocEdit>& edits) {
        const auto e = o.ws.apply_doc(path, "trigger form", edits);
        EXPECT_FALSE(e) << *e;
    };
    apply(studio::story::set_trigger_list("arrival", "if", {one}, false));
    EXPECT_NE(o.text(path).find("\nif = [{ var = \"dread\", value = 5 }]\n"), std::string::npos) << o.text(path);
    apply(studio::story::set_trigger_list("arrival", "then", {three, two}, false));
    const std::string text = o.text(path);
    const std::size_t at = text.find("then = [\n");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string after = text.substr(at + 9, text.find("\n]", at) - at - 9);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
    EXPECT_NE(after.find("{ set = \"held\", value = false },"), std::string::npos) << after;
    EXPECT_NE(after.find("{ give_gold = 3 }"), std::string::npos) << after;

    EXPECT_TRUE(studio::story::set_trigger_list("arrival", "if", {}, false).empty());
    apply(studio::story::set_trigger_list("arrival", "if", {}, true));
    apply({studio::story::set_when("arrival", *studio::story::new_row(Section::When, "new_moon", {}, std::nullopt))});
    const auto draft = studio::story::trigger_draft(o.text(path), "arrival");
    ASSERT_TRUE(draft);
    EXPECT_TRUE(draft->if_rows.empty());
    EXPECT_EQ(draft->then_rows.size(), 2u);
    EXPECT_EQ(draft->when.written(), "{ event = \"new_moon\" }");
    // The other triggers kept every byte.
    EXPECT_EQ(o.text(path).substr(o.text(path).find("[[trigger]]\nid = \"paid\"")),
              before.substr(before.find("[[trigger]]\nid = \"paid\"")));

    const std::string dialogs = "dialogs/coast.toml";
    const auto e = o.ws.apply_doc(dialogs, "Speaker",
                                  {studio::story::set_dialog_key("gate", "speaker", std::nullopt),
                                   studio::story::set_dialog_key("gate", "title", te::Value::string("gate.other")),
                                   studio::story::drop_choice("gate", "choice_2"),
                                   studio::story::add_choice("b", "more", "b.more")});
    ASSERT_FALSE(e) << *e;
    const auto gate = studio::story::dialog_draft(o.text(dialogs), "gate");
    EXPECT_EQ(gate->speaker, std::nullopt);
    EXPECT_EQ(gate->title, "gate.other");
    ASSERT_EQ(gate->choices.size(), 1u);
    const auto b = studio::story::dialog_draft(o.text(dialogs), "b");
    ASSERT_EQ(b->choices.size(), 2u);
    EXPECT_EQ(b->choices[1].text, "b.more");
    const auto again = story_test::reparsed(o.ws);
    EXPECT_FALSE(again.report.has_errors()) << again.report.to_text() << o.text(dialogs);
}

}  // namespace

namespace {

TEST(StorySteps, ACreationIsOneUndoStepAndAFailingStepLeavesNothing) {
    Opened o("story_elsewhere");
    const std::string before = o.text("triggers/story.toml");
    const size_t steps = o.ws.history.undo.size();
    const auto inland = studio::story::new_trigger_steps(o.package, "inland", o.texts());
    ASSERT_EQ(inland.steps.size(), 2u) << "a file made, then written";
    o.apply(inland.steps, "New trigger");
    ASSERT_EQ(o.ws.history.undo.size(), steps + 1);
    EXPECT_EQ(o.ws.history.undo.back().label, "New trigger");
    ASSERT_TRUE(o.ws.undo());
    EXPECT_TRUE(o.text("triggers/inland.toml").empty());

    // The second step fails: the made file goes again and no step is left.
    std::vector<Step> failing = {
        inland.steps[0],
        Step{Step::Edit{"triggers/story.toml", {studio::story::drop_choice("no_such_dialog", "no_such_choice")}}}};
    const size_t now = o.ws.history.undo.size();
    EXPECT_TRUE(studio::story::apply_steps(o.ws, failing, "New trigger"));
    EXPECT_EQ(o.ws.history.undo.size(), now);
    EXPECT_TRUE(o.text("triggers/inland.toml").empty());
    EXPECT_EQ(o.text("triggers/story.toml"), before);
}

}  // namespace
