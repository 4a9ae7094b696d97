// Russian and English text drawn by the real GL window off screen, compared
// with a stored picture within a small per-channel tolerance. After a
// deliberate change of the text drawing, regenerate the picture with
//   MORVEK_WRITE_REFERENCE=1 SDL_VIDEODRIVER=offscreen build/morvek_tests_kit --gtest_filter='TextReference.*'
#include <gtest/gtest.h>

#include "support/no_window.hpp"

#include <cstdlib>
#include <memory>

// The picture helper first: its stb declarations, then the one implementation.
#include "support/reference_picture.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"

namespace ui::widgets {
namespace {

const std::string REFERENCE = std::string(MORVEK_TEST_DATA) + "/ui/text_reference.png";

TEST(TextReference, RussianAndEnglishMatchTheStoredPicture) {
    std::string why;
    auto window = morvek_test::open_reference_window(320, 120, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->begin_frame();
    window->gpu().clear({0.08f, 0.06f, 0.05f, 1});
    qm_font::with_mode(qm_font::FontMode::Modern, [] {
        text_ttf("Привет, мир! Hello, world!", {1, 1, 1, 1}, 8, 28, 20);
        qm_font::with_face(qm_font::Face::Bold, [] {
            text_ttf("Съешь же ещё этих булок", {1.0f, 0.82f, 0.42f, 1}, 8, 62, 17);
        });
        text_ttf("Quick fox → 42", {0.45f, 0.70f, 1.0f, 1}, 8, 100, 28);
    });
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    shell::set_active(nullptr);
    window.reset();
    ASSERT_EQ(screen.w, 320u);
    ASSERT_EQ(screen.h, 120u);

    bool wrote = false;
    EXPECT_TRUE(morvek_test::matches_reference(REFERENCE, screen, &wrote));
    if (wrote) GTEST_SKIP() << "wrote " << REFERENCE;
    // Something was drawn at all.
    size_t lit = 0;
    for (size_t i = 0; i < screen.rgba.size(); i += 4) lit += screen.rgba[i] > 128;
    EXPECT_GT(lit, 500u);
}

}  // namespace
}  // namespace ui::widgets
