// Each kind of control the studio shows, clicked through the studio's frame
// in each way a hand gives a click (support/ui/kit/hand_ways.hpp), and what
// drags, dragged with either button and from away; each text field edited
// with the keys every text field answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"
#include "ui/screens/studio/dock/dock.hpp"
#include "ui/screens/studio/map_tab/canvas.hpp"
#include "ui/screens/studio/start/start.hpp"
#include "ui/screens/studio/theme/theme.hpp"

// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace studio_hand {
namespace {

using morvek_test::GuiFrames;
using studio_screen_test::Package;
using studio_screen_test::Studio;
using ui::shell::Key;
using ui::shell::MouseButtonEvent;
using ui::shell::MouseMoveEvent;
using Point = std::pair<float, float>;
namespace map_tab = ui::studio::map_tab;

using morvek_test::WAYS;

// The status bar's empty middle: on no control.
constexpr Point AWAY{700, 795};

std::string yes_no(bool b) { return b ? "yes" : "no"; }

struct Case {
    const char* control;
    // Brings the control on screen.
    std::function<void(Studio&)> setup;
    std::function<std::optional<Point>(Studio&)> at;
    // What the control changed (it may type into what took the caret).
    std::function<std::string(Studio&)> state;
    // The state after each way, in the order of WAYS.
    std::array<std::string, 5> after;
};

// The nth text drawn last frame that reads exactly `text`.
std::optional<ui::text_probe::Drawn> drawn_text(const std::string& text, size_t nth) {
    return ui::text_probe::LOG.with_borrow(
        [&](const std::vector<ui::text_probe::Drawn>& log) -> std::optional<ui::text_probe::Drawn> {
            for (const auto& d : log)
                if (d.text == text && nth-- == 0) return d;
            return std::nullopt;
        });
}
// A point dx, dy from the middle of such a text.
std::function<std::optional<Point>(Studio&)> near(std::string text, float dx = 0, float dy = 0) {
    return [text, dx, dy](Studio&) -> std::optional<Point> {
        const auto d = drawn_text(text, 0);
        if (!d) return std::nullopt;
        return Point{d->x + d->width / 2 + dx, d->y - d->height / 2 + dy};
    };
}
// A point dx right of the end of the nth such text, at its middle's height.
std::function<std::optional<Point>(Studio&)> after(std::string text, float dx, size_t nth = 0) {
    return [text, dx, nth](Studio&) -> std::optional<Point> {
        const auto d = drawn_text(text, nth);
        if (!d) return std::nullopt;
        return Point{d->x + d->width + dx, d->y - d->height / 2};
    };
}

void layers(Studio& t) { ASSERT_TRUE(t.click("Layers")); }

// A check that finds a problem inland, on the drawer's page of problems.
void problems(Studio& t) {
    t.function_key(Key::F7);
    const uint64_t g = t.builds->sent.back().first;
    t.deliver(t.fast(g));
    t.deliver(Studio::check(g, {studio_screen_test::problem(pack::diag::Severity::Warning, "maps/inland/map.toml", 3,
                                                            "a warning inland")}));
    t.frame();
    ASSERT_TRUE(t.click("Problems"));
}

// The coast's armies in its file, and the tool the Map tab holds.
std::string armies_and_tool(Studio& t) {
    const std::string text = t.s.workspace.text_of("maps/coast/map.toml").value();
    size_t n = 0;
    for (size_t at = text.find("[[army]]"); at != std::string::npos; at = text.find("[[army]]", at + 1)) ++n;
    const uint8_t tool = t.s.canvas.tool;
    return std::to_string(n) + " armies, " +
           (tool == map_tab::ARMY     ? "Army"
            : tool == map_tab::SELECT ? "Select"
                                      : std::to_string(tool));
}

TEST(StudioHand, EachControlActsOnceOnAClickAndNotOnAPressOrReleaseAlone) {
    const Case cases[] = {
        {"a button: the drawer's Output switch",
         {},
         near("Output"),
         [](Studio& t) { return yes_no(t.s.drawer_open); },
         {"yes", "yes", "no", "no", "no"}},
        {"a tab: Layers",
         {},
         near("Layers"),
         [](Studio& t) { return yes_no(t.g.shown("Trigger zones")); },
         {"yes", "yes", "no", "no", "no"}},
        {"a list row: a file of the package",
         {},
         near("package.toml"),
         [](Studio& t) { return t.s.selected_doc ? t.s.workspace.docs[*t.s.selected_doc].path : std::string("none"); },
         {"package.toml", "package.toml", "none", "none", "none"}},
        {"a list row: a layer's name",
         layers,
         near("Objects"),
         [](Studio& t) { return t.s.canvas.layer_sets["coast"].active; },
         {"objects", "objects", "terrain", "terrain", "terrain"}},
        {"a list row: a problem",
         problems,
         near("a warning inland"),
         [](Studio& t) { return *t.s.map_view.shown; },
         {"inland", "inland", "coast", "coast", "coast"}},
        {"a checkbox: the grid",
         layers,
         near("Grid"),
         [](Studio& t) { return yes_no(t.s.canvas.grid); },
         {"yes", "yes", "no", "no", "no"}},
        // The slider stands 4 points (the strip's spacing) right of its label
        // and is 90 wide: its last point is its largest size. It takes the
        // pointer on the press and follows it while held, off the slider
        // too, as sliders do.
        {"a slider: the brush's size",
         [](Studio& t) { t.key(Key::B); },
         after("Brush", 4 + 89),
         [](Studio& t) { return std::to_string(t.s.canvas.brush_size); },
         {"15", "15", "15", "1", "1"}},
        {"a combo: the map shown",
         {},
         after("Map", 40, 1),
         [](Studio& t) { return yes_no(t.g.shown("inland")); },
         {"yes", "yes", "no", "no", "no"}},
        // A text field takes the caret on the press, as text fields do.
        // The field stands above the palette's first heading.
        {"a text field: the palette's search",
         {},
         near("TERRAIN", 40, -31),
         [](Studio& t) {
             t.frame({ui::shell::TextEvent{"zz"}});
             t.frame();
             return t.s.canvas.palette_search;
         },
         {"zz", "zz", "zz", "", ""}},
        // The right button takes the placement tool back to Select.
        {"the map: the Army tool",
         [](Studio& t) { t.key(Key::A); },
         [](Studio& t) -> std::optional<Point> { return t.s.canvas.cam.screen_of(20.5, 14.5); },
         armies_and_tool,
         {"3 armies, Army", "3 armies, Army", "2 armies, Army", "2 armies, Army", "2 armies, Select"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(WAYS); ++i) {
            SCOPED_TRACE(std::string(c.control) + ", " + morvek_test::name_of(WAYS[i]));
            Package p;
            Studio t(p.path());
            t.settle();
            if (c.setup) c.setup(t);
            t.frame();
            const std::optional<Point> at = c.at(t);
            ASSERT_TRUE(at);
            t.frames(morvek_test::way_frames(WAYS[i], {at->first, at->second}, {AWAY.first, AWAY.second}));
            t.frame();
            EXPECT_EQ(c.state(t), c.after[i]);
        }
}

enum class Drag { Left, Right, FromAway };
constexpr Drag DRAGS[] = {Drag::Left, Drag::Right, Drag::FromAway};
const char* name_of(Drag d) { return d == Drag::Left ? "left" : d == Drag::Right ? "right" : "from away"; }

// A press at `from` (away first for FromAway), four moves to `to`, the release there.
GuiFrames::Hand drag_of(Drag d, Point from, Point to) {
    const uint8_t button = d == Drag::Right ? 2 : 0;
    const Point press = d == Drag::FromAway ? AWAY : from;
    GuiFrames::Hand out{{MouseMoveEvent{press.first, press.second}},
                        {MouseButtonEvent{button, true, press.first, press.second}}};
    if (d == Drag::FromAway) out.push_back({MouseMoveEvent{from.first, from.second}});
    for (int i = 1; i <= 4; ++i) {
        const float k = float(i) / 4;
        out.push_back(
            {MouseMoveEvent{from.first + (to.first - from.first) * k, from.second + (to.second - from.second) * k}});
    }
    out.push_back({MouseButtonEvent{button, false, to.first, to.second}});
    out.push_back({});
    return out;
}

struct DragCase {
    const char* control;
    std::function<void(Studio&)> setup;
    std::function<std::optional<Point>(Studio&)> from, to;
    std::function<std::string(Studio&)> state;
    // The state after each way, in the order of DRAGS.
    std::array<std::string, 3> after;
};

std::string tree(Studio& t) { return studio_screen_test::shape(t.s.layouts[0].root, 2); }
// The palette's pane, left of the Map's.
const ui::studio::workspaces::Rect& palette_pane(Studio& t) { return t.s.layouts[0].root.kids[0].kids[0].rect; }
// Where the middle of the gap right of the palette's pane stands, across.
std::string gap_x(Studio& t) {
    const auto& r = palette_pane(t);
    return std::to_string(std::lround(r.x + r.w + ui::studio::dock::GAP / 2));
}
std::function<std::optional<Point>(Studio&)> gap_by(float dx) {
    return [dx](Studio& t) -> std::optional<Point> {
        const auto& r = palette_pane(t);
        return Point{r.x + r.w + ui::studio::dock::GAP / 2 + dx, r.y + r.h / 2};
    };
}
std::optional<Point> map_pane_middle(Studio& t) {
    const auto& r = t.s.layouts[0].root.kids[0].kids[1].rect;
    return Point{r.x + r.w / 2, r.y + r.h / 2};
}
std::function<std::optional<Point>(Studio&)> cell(double x, double y) {
    return [x, y](Studio& t) -> std::optional<Point> { return t.s.canvas.cam.screen_of(x + 0.5, y + 0.5); };
}

TEST(StudioHand, ADragMovesWithTheLeftButtonOnlyFromWhereItWasPressed) {
    const std::string laid_out =
        "H0.75(H0.21([palette*,stamps]|[map])|V0.45([file-system]|[inspector*,layers,minimap]))";
    const DragCase cases[] = {
        {"a tab: Stamps onto the Map's pane",
         {},
         near("Stamps"),
         map_pane_middle,
         tree,
         {"H0.75(H0.21([palette]|[map,stamps*])|V0.45([file-system]|[inspector*,layers,minimap]))", laid_out,
          laid_out}},
        // The gap follows the pointer: its middle ends where the button is let go.
        {"the splitter right of the palette", {}, gap_by(0), gap_by(40), gap_x, {"284", "244", "244"}},
        {"the map: the selected army",
         [](Studio& t) {
             const auto at = cell(15, 15)(t);
             t.frames(GuiFrames::click(*at));
         },
         cell(15, 15),
         cell(17, 15),
         [](Studio& t) {
             const std::string text = t.s.workspace.text_of("maps/coast/map.toml").value();
             return yes_no(text.find("cell = [17, 15]") != std::string::npos);
         },
         {"yes", "no", "no"}},
    };
    for (const DragCase& c : cases)
        for (size_t i = 0; i < std::size(DRAGS); ++i) {
            SCOPED_TRACE(std::string(c.control) + ", " + name_of(DRAGS[i]));
            Package p;
            Studio t(p.path());
            t.settle();
            if (c.setup) c.setup(t);
            t.frame();
            const std::optional<Point> from = c.from(t), to = c.to(t);
            ASSERT_TRUE(from && to);
            t.frames(drag_of(DRAGS[i], *from, *to));
            t.frame();
            EXPECT_EQ(c.state(t), c.after[i]);
        }
}


// The text drawn on the row of `at` that starts nearest left of it: a
// field's own when `at` lies in its text (the probe notes each line of a
// field where it starts).
std::string shown_at(Point at) {
    return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        const ui::text_probe::Drawn* best = nullptr;
        for (const auto& d : log)
            if (d.x <= at.first && std::abs(d.y - d.height / 2 - at.second) < d.size / 2 && (!best || d.x > best->x))
                best = &d;
        return best ? best->text : std::string("nothing");
    });
}

// Types `text` into the field that shows `shown`, and a frame after.
void type_into(Studio& t, const std::string& shown, const std::string& text) {
    const auto at = near(shown)(t);
    ASSERT_TRUE(at) << shown;
    t.frames(GuiFrames::click(*at));
    t.frame();
    t.frame({ui::shell::TextEvent{text}});
    t.frame();
}

// The Inspector on the market.
void market(Studio& t) {
    t.s.selection = studio::map::Selection{studio::map::Selection::Building{"market_1"}};
    t.s.bring_forward(ui::studio::Tab::Inspector);
    t.frame();
}

// The start page with its new-package form open, on frames of its own.
struct StartPage {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    studio_screen_test::FedShell fed;
    GuiFrames g;
    ui::studio::start::StartPage page = ui::studio::start::StartPage::create({}, {});
    StartPage() {
        g.prepare = [](ui::gui_host::Host& h) { ui::studio::theme::apply(h, 100); };
        frame({});
        const auto button = g.where("New package");
        EXPECT_TRUE(button);
        if (button)
            for (const auto& e : GuiFrames::click(*button)) frame(e);
        frame({});
    }
    void frame(const GuiFrames::Events& e) {
        fed.begin(e);
        g.frame(e, [&] { (void)page.show(); });
        fed.end();
    }
};

struct Edit {
    const char* keys;
    // Each key with the modifiers held around it.
    std::vector<std::pair<Key, std::vector<Key>>> presses;
    std::string typed;
    // What a field holding the text holds after it.
    std::function<std::string(const std::string&)> result;
};

TEST(StudioHand, EveryTextFieldAnswersTheEditingKeysOfEveryField) {
    // Each field shows `text` once `setup` ran; the nth such text drawn is the field's.
    const struct {
        const char* field;
        std::function<void(Studio&)> setup;
        std::string text;
        size_t nth;
    } fields[] = {
        {"the new package's folder name (the start page)", {}, "my-package", 0},
        {"the palette's search", [](Studio& t) { t.s.canvas.palette_search = "forest"; }, "forest", 0},
        {"the Inspector's search",
         [](Studio& t) {
             market(t);
             type_into(t, "Search fields", "gold");
         },
         "gold", 0},
        // The header names the market first.
        {"an Inspector field: the market's id", market, "market_1", 1},
        {"the triggers' search",
         [](Studio& t) {
             t.key(Key::Num2, {Key::LeftAlt});
             type_into(t, "Search", "cliff");
         },
         "cliff", 0},
        {"the command palette's query",
         [](Studio& t) {
             t.key(Key::P, {Key::LeftControl, Key::LeftShift});
             t.frame({ui::shell::TextEvent{"cliff"}});
             t.frame();
         },
         "cliff", 0},
        // Home and End keep to the line.
        {"the Script tab's editor, its first line", [](Studio& t) { ASSERT_TRUE(t.click("package.toml")); },
         "id = \"pkg-small\"", 0},
    };
    const auto cut = [](const std::string& t, size_t from, size_t n) { return t.substr(0, from) + t.substr(from + n); };
    const Edit edits[] = {
        {"Ctrl+A", {{Key::A, {Key::LeftControl}}}, "new", [](const std::string&) { return std::string("new"); }},
        {"Home", {{Key::Home, {}}}, "X", [](const std::string& t) { return "X" + t; }},
        {"End", {{Key::End, {}}}, "X", [](const std::string& t) { return t + "X"; }},
        {"End, Left twice",
         {{Key::End, {}}, {Key::Left, {}}, {Key::Left, {}}},
         "X",
         [](const std::string& t) { return t.substr(0, t.size() - 2) + "X" + t.substr(t.size() - 2); }},
        {"End, Shift+Left twice",
         {{Key::End, {}}, {Key::Left, {Key::LeftShift}}, {Key::Left, {Key::LeftShift}}},
         "X",
         [](const std::string& t) { return t.substr(0, t.size() - 2) + "X"; }},
        {"Home, Shift+Right twice",
         {{Key::Home, {}}, {Key::Right, {Key::LeftShift}}, {Key::Right, {Key::LeftShift}}},
         "X",
         [](const std::string& t) { return "X" + t.substr(2); }},
        {"End, Shift+Home",
         {{Key::End, {}}, {Key::Home, {Key::LeftShift}}},
         "X",
         [](const std::string&) { return std::string("X"); }},
        {"Home, Shift+End",
         {{Key::Home, {}}, {Key::End, {Key::LeftShift}}},
         "X",
         [](const std::string&) { return std::string("X"); }},
        {"Home, Delete, End, Backspace",
         {{Key::Home, {}}, {Key::Delete, {}}, {Key::End, {}}, {Key::Backspace, {}}},
         "",
         [&](const std::string& t) { return cut(cut(t, t.size() - 1, 1), 0, 1); }},
    };
    for (const auto& f : fields)
        for (const Edit& e : edits)
            for (const bool quick : {false, true}) {
                SCOPED_TRACE(std::string(f.field) + ", " + e.keys + (quick ? ", each key within one frame" : ""));
                // The field's frames: the studio's, or the start page's.
                std::optional<StartPage> start;
                std::optional<Package> p;
                std::optional<Studio> t;
                std::function<void(const GuiFrames::Events&)> frame;
                if (!f.setup) {
                    frame = [&](const GuiFrames::Events& events) { start->frame(events); };
                    start.emplace();
                } else {
                    p.emplace();
                    t.emplace(p->path());
                    t->settle();
                    f.setup(*t);
                    t->frame();
                    frame = [&](const GuiFrames::Events& events) { t->frame(events); };
                }
                const auto d = drawn_text(f.text, f.nth);
                ASSERT_TRUE(d) << "the field does not show " << f.text;
                const Point at{d->x + d->width / 2, d->y - d->height / 2};
                for (const auto& events : GuiFrames::click(at)) frame(events);
                frame({});
                for (const auto& [key, held] : e.presses)
                    if (quick) frame(GuiFrames::queue_keys(key, held));
                    else
                        for (const auto& events : GuiFrames::key(key, held)) frame(events);
                if (!e.typed.empty()) frame({ui::shell::TextEvent{e.typed}});
                frame({});
                EXPECT_EQ(shown_at(at), e.result(f.text));
            }
}

}  // namespace
}  // namespace studio_hand
