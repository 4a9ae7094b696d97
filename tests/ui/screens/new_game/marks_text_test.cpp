// How a run mark reads in the scenario list's tooltip, for every reason and
// grade, and the tick's colours.
#include "ui/screens/new_game/marks_text.hpp"

#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"

namespace {

using namespace rules::marks;
using ui::new_game::mark_lines;

Record of(Level l, Reason r, std::vector<SettingPair> pairs = {}) {
    Record rec;
    rec.mark.level = l;
    rec.mark.reason = std::move(r);
    rec.mark.settings = std::move(pairs);
    return rec;
}

TEST(MarkLines, EveryForm) {
    i18n::set_lang(i18n::Lang::English);
    using L = std::vector<std::string>;
    struct Case {
        Record mark;
        L lines;
    };
    const Case cases[] = {
        {of(Level::Green, Honest{}), {"Completed honestly"}},
        {of(Level::Red, Cheat{"god mode"}), {"Completed with cheats (god mode)"}},
        {of(Level::Red, Cheat{""}), {"Completed with cheats"}},
        {of(Level::Fixes, Rule{"Faster AI"}), {"Completed with Morvek's rules: Faster AI"}},
        {of(Level::Yellow, Rule{"Free units"}), {"Completed with experimental rules: Free units"}},
        {of(Level::Fixes, Setting{"AI"},
            {{"Battle AI", "Maximum (Morvek)"}, {"Speed", "Fast"}, {"Hold", "Kept (Morvek)"}}),
         {"Completed with Morvek's rules: Battle AI \u2014 Maximum (Morvek), Hold \u2014 Kept (Morvek)"}},
        {of(Level::Fixes, Setting{"Walk speed"}, {{"Speed", "Fast"}}), {"Completed with Morvek's rules: Walk speed"}},
        {of(Level::Yellow, Setting{"x"}, {{"Speed", "Fast"}, {"Zoom", "2"}}),
         {"Completed with settings not as in the original:", "Speed \u2014 Fast", "Zoom \u2014 2"}},
        {of(Level::Yellow, Setting{"Zoom"}), {"Completed with settings not as in the original: Zoom"}},
        {of(Level::Grey, Unknown{}), {"Completed; the game's history is unknown (an old save)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(mark_lines(c.mark), c.lines) << c.lines.front();
}

TEST(MarkLines, RussianComesFromTheCatalog) {
    i18n::set_lang(i18n::Lang::Russian);
    EXPECT_NE(mark_lines(of(Level::Green, Honest{})).front(), "Completed honestly");
    i18n::set_lang(i18n::Lang::English);
}

TEST(MarkTick, ColoursByGrade) {
    EXPECT_EQ(ui::new_game::tick_color(0), ui::new_game::tick_color(1));
    EXPECT_EQ(ui::new_game::tick_color(3), (ui::shell::Color{1.0f, 0.93f, 0.28f, 1}));
    EXPECT_EQ(ui::new_game::tick_color(9), (ui::shell::Color{1.0f, 0.38f, 0.34f, 1}));
}

}  // namespace
