// Panning through the App's frame on an upright phone, where the stacked
// army sheet is wider than the screen: the formation's cards are one drag
// source over exactly the cells the sheet lays out, and the cover above the
// bottom bar is the clip of the batcher and of the retained sprites alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::shell::Rect;

struct PannedSheet {
    std::vector<ui::mapped::SwipeArea> areas;
    std::vector<Rect> cells;
    ui::sharp::retain::Clip clip, scissor, after;
    float bar = 0;
};

// Two frames of the army sheet on a 400 x 800 phone; read after the last
// App frame and again after the frame loop's end of panning.
PannedSheet army_sheet_on_a_phone(ui::unit_drag::Controls controls) {
    ui::App app = ui::test::app_with_demo();
    app.audio.settings.formation_controls = controls;
    app.screen = ui::Screen{ui::screen::Army{}};
    PannedSheet out;
    ui::shell::HeadlessShell shell{{400, 800}};
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 2; ++i) {
            app.frame();
            if (i == 1) {
                out.areas =
                    ui::frame_input::STATE.with_borrow([](const ui::frame_input::State& s) { return s.swipe_now; });
                for (const auto& [slot, r] : ui::items_view::SQUAD_LAYOUT.slot().cells) out.cells.push_back(r);
                out.clip = ui::sharp::retain::CLIP.slot();
                out.scissor = shell.gpu().scissor();
                out.bar = ui::chrome::bar_height();
            }
            ui::pan_frame::end_frame();
            if (i == 1) out.after = ui::sharp::retain::CLIP.slot();
            co_await ui::shell::next_frame();
            shell.recording().clear_records();
        }
    };
    ui::shell::drive(shell, task(shell));
    return out;
}

size_t drag_sources(const PannedSheet& s) {
    return size_t(std::count_if(s.areas.begin(), s.areas.end(), [](const ui::mapped::SwipeArea& a) {
        return a.kind == ui::mapped::SwipeKind::DragSource;
    }));
}

TEST(AppPan, TheStackedArmySheetsCardsAreOneDragSourceAndTheBarIsClippedForTheSpritesToo) {
    const PannedSheet s = army_sheet_on_a_phone(ui::unit_drag::Controls::Both);
    ASSERT_FALSE(s.cells.empty());
    float x0 = s.cells[0].x, y0 = s.cells[0].y, x1 = x0, y1 = y0;
    for (const Rect& r : s.cells) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    const auto source = std::find_if(s.areas.begin(), s.areas.end(), [](const ui::mapped::SwipeArea& a) {
        return a.kind == ui::mapped::SwipeKind::DragSource;
    });
    ASSERT_NE(source, s.areas.end());
    EXPECT_EQ(drag_sources(s), 1u);
    // Cut where the bar's cover begins, as every area is.
    const float bottom = std::min(y1, 800 - s.bar);
    EXPECT_EQ((Rect{source->x, source->y, source->w, source->h}), (Rect{x0, y0, x1 - x0, bottom - y0}));
    // The screen above the bar, in pixels, in the record the retained sprites keep.
    const ui::shell::IRect above{0, 0, 400, int32_t(std::ceil(800 - s.bar))};
    EXPECT_EQ(s.clip, above);
    EXPECT_EQ(s.scissor, above);
    EXPECT_EQ(s.after, std::nullopt) << "the end of panning takes the clip off the record too";
}

TEST(AppPan, WithClicksOnlyTheCardsAreNoDragSource) {
    EXPECT_EQ(drag_sources(army_sheet_on_a_phone(ui::unit_drag::Controls::Clicks)), 0u);
}

}  // namespace
