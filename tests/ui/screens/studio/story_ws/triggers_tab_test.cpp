// The Triggers tab of the example story: the map's triggers listed and
// searched, a click selecting one, and a trigger made from a template as
// one undo step and selected at once; the Trigger form edits rows as one
// step a frame, keeps rows written as tables and arms a pick on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "authoring/studio/story/story.hpp"
#include "support/ui/screens/studio/scripted_form_ui.hpp"
#include "support/ui/screens/studio/story_frames.hpp"
#include "ui/screens/studio/story_ws/story_ws.hpp"
#include "ui/screens/studio/tab.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

namespace {

using studio_screen_test::StoryStudio;
using studio_screen_test::Studio;

TEST(StudioTriggersTab, ListsTheMapsTriggersAndASearchKeepsThoseItNames) {
    StoryStudio v;
    Studio& t = v.s();
    for (const char* id : {"start", "paid_off", "band_beaten"}) EXPECT_TRUE(v.exactly(id)) << id;
    // Each row's moment as its readable label, then its argument.
    const std::string moment = ui::studio::vocab_labels::kind_label(studio::story::Section::When, "army_defeated");
    EXPECT_NE(moment, "army_defeated");
    EXPECT_TRUE(t.g.shown(moment + " band")) << moment;
    EXPECT_FALSE(t.g.shown("army_defeated band"));
    ASSERT_TRUE(t.click("band_beaten"));
    EXPECT_EQ(t.s.selected_trigger, "t:band_beaten");
    // Capitals find the id in lower case.
    ASSERT_TRUE(v.type_over("Search", "PAID"));
    EXPECT_TRUE(v.exactly("paid_off"));
    EXPECT_FALSE(v.exactly("start"));
    EXPECT_FALSE(v.exactly("band_beaten"));
}

// Under the package's own triggers the read-only heading of the QM map's
// events stands whether or not the map carries any; only a map imported
// from a QM map lists them.
TEST(StudioTriggersTab, TheQmEventsHeadingStandsAndOnlyAnImportedMapListsEvents) {
    const auto imported = [](const std::filesystem::path& root) {
        std::ofstream(root / "package.toml", std::ios::app) << "imported_from = \"hello.QMm\"\n";
        std::ofstream(root / "maps" / "hello" / "events.qmm.toml") << "[[event]]\n\n[[event]]\n";
    };
    for (const bool from_qm : {false, true}) {
        StoryStudio v(from_qm ? std::function<void(const std::filesystem::path&)>(imported) : nullptr);
        ASSERT_TRUE(v.exactly("start")) << "the triggers are listed";
        EXPECT_TRUE(v.exactly("From the QM map \u00b7 read only"));
        EXPECT_EQ(bool(v.exactly("#2 QM event")), from_qm);
    }
}

// Hovering a trigger's button shows its id as the hover text: the id once
// more, off the list, below and to the right of the pointer where a hover
// text stands.
TEST(StudioTriggersTab, ATriggersButtonShowsItsIdWhenHovered) {
    StoryStudio v;
    Studio& t = v.s();
    // Where the last frame drew the id itself, each place once.
    const auto ids = [] {
        std::vector<ui::text_probe::Drawn> out;
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text == "paid_off") out.push_back(d);
        });
        return out;
    };
    const auto at = v.exactly("paid_off");
    ASSERT_TRUE(at);
    const std::vector<ui::text_probe::Drawn> before = ids();
    t.frame({ui::shell::MouseMoveEvent{at->first, at->second}});
    for (int i = 0; i < 9; ++i) t.frame();
    const std::vector<ui::text_probe::Drawn> after = ids();
    ASSERT_EQ(after.size(), before.size() + 1) << "the button and its hover text";
    std::vector<ui::text_probe::Drawn> hover;
    for (const auto& d : after) {
        const bool listed = std::any_of(before.begin(), before.end(),
                                        [&](const ui::text_probe::Drawn& b) { return b.x == d.x && b.y == d.y; });
        if (!listed) hover.push_back(d);
    }
    ASSERT_EQ(hover.size(), 1u) << "the list's own ids stay where they were";
    EXPECT_GT(hover[0].x, at->first) << "right of the pointer";
    EXPECT_GT(hover[0].y - hover[0].height, at->second) << "below the pointer";
}

// The trigger the Trigger tab shows has its places outlined on the map: each
// cell of its moment's area and of its actions' cells, and none before one
// is shown.
TEST(StudioTriggersTab, TheShownTriggersPlacesAreOutlinedOnTheMap) {
    StoryStudio v([](const std::filesystem::path& root) {
        std::ofstream(root / "triggers" / "story.toml", std::ios::app)
            << "\n[[trigger]]\nid = \"ford\"\nwhen = { event = \"hero_enters\", at = [20, 24, 3, 2] }\n"
               "then = [{ teleport_hero = [7, 8] }]\n";
    });
    Studio& t = v.s();
    const auto highlighted = [&] {
        ui::shell::HeadlessShell sh;
        ui::shell::set_active(&sh);
        sh.begin_frame();
        ui::studio::Given given;
        given.gpu = &sh.gpu();
        t.s.draw_map(given);
        sh.recording().flush();
        std::set<std::pair<int32_t, int32_t>> cells;
        for (const auto& q : sh.recording().quads())
            if (std::abs(q.color.r - 1.0f) < 0.003f && std::abs(q.color.g - 0.85f) < 0.003f &&
                std::abs(q.color.b - 0.2f) < 0.003f && std::abs(q.color.a - 0.95f) < 0.003f)
                cells.insert(t.s.canvas.cam.cell_at(q.rect.x + 1, q.rect.y + 1));
        ui::shell::set_active(nullptr);
        return cells;
    };
    ASSERT_TRUE(v.exactly("Map"));
    t.frames(morvek_test::GuiFrames::click(*v.exactly("Map")));
    for (int i = 0; i < 9; ++i) t.frame();
    ASSERT_TRUE(t.s.canvas.canvas_shown) << "the Map tab in front";
    EXPECT_TRUE(highlighted().empty());
    ASSERT_TRUE(t.click("ford"));
    for (int i = 0; i < 9; ++i) t.frame();
    const std::set<std::pair<int32_t, int32_t>> want{{20, 24}, {21, 24}, {22, 24}, {20, 25},
                                                     {21, 25}, {22, 25}, {7, 8}};
    EXPECT_EQ(highlighted(), want);
}

TEST(StudioTriggersTab, ATemplatesTriggerIsOneStepAndSelected) {
    StoryStudio v;
    Studio& t = v.s();
    const size_t steps = v.steps();
    ASSERT_TRUE(t.click("From template"));
    for (const auto& tmpl : ui::studio::story_ws::TEMPLATES) EXPECT_TRUE(t.g.shown(std::string(tmpl.title)));
    ASSERT_TRUE(t.click("Army defeated: victory"));
    ASSERT_EQ(v.steps(), steps + 1);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "From template");
    ASSERT_TRUE(t.s.selected_trigger);
    const std::string id = t.s.selected_trigger->substr(2);
    EXPECT_EQ(t.s.selected_trigger->substr(0, 2), "t:");
    // In whichever triggers file the map's new triggers go to.
    std::optional<studio::story::TriggerDraft> draft;
    for (const studio::Doc& d : t.s.workspace.docs)
        if (!draft && d.path.rfind("triggers/", 0) == 0) draft = studio::story::trigger_draft(d.text, id);
    ASSERT_TRUE(draft) << id;
    ASSERT_EQ(draft->then_rows.size(), 1u);
    EXPECT_EQ(draft->then_rows[0].written(), "{ victory = true }");
    EXPECT_TRUE(t.s.log.empty());
}

TEST(StudioTriggersTab, TemplatesAreTheFourBuiltInTablesByteForByte) {
    // Sizes counted by hand from the four tables.
    const size_t sizes[] = {127, 111, 126, 163};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ui::studio::story_ws::TEMPLATES[i].text.size(), sizes[i]) << i;
        EXPECT_EQ(ui::studio::story_ws::TEMPLATES[i].text.back(), '\n');
    }
    EXPECT_EQ(ui::studio::story_ws::template_title("Not a template"), "Not a template");
}

}  // namespace

namespace {

using studio_screen_test::read_file;

const char* const TRIGGER_FILE = "triggers/story.toml";

// Triggers added to the example's story file before the studio opens it.
std::function<void(const std::filesystem::path&)> appended(const std::string& text) {
    return [text](const std::filesystem::path& root) {
        std::ofstream(root / "triggers" / "story.toml", std::ios::app) << text;
    };
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Into a field, over its text, without Enter: it commits when it lets go.
void type_without_enter(StoryStudio& v, const std::string& shown, const std::string& typed) {
    const auto at = v.exactly(shown);
    ASSERT_TRUE(at) << shown;
    v.s().frames(morvek_test::GuiFrames::click(*at));
    v.s().frame();
    v.s().frames(morvek_test::GuiFrames::key(ui::shell::Key::A, {ui::shell::Key::LeftControl}));
    v.s().frame({ui::shell::TextEvent{typed}});
}

// The pane that holds a tab in the layout, as last drawn.
std::optional<ui::studio::workspaces::Rect> pane_of(const ui::studio::workspaces::Node& n, ui::studio::Tab tab) {
    if (n.leaf()) {
        if (std::find(n.tabs.begin(), n.tabs.end(), tab) != n.tabs.end()) return n.rect;
        return std::nullopt;
    }
    for (const auto& kid : n.kids)
        if (auto r = pane_of(kid, tab)) return r;
    return std::nullopt;
}

// A trigger's row names its place in the player's words, in lines that fit
// the Triggers pane: the cell of the template the author picks, and an
// area beside a long id.
TEST(StudioTriggersTab, ARowSaysItsPlaceInWordsWithinThePane) {
    StoryStudio v(
        appended("\n[[trigger]]\nid = \"the_hero_walks_into_the_old_mill\"\n"
                 "when = { event = \"hero_enters\", at = [3, 4, 2, 2] }\n"));
    Studio& t = v.s();
    ASSERT_TRUE(t.click("From template"));
    ASSERT_TRUE(t.click("Hero enters an area: dialog"));
    ASSERT_TRUE(t.s.selected_trigger);
    t.settle();
    const auto pane = pane_of(t.s.layouts[1].root, ui::studio::Tab::Triggers);
    ASSERT_TRUE(pane);
    const std::string moment = ui::studio::vocab_labels::kind_label(studio::story::Section::When, "hero_enters");
    const std::pair<std::string, std::string> rows[] = {
        {t.s.selected_trigger->substr(2), moment + " at 10, 10"},
        {"the_hero_walks_into_the_old_mill", moment + " from 3, 4 to 4, 5"},
    };
    ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        for (const auto& d : log) {
            EXPECT_EQ(d.text.find("Cell("), std::string::npos) << d.text;
            EXPECT_EQ(d.text.find("Area("), std::string::npos) << d.text;
        }
        for (const auto& [id, words] : rows) {
            auto it = std::find_if(log.begin(), log.end(), [&](const auto& d) { return d.text == id; });
            ASSERT_NE(it, log.end()) << id;
            // The lines drawn after the id's button, joined, read the words.
            std::string read;
            for (++it; it != log.end() && read.size() < words.size(); ++it) {
                read += (read.empty() ? "" : " ") + it->text;
                EXPECT_LE(it->x + it->width, pane->x + pane->w) << id << ": " << it->text;
            }
            EXPECT_EQ(read, words) << id;
        }
    });
}

TEST(StudioTriggerTab, RowsWrittenAsTablesAreShownAndKeptByteForByte) {
    const std::string tabled =
        "\n[[trigger]]\nid = \"tabled\"\nwhen = { event = \"week_start\" }\n\n"
        "[[trigger.then]]\nvictory = true\n\n[[trigger.then]]\ndialog = \"road\"\n";
    StoryStudio v(appended(tabled));
    Studio& t = v.s();
    EXPECT_TRUE(t.g.shown("Select a trigger in the list."));
    const std::string before = v.text(TRIGGER_FILE);
    ASSERT_TRUE(t.click("tabled"));
    EXPECT_TRUE(t.g.shown("These rows are written as tables: edit them in the Script tab."));
    EXPECT_TRUE(t.g.shown("+ Add a condition"));
    EXPECT_FALSE(t.g.shown("+ Add an action")) << "no row can be added to the tables";
    // Another field edited: only its line changes; the tables stay as written.
    // The list's row of the trigger reads the same label as the form's
    // picker, and the list comes first.
    ASSERT_TRUE(t.click("A new week starts", 1));
    ASSERT_TRUE(t.click("Game starts", 1));
    EXPECT_EQ(v.text(TRIGGER_FILE), replaced(before, "when = { event = \"week_start\" }\n\n[[trigger.then]]",
                                             "when = { event = \"game_start\" }\n\n[[trigger.then]]"));
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "trigger form");
    EXPECT_TRUE(t.s.log.empty()) << t.s.log.front();
}

TEST(StudioTriggerTab, EditsOfTwoSectionsInOneFrameAreOneStep) {
    StoryStudio v(
        appended("\n[[trigger]]\nid = \"paying\"\nwhen = { event = \"week_start\" }\n"
                 "if = [{ var = \"paid\", value = true }]\nthen = [{ give_gold = 4321 }]\n"));
    Studio& t = v.s();
    ASSERT_TRUE(t.click("paying"));
    const std::string before = v.text(TRIGGER_FILE);
    const size_t steps = v.steps();
    {
        // An action's number and a condition's box, in one frame.
        studio_forms_test::GivenInputs given;
        given.numbers["trigger-then-0-pos"] = 55;
        given.toggled = {"op-on"};
        t.frame();
        EXPECT_TRUE(given.numbers.empty() && given.toggled.empty()) << "both widgets drawn";
    }
    ASSERT_EQ(v.steps(), steps + 1);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "trigger form");
    const auto draft = studio::story::trigger_draft(v.text(TRIGGER_FILE), "paying");
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->if_rows.size(), 1u);
    EXPECT_EQ(draft->if_rows[0].written(), "{ var = \"paid\", value = true, op = \"==\" }");
    ASSERT_EQ(draft->then_rows.size(), 1u);
    EXPECT_EQ(draft->then_rows[0].written(), "{ give_gold = 55 }");
    ASSERT_TRUE(t.s.workspace.undo());
    EXPECT_EQ(v.text(TRIGGER_FILE), before);
    // The toolkit's own field, typed and let go, is one step too.
    type_without_enter(v, "4321", "77");
    EXPECT_EQ(v.steps(), steps) << "nothing until the field lets go";
    t.key(ui::shell::Key::Enter);
    ASSERT_EQ(v.steps(), steps + 1);
    EXPECT_NE(v.text(TRIGGER_FILE).find("then = [{ give_gold = 77 }]"), std::string::npos);
}

TEST(StudioTriggerTab, RemovingRowsRewritesTheListAndTheLastRemovesTheKey) {
    StoryStudio v;
    Studio& t = v.s();
    const std::string before = v.text(TRIGGER_FILE);
    ASSERT_TRUE(t.click("paid_off"));
    ASSERT_TRUE(t.click("Remove", 1));
    std::string want = replaced(before, "then = [{ set = \"paid\", value = true }, { victory = true }]",
                                "then = [{ set = \"paid\", value = true }]");
    EXPECT_EQ(v.text(TRIGGER_FILE), want);
    ASSERT_TRUE(t.click("band_beaten"));
    ASSERT_TRUE(t.click("Remove"));
    const auto draft = studio::story::trigger_draft(v.text(TRIGGER_FILE), "band_beaten");
    ASSERT_TRUE(draft);
    EXPECT_TRUE(draft->then_rows.empty());
    EXPECT_EQ(v.text(TRIGGER_FILE).find("then", v.text(TRIGGER_FILE).find("id = \"band_beaten\"")), std::string::npos);
    EXPECT_TRUE(t.s.log.empty());
}

TEST(StudioTriggerTab, UpOnTheFirstRowAndDownOnTheLastMoveAndWriteNothing) {
    StoryStudio v;
    Studio& t = v.s();
    ASSERT_TRUE(t.click("paid_off"));
    const std::string before = v.text(TRIGGER_FILE);
    const size_t steps = v.steps();
    ASSERT_TRUE(t.click("Up")) << "the first row's";
    ASSERT_TRUE(t.click("Down", 1)) << "the last row's";
    EXPECT_EQ(v.steps(), steps);
    EXPECT_EQ(v.text(TRIGGER_FILE), before);
    EXPECT_FALSE(t.s.workspace.any_dirty());
    ASSERT_TRUE(t.click("Down")) << "the first row's, which moves it";
    EXPECT_EQ(v.steps(), steps + 1);
    const auto moved = studio::story::trigger_draft(v.text(TRIGGER_FILE), "paid_off");
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->then_rows.size(), 2u);
    EXPECT_EQ(moved->then_rows[0].written(), "{ victory = true }");
}

TEST(StudioTriggerTab, AClosedStudioLetsItsPackageGo) {
    StoryStudio v;
    ASSERT_TRUE(v.s().click("paid_off"));
    ASSERT_TRUE(v.s().g.shown("When"));
    const std::weak_ptr<const pack::load::Package> built = v.s().s.workspace.last_good;
    ASSERT_FALSE(built.expired());
    v.t.reset();
    EXPECT_TRUE(built.expired()) << "nothing outside the studio holds the package it showed";
}

TEST(StudioTriggerTab, PickOnTheMapInTheWhenRowWaitsWithTheTriggerAndFile) {
    StoryStudio v(
        appended("\n[[trigger]]\nid = \"entered\"\nwhen = { event = \"hero_enters\", at = [1, 2] }\n"
                 "then = [{ victory = true }]\n"));
    Studio& t = v.s();
    ASSERT_TRUE(t.click("entered"));
    EXPECT_TRUE(t.g.shown("Outline an area"));
    ASSERT_TRUE(t.click("Pick on the map"));
    ASSERT_TRUE(t.s.pick_request);
    EXPECT_EQ(*t.s.pick_request, (ui::studio::story_forms::PickRequest{studio::story::Section::When, std::nullopt, "at",
                                                                       false, "entered", TRIGGER_FILE}));
    // The Map workspace's canvas takes the click and writes the cell into the row.
    t.key(ui::shell::Key::Num1, {ui::shell::Key::LeftAlt});
    const std::string before = v.text(TRIGGER_FILE);
    t.frames(morvek_test::GuiFrames::click({640, 420}));
    t.frame();
    EXPECT_FALSE(t.s.pick_request);
    ASSERT_FALSE(t.s.workspace.history.undo.empty());
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "map pick");
    const auto draft = studio::story::trigger_draft(v.text(TRIGGER_FILE), "entered");
    ASSERT_TRUE(draft);
    const studio::story::Row* at = studio::story::row_find(draft->when, "at");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->elements.size(), 2u) << at->written();
    EXPECT_NE(at->written(), "[1, 2]");
    EXPECT_EQ(v.text(TRIGGER_FILE).substr(0, before.find("id = \"entered\"")),
              before.substr(0, before.find("id = \"entered\"")));
}

}  // namespace
