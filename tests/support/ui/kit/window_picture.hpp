// One frame drawn by the real GL window off screen at interface scale 1 on
// the desktop, in English with the original font, compared with a stored
// picture within the renderer's tolerance (or written in its place under
// MORVEK_WRITE_REFERENCE). Without a window it skips, failing in CI.
#pragma once

#include <functional>
#include <string>

#include "core/i18n/lang.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "support/skip.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/core/i18n/kept_lang.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace morvek_test {

// `setup` runs with the memory pictures in place, before the frame.
inline void compare_window(const std::string& path, uint32_t w, uint32_t h, const std::function<void()>& setup,
                           const std::function<void()>& draw) {
    const KeptDisplay display;
    const KeptLang lang;
    std::string why;
    auto window = open_reference_window(w, h, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->set_clock([] { return 0.0; });
    ui::testing::fresh_input_slots();
    i18n::set_lang(i18n::Lang::English);
    memory_pictures();
    if (setup) setup();
    ui::display::DP = 0;
    ui::display::TEXT_SIZE = 1;
    ui::qm_font::MODE.slot() = ui::qm_font::FontMode::Original;
    ui::qm_font::FACE.slot() = ui::qm_font::Face::Regular;
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    window->begin_frame();
    ui::frame_input::begin_frame();
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    draw();
    window->gpu().flush();
    const ui::shell::Image screen = window->gpu().read_screen();
    ui::chrome::NOISE.slot().reset();
    ui::chrome::FADE.slot().reset();
    ui::textures::SIZES.slot() = {};
    ui::chrome::K_OVERRIDE.slot().reset();
    ui::frame_input::POINTER.slot().reset();
    ui::testing::fresh_input_slots();
    drop_memory_pictures();
    ui::shell::set_active(nullptr);
    window.reset();
    bool wrote = false;
    EXPECT_TRUE(matches_reference(path, screen, &wrote)) << path;
    if (wrote) MORVEK_SKIP_OR_FAIL("wrote " << path);
}

}  // namespace morvek_test
