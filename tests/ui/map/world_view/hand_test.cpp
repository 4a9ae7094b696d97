// The world map's pointer controls, each driven through the map's frame in
// each way a hand gives a click (support/ui/kit/hand_ways.hpp): the
// minimap's picture, frame and edge, and the right-button drag of the map
// from its middle and from beside each edge of the window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/game/rules/map_fixture.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/game_bar/layout.hpp"
#include "ui/map/minimap/window.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/frame.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using morvek_test::Way;
using morvek_test::WAYS;
using ui::shell::FrameScript;
using ui::shell::Vec2;
namespace mm = ui::minimap;
namespace wv = ui::world_view;

// The frame the hand comes to rest on its spot; it presses on the next
// (and a quick click lets go there too).
constexpr uint64_t REST = 1, PRESS = REST + 1;
constexpr uint64_t RELEASE = FrameScript::click_end(REST);

// A large map looked at from its middle, with room to move every way, its
// minimap in the default place; the clocks step by a 60th of a second.
struct MapHand {
    ui::shell::HeadlessShell shell{{1280, 800}};
    rules::playthrough::Game game = morvek_test::map::map_game(morvek_test::map::square_map(160, 120));
    wv::MapView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    morvek_test::FixedClock clock;
    morvek_test::Restored<std::optional<std::pair<float, float>>> size{mm::SIZE.slot()};
    morvek_test::Restored<mm::Corner> corner{mm::CORNER.slot()};
    morvek_test::Restored<mm::Move> move{mm::MOVE.slot()};
    morvek_test::Restored<std::optional<mm::Drag>> drag{mm::DRAG.slot()};
    morvek_test::Restored<double> edge_press{mm::LAST_EDGE_PRESS.slot()};
    morvek_test::Restored<mm::Pressed> pressed{mm::PRESSED.slot()};
    morvek_test::Restored<uint8_t> cursor{ui::cursor::SYSTEM.slot()};
    // The view's centre at the end of each frame, and where the map's middle
    // stood on the screen then.
    std::vector<wv::MapPoint> centres;
    std::vector<Vec2> marks;
    // As the last frame had them: the minimap window, its picture and the game bar.
    ui::shell::Rect window, bar;
    mm::Layout minimap;

    explicit MapHand(bool minimap_on) {
        mm::SIZE.slot().reset();
        mm::CORNER.slot() = mm::Corner::TopRight;
        mm::MOVE.slot() = {};
        mm::DRAG.slot().reset();
        mm::LAST_EDGE_PRESS.slot() = -std::numeric_limits<double>::infinity();
        mm::PRESSED.slot() = {};
        wv::CLOCK_OVERRIDE.slot() = wv::ClockOverride{10, 1.0f / 60};
        ui::widgets::BLOCKED.slot() = false;
        game.path.clear();
        view.minimap_on = minimap_on;
        const auto mid = game.world.tiles().center(80, 60);
        view.free_centre = wv::MapPoint{mid.first, mid.second};
        run(1, FrameScript().mouse_move(0, 640, 360));
    }
    ~MapHand() {
        wv::CLOCK_OVERRIDE.slot().reset();
        ui::widgets::BLOCKED.slot() = false;
        ui::shell::set_active(nullptr);
    }

    // The frames of a script whose frame 0 is the next one run.
    void run(int n, const FrameScript& script = {}) {
        FrameScript s;
        for (int i = 0; i < n; ++i)
            for (const auto& e : script.events(uint64_t(i))) s.at(base + uint64_t(i), e);
        shell.set_script(std::move(s));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i) {
                ui::frame_input::begin_frame();
                (void)wv::frame(game, nullptr, view, notice, dialogs, false);
                centres.push_back(wv::camera_centre(game, view));
                const auto& m = game.world.tiles();
                const auto mid = m.center(80, 60);
                marks.push_back(wv::Camera::looking_in(game, wv::map_area(), view.zoom, centres.back())
                                    .screen_at({mid.first, mid.second}));
                const float k = ui::chrome::k();
                window = mm::outer_at(m.width, m.height, wv::map_area(), k);
                minimap = mm::layout_in(window, m.width, m.height, k);
                bar = ui::game_bar::bar_rect();
                if (auto& o = wv::CLOCK_OVERRIDE.slot()) o->now += o->frame_time;
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        // A drive begins one more frame than it runs.
        base += uint64_t(n) + 1;
    }
    // A way's frames from REST, and one after.
    void hand(const FrameScript& script) {
        centres.clear();
        marks.clear();
        run(int(REST) + morvek_test::WAY_FRAMES, script);
    }

    // How far the map moved under the hand while a button was down, from
    // the frame the pointer came to rest to the frame it let go, in whole
    // pixels: "dx,dy".
    std::string moved(uint64_t let_go) const {
        const Vec2 a = marks.at(REST), b = marks.at(let_go);
        return std::to_string(std::lround(b.x - a.x)) + "," + std::to_string(std::lround(b.y - a.y));
    }

private:
    uint64_t base = 0;
};

// The right button pressed on `from`, slid to `to` and let go there, in the
// frames a slid press of the table takes.
FrameScript right_slid(Vec2 from, Vec2 to) {
    FrameScript s;
    s.mouse_move(REST, from.x, from.y)
        .mouse_down(REST + 1, 2, from.x, from.y)
        .mouse_move(REST + 3, to.x, to.y)
        .mouse_up(RELEASE, 2, to.x, to.y);
    return s;
}

// The minimap's three controls. The picture sends the view to the point
// pressed, from the press (a quick click too) and while held on it; a press
// that began elsewhere does not. The frame moves the window while held: let
// go in the lower left, it stands in that corner. The inner edge resizes it
// while held; a click that does not move changes nothing.
TEST(MapHand, TheMinimapsPictureFrameAndEdgeAnswerEachWayOfClicking) {
    struct Case {
        const char* control;
        // On the control, and away from it (on the map); the window's outer rectangle is given.
        std::function<Vec2(const MapHand&, ui::shell::Rect)> at, away;
        std::function<std::string(const MapHand&)> result;
        std::array<std::string, 5> after;
    };
    const auto cell = [](const MapHand& h) { return h.game.world.tiles().center(120, 90); };
    const Case cases[] = {
        {"the picture",
         [&](const MapHand& h, ui::shell::Rect) {
             const mm::Layout l = h.minimap;
             const auto c = cell(h);
             const float pitch = h.game.world.tiles().center(0, 1).second - h.game.world.tiles().center(0, 0).second;
             return Vec2{l.picture.x + l.cell * (c.first + 0.5f), l.picture.y + l.cell * (c.second / pitch + 0.5f)};
         },
         [](const MapHand&, ui::shell::Rect) {
             return Vec2{300, 400};
         },
         [&](const MapHand& h) -> std::string {
             const wv::MapPoint c = h.centres.back(), want{cell(h).first, cell(h).second};
             if (std::hypot(c[0] - want[0], c[1] - want[1]) < 1e-3f) return "sent there";
             const wv::MapPoint first = h.centres.front();
             return c == first ? "unmoved" : "moved elsewhere";
         },
         {"sent there", "sent there", "sent there", "unmoved", "unmoved"}},
        {"the frame",
         [](const MapHand&, ui::shell::Rect r) {
             return Vec2{r.x + r.w / 2, r.y + 20};
         },
         [](const MapHand&, ui::shell::Rect) {
             return Vec2{300, 560};
         },
         [](const MapHand&) -> std::string {
             if (mm::MOVE.slot().moving) return "still moving";
             switch (mm::CORNER.slot()) {
                 case mm::Corner::TopRight: return "top right";
                 case mm::Corner::TopLeft: return "top left";
                 case mm::Corner::BottomLeft: return "bottom left";
                 case mm::Corner::BottomRight: return "bottom right";
             }
             return "";
         },
         {"top right", "top right", "bottom left", "top right", "top right"}},
        {"the inner edge",
         [](const MapHand&, ui::shell::Rect r) {
             return Vec2{r.x, r.y + r.h / 2};
         },
         [](const MapHand&, ui::shell::Rect r) {
             return Vec2{r.x - 200, r.y + r.h / 2};
         },
         [](const MapHand& h) -> std::string {
             if (mm::DRAG.slot()) return "still resizing";
             const ui::shell::Rect r = h.window;
             return std::to_string(std::lround(r.w)) + " x " + std::to_string(std::lround(r.h));
         },
         {"448 x 448", "448 x 448", "648 x 493", "448 x 448", "448 x 448"}},
    };
    for (const Case& c : cases)
        for (size_t w = 0; w < std::size(WAYS); ++w) {
            MapHand h(true);
            const ui::shell::Rect r = h.window;
            const Vec2 at = c.at(h, r), away = c.away(h, r);
            h.hand(morvek_test::way_script(WAYS[w], REST, at, away));
            EXPECT_EQ(c.result(h), c.after[w]) << c.control << ", " << morvek_test::name_of(WAYS[w]);
        }
}

// The right-button drag moves the map by the hand's movement and nothing
// more, from the middle and from 2 pixels inside each edge of the window,
// where the pointer resting scrolls the map: no button held, pressed or let
// go scrolls it. A left click or press there, or a right click, leaves the
// map where it stood.
TEST(MapHand, ARightDragFromTheMiddleOrAnEdgeMovesTheMapByTheHandAlone) {
    struct Start {
        const char* where;
        // On the spot, and the spot 300 pixels further in.
        std::function<Vec2(ui::shell::Rect bar)> at;
        Vec2 in;
    };
    const Start starts[] = {
        {"the middle",
         [](ui::shell::Rect) {
             return Vec2{640, 360};
         },
         {300, 0}},
        {"the left edge",
         [](ui::shell::Rect) {
             return Vec2{2, 360};
         },
         {300, 0}},
        {"the right edge",
         [](ui::shell::Rect) {
             return Vec2{1278, 360};
         },
         {-300, 0}},
        {"the top edge",
         [](ui::shell::Rect) {
             return Vec2{640, 2};
         },
         {0, 300}},
        // Beside the game bar, which takes no drag.
        {"the bottom edge",
         [](ui::shell::Rect bar) {
             return Vec2{bar.x / 2, 798};
         },
         {0, -300}},
    };
    for (const Start& s : starts) {
        const auto hand = [&](const std::string& what, const std::function<FrameScript(Vec2, Vec2)>& script,
                              const std::string& want, uint64_t let_go = RELEASE) {
            MapHand h(false);
            const ui::shell::Rect bar = h.bar;
            ASSERT_GT(bar.x, 0) << "the bar leaves the bottom edge's corners to the map";
            const Vec2 at = s.at(bar), away{at.x + s.in.x, at.y + s.in.y};
            h.hand(script(at, away));
            EXPECT_EQ(h.moved(let_go), want) << "from " << s.where << ", " << what;
        };
        for (const Way w : WAYS)
            hand(
                morvek_test::name_of(w), [&](Vec2 at, Vec2 away) { return morvek_test::way_script(w, REST, at, away); },
                "0,0", w == Way::OneFrame ? PRESS : RELEASE);
        const std::string along = std::to_string(int(s.in.x)) + "," + std::to_string(int(s.in.y));
        const std::string back = std::to_string(int(-s.in.x)) + "," + std::to_string(int(-s.in.y));
        hand(
            "right, dragged in", [](Vec2 at, Vec2 away) { return right_slid(at, away); }, along);
        hand(
            "right, dragged out to the spot", [](Vec2 at, Vec2 away) { return right_slid(away, at); }, back);
    }
}

}  // namespace
