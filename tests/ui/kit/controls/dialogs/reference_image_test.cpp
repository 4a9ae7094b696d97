// Four dialogs drawn by the real GL window off screen, compared with stored
// pictures within a small per-channel tolerance. After a deliberate change
// of the drawing, regenerate them with
//   MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_kit --gtest_filter='DialogReference.*'
#include <gtest/gtest.h>

#include "support/no_window.hpp"
#include "support/ui/kit/draw/chrome/materials.hpp"

#include <cstdlib>
#include <memory>


#include "core/i18n/lang.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/dialogs/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui::dialog {

std::vector<std::pair<std::string, Dialog>> sample_dialogs();

namespace {

void compare(const std::string& name, const shell::Image& screen) {
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/dialogs/" + name + ".png";
    // A few edge pixels may round the other way on another driver.
    EXPECT_TRUE(morvek_test::matches_reference(path, screen)) << name;
}

TEST(DialogReference, FourDialogsMatchTheStoredPictures) {
    const morvek_test::KeptDisplay kept_display;
    const morvek_test::KeptLang kept_lang;
    std::string why;
    auto window = morvek_test::open_reference_window(800, 600, why);
    if (!window) MORVEK_NO_WINDOW(why);
    // The same settings whichever tests ran before in this process; textures
    // cached for an earlier window are not this window's.
    i18n::set_lang(i18n::Lang::English);
    chrome::NOISE.slot().reset();
    chrome::FADE.slot().reset();
    chrome::CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    morvek_test::chrome::forget_materials();
    display::DP = 0;
    display::LARGE_WINDOWS = false;
    display::TEXT_SIZE = 1;
    display::SCALE = 0;
    display::WINDOW_K = 0;
    const assets::Assets assets;
    for (auto& [name, sample] : sample_dialogs()) {
        if (name != "report" && name != "victory with items" && name != "defeat" && name != "question") continue;
        Dialog d = sample;
        // Each picture is a frame of its own: no window of an earlier one counts.
        widgets::DRAWN_WINDOWS.slot().clear();
        widgets::BIGGEST.slot() = {};
        window->begin_frame();
        window->gpu().clear({0.18f, 0.3f, 0.22f, 1});
        qm_font::with_mode(qm_font::FontMode::Modern, [&] { draw_content(d, assets, nullptr); });
        window->gpu().flush();
        const shell::Image screen = window->gpu().read_screen();
        window->end_frame();
        std::string file = name;
        for (char& c : file)
            if (c == ' ') c = '_';
        compare(file, screen);
    }
    // Nor does the last one's count for the tests after.
    widgets::DRAWN_WINDOWS.slot().clear();
    widgets::BIGGEST.slot() = {};
    shell::set_active(nullptr);
    window.reset();
}

}  // namespace
}  // namespace ui::dialog
