#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ui/kit/reports/bench/null_host.hpp"
#include "support/ui/kit/modal_frames.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/bench_view/bench_view.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::bench_view {
namespace {

TEST(BenchWindow, BarAndShownSeconds) {
    EXPECT_FLOAT_EQ(bar_fraction(3, 10, 7.5, true, {}), 0.35f);
    EXPECT_FLOAT_EQ(bar_fraction(3, 10, 7.5, false, {}), 0.3f);
    EXPECT_FLOAT_EQ(bar_fraction(12, 10, 9, true, {}), 1.0f);
    EXPECT_FLOAT_EQ(bar_fraction(0, 0, 0, false, {}), 0.0f);
    EXPECT_EQ(shown_seconds(5.2, false, {}), 3u);
    EXPECT_EQ(shown_seconds(2.9, false, {}), 2u);
    EXPECT_EQ(shown_seconds(12.4, true, {}), 12u);
    EXPECT_EQ(shown_seconds(-1, true, {}), 0u);
    // A shortened cell: a quarter second settling, one measuring.
    const bench::Timing short_cell{0.25, 1.0};
    EXPECT_FLOAT_EQ(bar_fraction(1, 2, 0.625, true, short_cell), 0.75f);
    EXPECT_EQ(shown_seconds(0.9, false, short_cell), 0u);
    EXPECT_EQ(shown_seconds(3.0, true, short_cell), 1u);
}

// The window alone in frames, its swallowed input let go at each frame's
// start as the App's frame does.
struct ResultsFrames {
    morvek_test::NullBenchHost host;
    morvek_test::ModalFrames m{[this] {
        frame_input::SWALLOWED.slot() = false;
        modal(host);
    }};
    explicit ResultsFrames(size_t rows) {
        SCROLL.slot() = 0;
        morvek_test::show_results(rows);
    }
    ~ResultsFrames() {
        bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Idle{}; });
        SCROLL.slot() = 0;
    }
    bool row(size_t i) { return m.where("row " + std::to_string(i)).has_value(); }
};

TEST(BenchWindow, DraggingTheResultsScrollsThemWithinTheList) {
    ResultsFrames w(40);
    const auto top = w.m.where("row 0"), second = w.m.where("row 1");
    ASSERT_TRUE(top && second);
    // The rows shown: a strict part of the 40.
    size_t shown = 0;
    while (w.row(shown)) ++shown;
    ASSERT_GT(shown, 2u);
    ASSERT_LT(shown, 40u);
    const float row_h = second->second - top->second;
    ASSERT_GT(row_h, 0);
    const auto [x, y] = *second;
    // Up by three rows and a third: three rows on.
    w.m.drag(x, y, -3.3f * row_h);
    EXPECT_EQ(SCROLL.slot(), 3u);
    EXPECT_FALSE(w.row(2));
    EXPECT_TRUE(w.row(3));
    // A press that hardly moves is no drag.
    w.m.drag(x, y, -0.2f * row_h);
    EXPECT_EQ(SCROLL.slot(), 3u);
    // Down past the top holds at the first row; up past the end at the last page.
    w.m.drag(x, y, 10 * row_h);
    EXPECT_EQ(SCROLL.slot(), 0u);
    w.m.drag(x, top->second, -60 * row_h);
    EXPECT_EQ(SCROLL.slot(), 40u - shown);
    EXPECT_TRUE(w.row(39));
    EXPECT_EQ(w.host.saves, 0u);
}

// Each results row is as tall as its tallest text: a name wrapped over
// lines makes its row taller than a one-line row by as many lines as the
// name's text is drawn apart, on the desktop's table and on a phone.
TEST(BenchWindow, EachRowIsAsTallAsItsTallestText) {
    const std::string long_name =
        "a cell whose name is long enough to take more than one line of the table's first column and more than "
        "one line of the whole window's width on a phone, where the name stands over its figures";
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone);
        ResultsFrames w(3);
        display::DP = phone ? 1.0f : 0.0f;
        bench::PHASE.with_borrow_mut(
            [&](bench::Phase& p) { std::get<bench::phase::Done>(p).report->results[1].name = long_name; });
        w.m.frames(1);
        // The baselines of the rows' names: the first row's, the wrapped
        // name's lines (a line is logged with its shadow too: the first of
        // each text) and the last row's.
        std::optional<float> first, last;
        std::vector<float> lines;
        ui::text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
            std::map<std::string, float> ys;
            for (const auto& d : log) {
                if (d.text == "row 0" && !first) first = d.y;
                if (d.text == "row 2" && !last) last = d.y;
                if (d.text.size() > 8 && long_name.find(d.text) != std::string::npos) ys.emplace(d.text, d.y);
            }
            for (const auto& [text, y] : ys) lines.push_back(y);
        });
        std::sort(lines.begin(), lines.end());
        ASSERT_TRUE(first && last);
        ASSERT_GE(lines.size(), 2u) << "the name wraps";
        const float pitch = lines[1] - lines[0];
        ASSERT_GT(pitch, 0);
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i] - lines[i - 1], pitch) << "one pitch a line";
        const float plain = lines.front() - *first, wrapped = *last - lines.front();
        EXPECT_EQ(wrapped - plain, float(lines.size() - 1) * pitch);
    }
    display::DP = 0;
}

TEST(BenchWindow, AListThatFitsDoesNotDrag) {
    ResultsFrames w(3);
    const auto r = w.m.where("row 1");
    ASSERT_TRUE(r);
    w.m.drag(r->first, r->second, -200);
    EXPECT_EQ(SCROLL.slot(), 0u);
    EXPECT_TRUE(w.row(0));
}

}  // namespace
}  // namespace ui::bench_view
