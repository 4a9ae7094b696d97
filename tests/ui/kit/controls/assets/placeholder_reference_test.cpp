// The gallery's page of placeholders (MORVEK_WIDGET_GALLERY=placeholders)
// drawn by the real GL window off screen, against its stored picture
// (regenerate with scripts/widget-references.sh after a deliberate change).
#include <gtest/gtest.h>

#include "support/skip.hpp"

#include "core/i18n/lang.hpp"
#include "support/no_window.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/controls/assets/gallery.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace ui::assets {
namespace {

TEST(PlaceholderReference, ThePageOfTheGallery) {
    std::string why;
    auto window = morvek_test::open_reference_window(1280, 600, why);
    if (!window) MORVEK_NO_WINDOW(why);
    window->set_clock([] { return 0.0; });
    // Whatever earlier tests left in the per-thread state does not show, and
    // what this one sets is put back for the tests after it.
    const morvek_test::KeptDisplay kept_display;
    testing::fresh_input_slots();
    const i18n::Lang lang = i18n::lang();
    const float text_size = display::TEXT_SIZE;
    const qm_font::FontMode mode = qm_font::MODE.slot();
    const qm_font::Face face = qm_font::FACE.slot();
    const bool native = qm_font::NATIVE_METRICS.slot();
    i18n::set_lang(i18n::Lang::English);
    display::DP = 0;
    display::TEXT_SIZE = 1;
    qm_font::MODE.slot() = qm_font::FontMode::Original;
    qm_font::FACE.slot() = qm_font::Face::Regular;
    qm_font::NATIVE_METRICS.slot() = false;
    chrome::K_OVERRIDE.slot() = 1.0f;
    chrome::NOISE.slot().reset();
    Assets assets;
    assets.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    window->begin_frame();
    window->gpu().clear({0.05f, 0.05f, 0.06f, 1});
    placeholder_page(assets, {20, 20, 1240, 560});
    window->gpu().flush();
    const shell::Image screen = window->gpu().read_screen();
    chrome::NOISE.slot().reset();
    chrome::K_OVERRIDE.slot().reset();
    testing::fresh_input_slots();
    display::DP = 0;
    display::TEXT_SIZE = text_size;
    qm_font::MODE.slot() = mode;
    qm_font::FACE.slot() = face;
    qm_font::NATIVE_METRICS.slot() = native;
    i18n::set_lang(lang);
    shell::set_active(nullptr);
    window.reset();
    bool wrote = false;
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/widgets/placeholders.png";
    EXPECT_TRUE(morvek_test::matches_reference(path, screen, &wrote));
    if (wrote) MORVEK_SKIP_OR_FAIL("wrote " << path);
}

}  // namespace
}  // namespace ui::assets
