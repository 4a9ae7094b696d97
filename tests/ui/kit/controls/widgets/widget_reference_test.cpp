// Widgets drawn by the real GL window off screen, compared with stored
// pictures within a small per-channel tolerance: a window with and without
// art made by code, an open popup list and a field with a selection. After a
// deliberate change of the drawing, regenerate them with
//   scripts/widget-references.sh
#include <gtest/gtest.h>

#include "support/no_window.hpp"

#include <cstdlib>
#include <functional>
#include <memory>


#include "support/reference_picture.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/controls/gallery/gallery.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::widgets {
namespace {

struct Reference {
    const char* name;
    uint32_t w, h;
    bool art;
    std::function<void()> draw;
};

void compare(const Reference& ref) {
    const morvek_test::KeptDisplay display;
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/widgets/" + ref.name + ".png";
    std::string why;
    auto window = morvek_test::open_reference_window(ref.w, ref.h, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->set_clock([] { return 0.0; });
    // Whatever earlier tests left in the per-thread state does not show.
    testing::fresh_input_slots();
    display::DP = 0;
    display::TEXT_SIZE = 1;
    qm_font::MODE.slot() = qm_font::FontMode::Original;
    qm_font::FACE.slot() = qm_font::Face::Regular;
    qm_font::NATIVE_METRICS.slot() = false;
    chrome::K_OVERRIDE.slot() = 1.0f;
    // The noise texture is kept per thread, possibly from an earlier test's GPU.
    chrome::NOISE.slot().reset();
    chrome::FADE.slot().reset();
    textures::SIZES.slot() = {};
    if (ref.art) gallery::use_synthetic_art();
    window->begin_frame();
    frame_input::begin_frame();
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    ref.draw();
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    morvek_test::drop_memory_pictures();
    chrome::NOISE.slot().reset();
    chrome::FADE.slot().reset();
    textures::SIZES.slot() = {};
    chrome::K_OVERRIDE.slot().reset();
    testing::fresh_input_slots();
    display::DP = 0;
    shell::set_active(nullptr);
    window.reset();
    ASSERT_EQ(screen.w, ref.w);
    ASSERT_EQ(screen.h, ref.h);
    bool wrote = false;
    EXPECT_TRUE(morvek_test::matches_reference(path, screen, &wrote)) << ref.name;
    if (wrote) GTEST_SKIP() << "wrote " << path;
}

const Items LIST{{1, "Marble"}, {2, "Red"}, {3, "Light paper"}, {4, "Brown box paper"}, {5, "Brown paper"}};

TEST(WidgetReference, WindowWithArtMadeByCode) {
    compare({"window_art", 460, 220, true, [] { gallery::gallery_window({10, 10, 440, 200}); }});
}

TEST(WidgetReference, WindowWithTheDrawnFallbacks) {
    compare({"window_plain", 460, 220, false, [] { gallery::gallery_window({10, 10, 440, 200}); }});
}

TEST(WidgetReference, AnOpenPopupList) {
    compare({"popup", 260, 200, false, [] {
                 dropdown("Surface", 3, LIST, 10, 10, 200);
                 open_list("Surface", {10, 10, 200, 24}, 3, LIST, 1);
                 bool done = false;
                 popup_frame(done);
             }});
}

TEST(WidgetReference, AFieldWithASelection) {
    compare({"field_selection", 240, 50, false, [] {
                 take_focus("Name");
                 FOCUS.with_borrow_mut([](std::optional<Focus>& f) {
                     f->caret = 9;
                     f->anchor = 4;
                 });
                 std::string text = "Quelmarch road";
                 text_field_sized("Name", text, false, {10, 10, 220, 30}, 16);
             }});
}

}  // namespace
}  // namespace ui::widgets
