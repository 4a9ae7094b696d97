// The language box opens the list of offered languages under its own id,
// with the chosen one selected, and marks itself while that list is open.
#include "ui/kit/controls/language_picker/picker.hpp"

#include <gtest/gtest.h>

#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/widgets/palette.hpp"

namespace ui::language_picker {
namespace {

using shell::FrameScript;

TEST(LanguagePicker, AClickOpensTheListOfChoicesUnderItsId) {
    testing::Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().mouse_down(1, 0, 50, 20).mouse_up(2, 0, 50, 20));
    for (int i = 0; i < 3; ++i) {
        f.next();
        picker_box({10, 10, 160, 28});
    }
    ASSERT_TRUE(widgets::popup_open());
    const widgets::Popup p = widgets::POPUP.with_borrow([](const std::optional<widgets::Popup>& s) { return *s; });
    EXPECT_EQ(p.id, widgets::field_id(LIST_ID));
    const std::vector<language::Choice> all = language::choices();
    ASSERT_EQ(p.items.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(p.items[i], (std::pair<int64_t, std::string>{int64_t(i), all[i].label}));
    // While it is open the box is outlined in gold.
    f.shell.recording().clear_records();
    f.next();
    picker_box({10, 10, 160, 28});
    f.shell.recording().flush();
    bool gold = false;
    for (const auto& q : f.shell.recording().quads()) gold |= q.color == widgets::GOLD;
    EXPECT_TRUE(gold);
}

}  // namespace
}  // namespace ui::language_picker
