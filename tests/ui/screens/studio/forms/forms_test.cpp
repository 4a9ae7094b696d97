// The studio's form fields under scripted input: a field reports a change
// once, on the frame it lets go of the keyboard, and never an unchanged or
// unreadable text; choices report a click on another entry only.
#include <gtest/gtest.h>
#include <imgui.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/ui/kit/gui_frames.hpp"
#include "support/ui/screens/studio/fed_shell.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/screens/studio/forms/forms.hpp"

namespace {

using morvek_test::GuiFrames;
using ui::shell::Key;
namespace forms = ui::studio::forms;

// One window holding the field under test above a label to click away on.
template <class Field>
struct FormWindow {
    studio_screen_test::FedShell fed;
    GuiFrames g;
    Field field;
    void frames(const GuiFrames::Hand& hand) {
        for (const auto& e : hand) frame(e);
    }
    void frame(const GuiFrames::Events& events = {}) {
        fed.begin(events);
        g.frame(events, [&] {
            ImGui::SetNextWindowPos(ImVec2(10, 10));
            ImGui::SetNextWindowSize(ImVec2(500, 300));
            ImGui::Begin("forms-test");
            field();
            ui::gui_host::button("Away");
            ImGui::End();
        });
        fed.end();
    }
    void click(const std::string& text, size_t nth = 0) {
        const auto at = g.where(text, nth);
        ASSERT_TRUE(at) << text;
        frames(GuiFrames::click(*at));
        // The release lands a frame later, and a popup it opens shows a frame after that.
        frame();
        frame();
    }
    // Into the field that shows `shown`, all of it replaced by `typed`.
    void type_over(const std::string& shown, const std::string& typed) {
        click(shown);
        frames(GuiFrames::key(Key::A, {Key::LeftControl}));
        frame({ui::shell::TextEvent{typed}});
        frame();
    }
};

struct TextField {
    std::string value = "old";
    std::vector<std::string> returned;
    float width = 0;
    void operator()() {
        if (auto t = forms::text_field("name", value, 10)) returned.push_back(*t);
        width = ImGui::GetItemRectSize().x;
    }
};

TEST(StudioFormFields, ATextFieldReturnsTheTypedTextOnceWhenItLetsGo) {
    FormWindow<TextField> w;
    w.frame();
    ASSERT_TRUE(w.g.shown("old"));
    EXPECT_FLOAT_EQ(w.field.width, 40) << "asked for 10 points";
    w.type_over("old", "fear");
    EXPECT_TRUE(w.field.returned.empty()) << "nothing while typing";
    EXPECT_TRUE(w.g.shown("fear")) << "the typing survives the frames";
    w.click("Away");
    EXPECT_EQ(w.field.returned, std::vector<std::string>{"fear"});
    w.frame();
    w.frame();
    EXPECT_EQ(w.field.returned.size(), 1u);
    EXPECT_TRUE(w.g.shown("old")) << "the caller's value shows again";

    // Typed back to the old text: no change to report.
    w.field.returned.clear();
    w.type_over("old", "x");
    w.type_over("x", "old");
    w.click("Away");
    EXPECT_TRUE(w.field.returned.empty());
    // Enter lets go too.
    w.type_over("old", "new");
    w.frames(GuiFrames::key(Key::Enter));
    w.frame();
    EXPECT_EQ(w.field.returned, std::vector<std::string>{"new"});
}

struct IntField {
    int64_t value = 0;
    std::vector<int64_t> returned;
    void operator()() {
        if (auto n = forms::int_field("count", value, 0, 100)) returned.push_back(*n);
    }
};

TEST(StudioFormFields, AWholeNumberFieldClampsAndDropsWhatIsNoNumber) {
    const struct {
        int64_t value;
        const char* typed;
        std::optional<int64_t> returned;
    } cases[] = {
        {0, " 250 ", 100}, {0, "-0", std::nullopt}, {5, "12a", std::nullopt}, {5, "+", std::nullopt}, {5, "+7", 7},
        {50, "-3", 0},     {5, "42", 42},
    };
    for (const auto& c : cases) {
        FormWindow<IntField> w;
        w.field.value = c.value;
        w.frame();
        w.type_over(std::to_string(c.value), c.typed);
        w.click("Away");
        w.frame();
        if (c.returned) EXPECT_EQ(w.field.returned, std::vector<int64_t>{*c.returned}) << c.typed;
        else EXPECT_TRUE(w.field.returned.empty()) << c.typed;
        EXPECT_TRUE(w.g.shown(std::to_string(c.value))) << c.typed << ": the current value shows again";
        EXPECT_FALSE(w.g.shown(c.typed)) << c.typed;
    }
}

TEST(StudioFormFields, AWholeNumberIsASignAndDigitsWithinSixtyFourBits) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max(), MIN = std::numeric_limits<int64_t>::min();
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"7", 7},
        {" \t-12 ", -12},
        {"+0", 0},
        {"-0", 0},
        {"9223372036854775807", MAX},
        {"-9223372036854775808", MIN},
        {"9223372036854775808", {}},
        {"", {}},
        {"  ", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {"--1", {}},
        {"1 2", {}},
        {"12a", {}},
        {"0x10", {}},
        {"1.0", {}},
        {"١", {}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(forms::parse_int(text), want) << '"' << text << '"';
}

struct Choices {
    std::string current = "west";
    std::vector<std::string> returned;
    void operator()() {
        if (auto c = forms::choice("side", current, {"north", "west", "south"})) returned.push_back(*c);
    }
};

TEST(StudioFormFields, AChoiceReturnsOnlyAnotherEntry) {
    FormWindow<Choices> w;
    w.frame();
    w.click("west");
    ASSERT_TRUE(w.g.shown("south"));
    w.click("west");
    EXPECT_TRUE(w.field.returned.empty()) << "the current entry clicked";
    ASSERT_FALSE(w.g.shown("south")) << "the popup closes";
    w.click("west");
    w.click("south");
    EXPECT_EQ(w.field.returned, std::vector<std::string>{"south"});
    // A current text the list does not hold still shows on the face.
    w.field.current = "east";
    w.frame();
    w.frame();
    EXPECT_TRUE(w.g.shown("east"));
}

struct TextKey {
    std::string current;
    pack::texts::Flat texts{{"story.road.title", "The road"}};
    std::vector<std::string> returned;
    void operator()() {
        if (auto k = forms::text_key("title", current, {"story.road.title", "story.road.text"}, texts))
            returned.push_back(*k);
    }
};

TEST(StudioFormFields, ATextKeyShowsItsTextOrSaysTheLanguageHasNone) {
    FormWindow<TextKey> w;
    w.field.current = "story.road.title";
    w.frame();
    EXPECT_TRUE(w.g.shown("The road"));
    w.field.current = "story.gate";
    w.frame();
    EXPECT_TRUE(w.g.shown("No text for this key in the language: story.gate"));
    w.field.current = "";
    w.frame();
    EXPECT_FALSE(w.g.shown("No text for this key"));
    // A key picked from the list is the result of that frame.
    w.click("Text keys");
    w.click("story.road.text");
    EXPECT_EQ(w.field.returned, std::vector<std::string>{"story.road.text"});
}

}  // namespace
