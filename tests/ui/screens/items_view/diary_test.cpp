// The diary's tab rules, entry parts and lines, the phone layout, and the
// resource figures of the hero window.
#include "ui/screens/items_view/diary/diary.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/sound/audio/cue.hpp"

namespace {

using namespace ui::items_view;

TEST(DiaryTabs, WrapAroundWithOneCuePerChange) {
    EXPECT_EQ(next_tab(4, 1), 0);
    EXPECT_EQ(next_tab(0, -1), 4);
    EXPECT_EQ(next_tab(2, 1), 3);
    ui::audio::CUES.slot().clear();
    HeroWindowState st;
    st.selected = 3;
    st.entry_scroll = 5;
    EXPECT_TRUE(choose_tab(st, CHRONICLE));
    EXPECT_EQ(st.selected, LAST);
    EXPECT_EQ(st.list_scroll, LAST);
    EXPECT_EQ(st.entry_scroll, 0u);
    EXPECT_FALSE(choose_tab(st, CHRONICLE));
    EXPECT_TRUE(choose_tab(st, 1));
    EXPECT_EQ(st.selected, 0u);
    EXPECT_EQ(ui::audio::CUES.slot().size(), 2u);
}

TEST(DiaryTabs, TheChronicleSelectsItsLastRowAndUpDownStayInRange) {
    HeroWindowState st;
    st.tab = CHRONICLE;
    st.selected = LAST;
    clamp_selection(st, 7);
    EXPECT_EQ(st.selected, 6u);
    st.tab = 0;
    st.selected = 9;
    clamp_selection(st, 3);
    EXPECT_EQ(st.selected, 0u);
    move_selection(st, 3, true, false);
    EXPECT_EQ(st.selected, 0u) << "Up on the first row does nothing";
    move_selection(st, 3, false, true);
    move_selection(st, 3, false, true);
    move_selection(st, 3, false, true);
    EXPECT_EQ(st.selected, 2u) << "Down on the last row does nothing";
}

TEST(DiaryEntries, PartsPerTab) {
    EXPECT_EQ(parts_of(0, false), (std::vector<uint8_t>{0, 1, 2, 3, 1, 4, 5}));
    EXPECT_EQ(parts_of(1, true), (std::vector<uint8_t>{0, 1, 6, 1, 3}));
    EXPECT_EQ(parts_of(3, false), (std::vector<uint8_t>{0, 1, 6, 1, 3}));
    EXPECT_EQ(parts_of(4, true), (std::vector<uint8_t>{3}));
    EXPECT_EQ(parts_of(4, false), (std::vector<uint8_t>{0}));
}

std::vector<std::string> whole(std::string_view t, float, float, uint8_t) { return {std::string(t)}; }

std::vector<std::string> texts(const std::vector<DiaryLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

TEST(DiaryEntries, LinesOfEachPart) {
    rules::journal::Row r;
    r.title = "The lost ring";
    r.text = "  First.\r\n\n Second.  ";
    EXPECT_EQ(texts(diary_lines_of(r, 1, parts_of(1, true), false, 100, 12, 10, whole)),
              (std::vector<std::string>{"The lost ring", "", "Quest completed: Date unknown", "", "______First.",
                                        "______Second."}));
    EXPECT_EQ(texts(diary_lines_of(r, 2, {3}, true, 100, 12, 10, whole)),
              (std::vector<std::string>{"First.", "Second."}))
        << "the phone drops the indent";
    rules::journal::Row q;
    q.title = "A quest";
    EXPECT_EQ(
        texts(diary_lines_of(q, 0, parts_of(0, false), false, 100, 12, 10, whole)),
        (std::vector<std::string>{"A quest", "", "Description:", "", "Time since the quest was received:", "unknown"}));
}

TEST(PhoneDiary, UprightAreasWithAndWithoutARecord) {
    const ui::shell::Rect c{0, 0, 500, 900};
    const auto with = phone_diary_areas(c, true, true, false, 1, 1);
    ASSERT_TRUE(with.watch);
    EXPECT_EQ(with.watch->x, 8);
    EXPECT_EQ(with.watch->w, (484 - 6) / 2.0f);
    EXPECT_EQ(with.close.x, 8 + (484 - 6) / 2.0f + 6);
    EXPECT_EQ(with.tabs[3].y, with.tabs[0].y + 50) << "two rows of tabs";
    EXPECT_EQ(with.tabs[2].x, with.tabs[0].x + 2 * ((484 - 12) / 3.0f + 6));
    const float r = 8 + 2 * 44 + 6 + 6, P = 900 - 8 - 44 - 6;
    EXPECT_EQ(with.list.y, r);
    EXPECT_EQ(with.list.h, std::floor(0.4f * (P - r))) << "the list takes 40 %";
    EXPECT_FLOAT_EQ(with.entry_title.h, 13.5f * 1.6f);
    EXPECT_FLOAT_EQ(with.entry.y + with.entry.h, P);
    const auto without = phone_diary_areas(c, true, false, false, 1, 1);
    EXPECT_FALSE(without.watch);
    EXPECT_EQ(without.close.w, 140) << "Close alone, centred, at most 140k wide";
    EXPECT_EQ(without.close.x, 250 - 70);
    const auto chron = phone_diary_areas(c, true, false, true, 1, 1);
    EXPECT_EQ(chron.list.h, P - r);
    EXPECT_EQ(chron.entry.h, 0);
}

TEST(PhoneDiary, SidewaysAreas) {
    const ui::shell::Rect c{0, 0, 900, 500};
    const auto a = phone_diary_areas(c, false, true, false, 1, 1);
    ASSERT_TRUE(a.watch);
    EXPECT_EQ(a.close.x, 900 - 8 - 140);
    EXPECT_EQ(a.watch->x, a.close.x - 6 - 140);
    EXPECT_EQ(a.tabs[4].y, a.tabs[0].y) << "one row";
    const float v = 884;
    EXPECT_EQ(a.list.w, std::floor(0.4f * (v - 6)));
    EXPECT_EQ(a.entry_title.h, 0) << "no caption sideways";
    EXPECT_EQ(a.entry.x, 8 + a.list.w + 6);
    EXPECT_EQ(a.list_scrollbar.x, a.list.x + a.list.w - 24);
}

}  // namespace
