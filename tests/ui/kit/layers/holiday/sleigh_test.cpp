// The sleigh's pictures: all five load or there is no sleigh, and a picture
// above 4,096 pixels a side counts as missing.
#include "ui/kit/layers/holiday/sleigh.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.hpp"
#include "support/png_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Sleigh, FivePicturesOrNone) {
    ui::shell::HeadlessShell shell;
    struct Case {
        const char* spoilt;  // the picture made bad, or none
        bool huge;
        bool loads;
    };
    for (const Case c : {Case{nullptr, false, true}, Case{"frame-2.png", false, false},
                         Case{"present.png", false, false}, Case{"frame-0.png", true, false}}) {
        morvek_test::TempDir tmp;
        for (const char* name : {"frame-0.png", "frame-1.png", "frame-2.png", "frame-3.png", "present.png"}) {
            if (c.spoilt && std::string(name) == c.spoilt) {
                if (c.huge) {
                    ASSERT_TRUE(morvek_test::write_png(tmp.path() / name, 4097, 1));
                } else {
                    morvek_test::write_file(tmp.path() / name, "not a picture");
                }
                continue;
            }
            ASSERT_TRUE(morvek_test::write_png(tmp.path() / name, 8, 6));
        }
        // Textures are made inside a frame, where the shell's GPU is current.
        std::optional<ui::holiday::Sleigh> sleigh;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            sleigh = ui::holiday::load_sleigh(tmp.path());
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_EQ(sleigh.has_value(), c.loads) << (c.spoilt ? c.spoilt : "none spoilt");
        if (sleigh) {
            EXPECT_EQ(sleigh->present.w, 8u);
        }
    }
    EXPECT_FALSE(ui::holiday::read_png("/no/such/file.png"));
}

}  // namespace
