// The story vocabulary's labels and a variable's type and start, in English
// and with Russian on.
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/story_vars/story_vars.hpp"
#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

namespace {

using studio::story::Section;
using ui::studio::vocab_labels::arg_label;
using ui::studio::vocab_labels::kind_label;

struct LabelLang {
    explicit LabelLang(i18n::Lang l) { i18n::set_override(l); }
    ~LabelLang() { i18n::set_override(std::nullopt); }
};

TEST(StudioVocabLabels, EachSectionHasItsOwnLabels) {
    const LabelLang english(i18n::Lang::English);
    const struct {
        Section section;
        const char* key;
        const char* label;
    } cases[] = {
        {Section::If, "var", "Variable check"},
        {Section::Then, "var", "var"},
        {Section::When, "Game_start", "Game_start"},
        {Section::When, "game_start", "Game starts"},
        {Section::Then, "set", "Set a variable"},
        {Section::If, "set", "set"},
        {Section::Then, "heal_army", "heal_army"},
        {Section::Then, "restore_army", "Restore an army"},
        {Section::When, "hero_meets_army", "Hero meets an army"},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_label(c.section, c.key), c.label) << c.key;
    EXPECT_EQ(arg_label("op"), "Comparison");
    EXPECT_EQ(arg_label("go_to_building"), "Go to a building");
    EXPECT_EQ(arg_label("none"), "none");
    EXPECT_EQ(arg_label("where"), "where");
    EXPECT_EQ(arg_label("Op"), "Op");
}

TEST(StudioVocabLabels, RussianWhereTheCatalogHasIt) {
    const LabelLang russian(i18n::Lang::Russian);
    EXPECT_EQ(kind_label(Section::Then, "victory"), "Победа");
    EXPECT_EQ(arg_label("army"), "Армия");
    EXPECT_EQ(kind_label(Section::If, "var"), i18n::tr_in(i18n::Lang::Russian, "Variable check"));
}

TEST(StudioStoryVars, KindAndStart) {
    const LabelLang english(i18n::Lang::English);
    using pack::triggers::Bool;
    using pack::triggers::Int;
    EXPECT_EQ(ui::studio::story_vars::kind_and_start(true, Bool{false}), "flag: no");
    EXPECT_EQ(ui::studio::story_vars::kind_and_start(true, Bool{true}), "flag: yes");
    EXPECT_EQ(ui::studio::story_vars::kind_and_start(false, Int{-3}), "number: -3");
    EXPECT_EQ(ui::studio::story_vars::kind_and_start(false, Int{0}), "number: 0");
    // The start value decides, not the marker.
    EXPECT_EQ(ui::studio::story_vars::kind_and_start(false, Bool{false}), "flag: no");
}

}  // namespace
