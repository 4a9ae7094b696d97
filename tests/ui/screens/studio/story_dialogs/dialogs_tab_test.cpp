// The Dialogs tab: conditions judged against the starting values, where a
// choice leads, and the example story's dialog edited as an author would
// (speaker, texts in the interface language, choices up to five).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/studio/story/story.hpp"
#include "core/i18n/lang.hpp"
#include "support/ui/screens/studio/story_frames.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/story_dialogs/story_dialogs.hpp"

namespace {

namespace fs = std::filesystem;
namespace sd = ui::studio::story_dialogs;
using studio_screen_test::StoryStudio;
using studio_screen_test::Studio;

constexpr const char* ROAD = "dialogs/road.toml";

// The choice's rows as the form reads them from a dialog file.
studio::story::ChoiceDraft choice_of(const std::string& rows) {
    const std::string text = "[[dialog]]\nid = \"d\"\n[[dialog.choice]]\nid = \"c\"\n" + rows + "\n";
    const auto draft = studio::story::dialog_draft(text, "d");
    EXPECT_TRUE(draft && draft->choices.size() == 1) << text;
    return draft && !draft->choices.empty() ? draft->choices[0] : studio::story::ChoiceDraft{};
}

TEST(StudioDialogsTab, ConditionsAreJudgedAgainstTheStartingValuesOrLeftUndecided) {
    const sd::Starts starts{{"dread", pack::triggers::Int{3}}, {"paid", pack::triggers::Bool{false}}};
    const struct {
        const char* row;
        std::optional<bool> holds;
        const char* text;
    } cases[] = {
        {R"({ var = "dread", op = "<=", value = 5 })", true, "dread <= 5"},
        {R"({ var = "dread", op = ">", value = 5 })", false, "dread > 5"},
        {R"({ var = "dread", op = ">=", value = 3 })", true, "dread >= 3"},
        {R"({ var = "dread", op = "!=", value = 3 })", false, "dread != 3"},
        {R"({ var = "dread", op = "==", value = 3 })", true, "dread == 3"},
        {R"({ var = "dread", value = 4 })", false, "dread = 4"},
        {R"({ var = "dread", op = "~", value = 4 })", std::nullopt, "dread ~ 4"},
        {R"({ var = "dread", value = true })", std::nullopt, "dread = true"},
        {R"({ var = "dread" })", std::nullopt, "dread = "},
        {R"({ var = "fear", value = 1 })", std::nullopt, "fear = 1"},
        {R"({ var = "paid", value = false })", true, "paid = false"},
        {R"({ var = "paid", op = "!=", value = false })", false, "paid != false"},
        {R"({ var = "paid", op = "<", value = true })", std::nullopt, "paid < true"},
        {R"({ var = "paid", value = 1 })", std::nullopt, "paid = 1"},
        {R"({ var = "dread", op = 3, value = "a b" })", std::nullopt, "dread = a b"},
        {R"({ gold = 100 })", std::nullopt, "{ gold = 100 }"},
    };
    for (const auto& c : cases) {
        const studio::story::ChoiceDraft choice = choice_of(std::string("if = [") + c.row + "]");
        ASSERT_EQ(choice.if_rows.size(), 1u) << c.row;
        EXPECT_EQ(sd::holds(choice.if_rows[0], starts), c.holds) << c.row;
        EXPECT_EQ(sd::cond_text(choice.if_rows[0]), c.text) << c.row;
    }
}

TEST(StudioDialogsTab, AChoiceLeadsToItsFirstDialogOrEndingElseItEnds) {
    const std::string arrow = ui::studio::icons::text(ui::studio::icons::TURN_RIGHT) + " ";
    const std::pair<const char*, const char*> cases[] = {
        {"", "end"},
        {R"(then = [{ give_gold = -100 }])", "end"},
        {R"(then = [{ give_gold = 5 }, { ending = "good" }, { dialog = "gate" }])", "good"},
        {R"(then = [{ dialog = "gate", ending = "good" }])", "gate"},
        {R"(then = [{ dialog = 7 }, { ending = "bad" }])", "bad"},
    };
    for (const auto& [rows, target] : cases)
        EXPECT_EQ(sd::target_text(choice_of(rows).then_rows), arrow + target) << rows;
}

TEST(StudioDialogsTab, TheOnlyDialogShowsAtOnceWithItsPreview) {
    StoryStudio v;
    Studio& t = v.s();
    EXPECT_EQ(t.s.selected_dialog, "road");
    EXPECT_TRUE(t.g.shown("Speaker"));
    EXPECT_TRUE(t.g.shown("Preview"));
    EXPECT_TRUE(t.g.shown("Pay them a hundred gold."));
    EXPECT_TRUE(t.g.shown("conditions use the variables' starting values"));
    EXPECT_EQ(t.g.count("end"), 2u) << "neither choice leads anywhere";
}

TEST(StudioDialogsTab, AnEmptiedSpeakerLosesItsKeyInOneStep) {
    StoryStudio v;
    Studio& t = v.s();
    const size_t steps = v.steps();
    ASSERT_TRUE(v.type_over("road_guard", ""));
    EXPECT_EQ(v.text(ROAD).find("speaker"), std::string::npos) << v.text(ROAD);
    ASSERT_EQ(v.steps(), steps + 1);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "Speaker");
    EXPECT_TRUE(t.s.log.empty());
}

TEST(StudioDialogsTab, TextsAreWrittenInTheInterfaceLanguageAndAMissingFileIsMadeInTheSameStep) {
    for (const bool file_there : {true, false}) {
        i18n::set_override(i18n::Lang::Russian);
        StoryStudio v([&](const fs::path& root) {
            if (!file_there) fs::remove(root / "texts" / "ru.toml");
        });
        Studio& t = v.s();
        const size_t steps = v.steps();
        const std::string en = v.text("texts/en.toml");
        const std::string old_title = file_there ? t.s.workspace.last_good->texts.at("ru").at("dialog.road.title")
                                                 : std::string();
        // The title cell is the first field; with no file it shows empty.
        if (file_there) {
            ASSERT_TRUE(v.type_over(old_title, "Страж дороги")) << old_title;
        } else {
            ASSERT_TRUE(v.exactly("road_guard"));
            const auto speaker = *v.exactly("road_guard");
            // One field row below the speaker.
            t.frames(morvek_test::GuiFrames::click({speaker.first, speaker.second + 23}));
            t.frame();
            t.frame({ui::shell::TextEvent{"Страж дороги"}});
            t.key(ui::shell::Key::Enter);
        }
        i18n::set_override(std::nullopt);
        const auto ru = t.s.workspace.text_of("texts/ru.toml");
        ASSERT_TRUE(ru) << file_there;
        EXPECT_NE(ru->find("title = \"Страж дороги\""), std::string::npos) << *ru;
        EXPECT_EQ(v.text("texts/en.toml"), en);
        ASSERT_EQ(v.steps(), steps + 1) << file_there;
        EXPECT_TRUE(t.s.log.empty()) << (t.s.log.empty() ? "" : t.s.log.back());
        // One undo takes the title back, and the file's text with it when it was made.
        ASSERT_TRUE(t.s.workspace.undo());
        const auto undone = t.s.workspace.text_of("texts/ru.toml");
        if (file_there) EXPECT_NE(undone->find(old_title), std::string::npos);
        else EXPECT_TRUE(!undone || undone->empty()) << *undone;
    }
}

TEST(StudioDialogsTab, AWindowTakesAtMostFiveChoices) {
    StoryStudio v([](const fs::path& root) {
        std::ofstream(root / ROAD, std::ios::app)
            << "\n[[dialog.choice]]\nid = \"wait\"\ntext = \"dialog.road.fight\"\n"
               "\n[[dialog.choice]]\nid = \"flee\"\ntext = \"dialog.road.fight\"\n";
    });
    Studio& t = v.s();
    const size_t steps = v.steps();
    ASSERT_TRUE(t.click("New choice"));
    EXPECT_EQ(v.steps(), steps + 1);
    EXPECT_EQ(t.s.workspace.history.undo.back().label, "New choice");
    EXPECT_EQ(studio::story::dialog_draft(v.text(ROAD), "road")->choices.size(), 5u) << v.text(ROAD);
    t.settle();
    EXPECT_TRUE(t.g.shown("A window shows at most five choices."));
    ASSERT_TRUE(t.click("New choice"));
    EXPECT_EQ(v.steps(), steps + 1) << "the button is disabled";
    EXPECT_TRUE(t.s.log.empty()) << (t.s.log.empty() ? "" : t.s.log.back());
}

TEST(StudioDialogsTab, ABlockedChoiceListsEveryConditionUnderIt) {
    StoryStudio v([](const fs::path& root) {
        std::string text = studio_screen_test::read_file(root / ROAD);
        text.replace(text.find("if = [{ gold = 100 }]"), 21,
                     R"(if = [{ gold = 100 }, { var = "paid", value = true }])");
        std::ofstream(root / ROAD, std::ios::binary) << text;
    });
    Studio& t = v.s();
    EXPECT_TRUE(t.g.shown("{ gold = 100 }, paid = true")) << "paid starts false";
}

}  // namespace
