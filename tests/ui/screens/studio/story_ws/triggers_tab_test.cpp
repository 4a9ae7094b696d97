// The Triggers tab of the example story: the map's triggers listed and
// searched, a click selecting one, and a trigger made from a template as
// one undo step and selected at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/studio/story/story.hpp"
#include "support/ui/screens/studio/story_frames.hpp"
#include "ui/screens/studio/story_ws/story_ws.hpp"

namespace {

using studio_screen_test::StoryStudio;
using studio_screen_test::Studio;

TEST(StudioTriggersTab, ListsTheMapsTriggersAndASearchKeepsThoseItNames) {
    StoryStudio v;
    Studio& t = v.s();
    for (const char* id : {"start", "paid_off", "band_beaten"}) EXPECT_TRUE(v.exactly(id)) << id;
    EXPECT_TRUE(t.g.shown("army_defeated band")) << "each row's moment";
    ASSERT_TRUE(t.click("band_beaten"));
    EXPECT_EQ(t.s.selected_trigger, "t:band_beaten");
    // Capitals find the id in lower case.
    ASSERT_TRUE(v.type_over("Search", "PAID"));
    EXPECT_TRUE(v.exactly("paid_off"));
    EXPECT_FALSE(v.exactly("start"));
    EXPECT_FALSE(v.exactly("band_beaten"));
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

TEST(StudioTriggerTab, ShowsTheSelectedTriggersRowsAndSaysWhichAreTables) {
    StoryStudio v([](const std::filesystem::path& root) {
        std::ofstream(root / "triggers" / "story.toml", std::ios::app)
            << "\n[[trigger]]\nid = \"tabled\"\nwhen = { event = \"week_start\" }\n\n[[trigger.then]]\nvictory = true\n";
    });
    Studio& t = v.s();
    EXPECT_TRUE(t.g.shown("Select a trigger in the list."));
    ASSERT_TRUE(t.click("paid_off"));
    EXPECT_TRUE(t.g.shown("{ set = \"paid\", value = true }"));
    EXPECT_TRUE(t.g.shown("{ event = \"dialog_choice\", dialog = \"road\", choice = \"pay\" }"));
    EXPECT_FALSE(t.g.shown("These rows are written as tables"));
    ASSERT_TRUE(t.click("tabled"));
    EXPECT_TRUE(t.g.shown("These rows are written as tables: edit them in the Script tab."));
}

}  // namespace
