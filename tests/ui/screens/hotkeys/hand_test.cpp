// The key help's controls worked each way a hand gives a click
// (support/ui/kit/hand_ways.hpp): a tile or the "Change the keys…" button
// acts on the release of a press that began on it, and a click that began
// on none of them closes the list as it ends.
#include <gtest/gtest.h>

#include <functional>

#include "support/restored.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/screens/options/slots.hpp"

namespace ui::hotkeys {
// A namespace of its own: the files batched with this one keep their own Case and helpers.
namespace help_hand {
namespace {

using shell::Vec2;

// The world map's key help: its tiles and its "Change the keys…" button.
constexpr uint8_t MAP = 2;
// Over the darkened screen, beside the window.
constexpr Vec2 DARK{4, 4};

struct Shown {
    std::optional<uint16_t> first_tile;
    Vec2 tile, change;
};

// The list scrolled to its end: the button below the tiles in sight.
constexpr float END = 1e6f;

// Where the list draws its first tile, and its button at the list's end.
Shown look() {
    Shown out;
    testing::Frames f;
    display::DP = 0;
    for (const bool fresh : {true, false}) {
        f.next();
        text_probe::begin_frame();
        (void)help_overlay(MAP, 0, fresh);
    }
    const auto& [r, key] = DRAWN_TILES.slot().front();
    out.first_tile = key;
    out.tile = {r.x + r.w / 2, r.y + r.h / 2};
    SCROLL.slot() = END;
    f.next();
    text_probe::begin_frame();
    (void)help_overlay(MAP, 0, false);
    SCROLL.slot() = 0;
    text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
        for (const auto& d : log)
            if (d.text == "Change the keys…") out.change = {d.x + d.width / 2, d.y - d.size / 3};
    });
    return out;
}

TEST(HelpHand, ItsControlsActOnTheReleaseOfAPressOnThemAndAClickElsewhereCloses) {
    const morvek_test::Restored dp(display::DP);
    chrome::K_OVERRIDE.slot() = 1.0f;
    text_probe::path::PATH() = "unused-probe.txt";
    const Shown shown = look();
    ASSERT_TRUE(shown.first_tile);
    ASSERT_GT(shown.change.x, 0) << "the map's list has the button";
    const uint16_t key = *shown.first_tile;
    struct Case {
        const char* what;
        Vec2 at, away;
        float scroll;
        // After each way, in the order of WAYS.
        std::array<const char*, 5> after;
    };
    const Case cases[] = {
        // Let go beside the list, the press began on the tile: nothing closes it.
        {"a tile", shown.tile, DARK, 0, {"closed, its key", "closed, its key", "open", "closed", "open"}},
        {"Change the keys…",
         shown.change,
         DARK,
         END,
         {"closed, the keys asked", "closed, the keys asked", "open", "closed", "open"}},
        {"the darkened screen", DARK, shown.tile, 0, {"closed", "closed", "closed", "open", "open"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(morvek_test::WAYS); ++i) {
            SCOPED_TRACE(std::string(c.what) + ": " + morvek_test::name_of(morvek_test::WAYS[i]));
            testing::Frames f;
            display::DP = 0;
            SCROLL.slot() = c.scroll;
            f.shell.set_script(morvek_test::way_script(morvek_test::WAYS[i], 1, c.at, c.away));
            bool closed = false, pressed = false;
            for (int n = 0; n <= morvek_test::WAY_FRAMES && !pressed; ++n) {
                f.next();
                // The key a tile gives comes in the frame after it closed the list.
                if (closed) pressed = frame_input::is_key_pressed(key);
                else closed = help_overlay(MAP, 0, n == 0);
            }
            std::string state = closed ? "closed" : "open";
            if (pressed) state += ", its key";
            if (std::exchange(main_menu::KEYS_ASKED.slot(), false)) state += ", the keys asked";
            EXPECT_EQ(state, c.after[i]);
            SCROLL.slot() = 0;
            SECONDARY_OPEN.slot() = false;
        }
    text_probe::path::PATH().reset();
    chrome::K_OVERRIDE.slot().reset();
}

}  // namespace
}  // namespace help_hand
}  // namespace ui::hotkeys
