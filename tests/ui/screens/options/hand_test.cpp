// The options window's rows worked as a hand works them, through the
// window's own frames: the sliders of the general page, of a group page and
// of a camera row, a check, a value button and a tab, each held over frames,
// pressed and let go in one frame, pressed on it and let go away, pressed
// away and let go on it, and held with the right button. What a way leaves
// is read from the settings file the record would be written as.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/options/window_frames.hpp"

namespace ui::main_menu::hand_rows {
namespace {

using morvek_test::Way;
using shell::FrameScript;
using shell::Vec2;

// On no control: a corner of the screen outside the window.
constexpr Vec2 NOWHERE{5, 5};

class OptionsHand : public OptionsFrames {
protected:
    void SetUp() override {
        OptionsFrames::SetUp();
        text_probe::path::PATH() = probe.path() / "probe.txt";
    }
    void TearDown() override {
        text_probe::path::PATH().reset();
        OptionsFrames::TearDown();
    }
    // Frames of the window; false when it closed.
    bool open(int n, const std::function<FrameScript(uint64_t)>& script = {}) {
        const std::vector<bool> r = frames(n, script);
        return std::count(r.begin(), r.end(), true) == 0;
    }
    // Wheel notches down over the page; false when the window closed.
    bool scroll(float notches) {
        const shell::Rect p = DRAWN.slot().pane;
        return open(3, [&](uint64_t f) {
            return FrameScript().mouse_move(f, p.x + p.w / 2, p.y + p.h / 2).wheel(f + 1, 0, -notches);
        });
    }
    static std::optional<Vec2> drawn(std::string_view text) {
        const auto p = morvek_test::drawn_at(text);
        return p ? std::optional<Vec2>(Vec2{p->x, p->y}) : std::nullopt;
    }
    // What the window leaves: the settings file's keys and the page shown.
    nlohmann::json left() const {
        nlohmann::json j = nlohmann::json::parse(settings::to_file_text(s));
        j["page"] = GROUP.slot() ? int(*GROUP.slot()) : -1;
        return j;
    }
    // The keys a way changed, with their new values.
    static std::string changed(const nlohmann::json& before, const nlohmann::json& after) {
        std::string out;
        for (const auto& [key, value] : after.items())
            if (!before.contains(key) || before[key] != value) out += key + "=" + value.dump() + " ";
        return out;
    }

    morvek_test::TempDir probe{"options-hand"};
};

// One row of the table: its page, the record it starts from, and where the
// hand aims and where away is, found in a drawn frame of the page.
struct Control {
    const char* name;
    std::optional<Group> page;
    std::function<void(settings::Settings&)> set_up;
    std::function<std::pair<Vec2, Vec2>()> find;
    // A slider follows the hand from a press on its track and keeps the
    // value where the hand left the track; the rest act on the release.
    bool slider = false;
    // Wheel notches over the page that bring the row into view.
    float notches = 0;
};

TEST_F(OptionsHand, EverySliderAndCheckRowAnswersAQuickClickAsAHeldOneAndNoPressFromElsewhere) {
    const auto pane = [] { return DRAWN.slot().pane; };
    // A boxed slider: the hand aims at the track in the right part of the
    // box, and away is its label, beside the track.
    const auto boxed = [&](const char* label) {
        return [&, label] {
            const std::optional<Vec2> at = drawn(label);
            EXPECT_TRUE(at) << label;
            const Vec2 l = at.value_or(Vec2{});
            return std::pair{Vec2{pane().x + 0.7f * pane().w, l.y}, l};
        };
    };
    const std::vector<Control> table = {
        {"music volume", std::nullopt, {}, boxed("Background music volume"), true},
        {"map scroll speed", Group::Map, {}, boxed("Map scroll speed"), true},
        // A camera row's track lies between its label and the next row's.
        {"curve start", Group::Map, [](settings::Settings& r) { r.map_tilt = r.map_first_person = true; },
         [&] {
             const auto a = drawn("Curve start"), b = drawn("Curve strength");
             EXPECT_TRUE(a && b);
             const float y = a && b ? (a->y + b->y) / 2 : 0;
             return std::pair{Vec2{pane().x + 0.7f * pane().w, y}, Vec2{pane().x + 4, y}};
         },
         true, 3},
        {"show FPS check",
         std::nullopt,
         {},
         [] {
             const auto at = drawn("Show FPS");
             EXPECT_TRUE(at);
             return std::pair{at.value_or(Vec2{}), NOWHERE};
         }},
        {"frame cap value",
         Group::Map,
         {},
         [] {
             const auto at = drawn("No cap");
             EXPECT_TRUE(at);
             return std::pair{at.value_or(Vec2{}), NOWHERE};
         }},
        {"map tab",
         std::nullopt,
         {},
         [] {
             const auto at = drawn("Map");
             EXPECT_TRUE(at);
             return std::pair{at.value_or(Vec2{}), NOWHERE};
         }},
    };
    for (const Control& c : table) {
        std::optional<std::string> held;
        for (const Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.name) + ": " + morvek_test::name_of(w));
            close_options_kept();
            s = settings::Settings();
            if (c.set_up) c.set_up(s);
            open_group(c.page);
            ASSERT_TRUE(open(1));
            ASSERT_TRUE(scroll(c.notches));
            const auto [at, away] = c.find();
            const nlohmann::json before = left();
            ASSERT_TRUE(open(morvek_test::WAY_FRAMES, [&](uint64_t f) {
                return morvek_test::way_script(w, f, at, away);
            })) << "the window stays open";
            const std::string did = changed(before, left());
            if (w == Way::Held) {
                EXPECT_NE(did, "") << "a held click acts";
                held = did;
            }
            const bool acts = w == Way::Held || w == Way::OneFrame || (c.slider && w == Way::InThenOut);
            EXPECT_EQ(did, acts ? held.value_or("") : "");
        }
    }
}

// The page's rows scroll under the window's bottom edge, where Apply
// stands: a press on Apply, held or quick, keeps the record as it was at
// every scroll of the map page, whatever slider lies hidden beneath it.
TEST_F(OptionsHand, APressOnApplyMovesNoSliderHiddenUnderIt) {
    for (float notches = 0; notches <= 30; ++notches) {
        for (const Way w : {Way::Held, Way::OneFrame}) {
            SCOPED_TRACE(std::to_string(int(notches)) + " notches, " + morvek_test::name_of(w));
            close_options_kept();
            s = settings::Settings();
            s.map_tilt = s.map_first_person = true;
            open_group(Group::Map);
            ASSERT_TRUE(open(1));
            const shell::Rect apply = DRAWN.slot().apply;
            ASSERT_TRUE(scroll(notches));
            const nlohmann::json before = left();
            const Vec2 at{apply.x + apply.w / 2, apply.y + 2};
            EXPECT_TRUE(closed(frames(morvek_test::WAY_FRAMES, [&](uint64_t f) {
                return morvek_test::way_script(w, f, at, NOWHERE);
            }))) << "Apply closes the window";
            const std::string did = changed(before, left());
            EXPECT_EQ(did, "page=-1 ");
        }
    }
}

}  // namespace
}  // namespace ui::main_menu::hand_rows
