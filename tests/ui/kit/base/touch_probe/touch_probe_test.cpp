#include "ui/kit/base/touch_probe/touch_probe.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::touch_probe::Touch;

struct ProbeFile {
    std::optional<std::filesystem::path> saved = ui::touch_probe::path::PATH();
    explicit ProbeFile(std::optional<std::filesystem::path> p) {
        ui::touch_probe::path::PATH() = std::move(p);
        ui::touch_probe::LOG.with_borrow_mut([](std::vector<Touch>& l) { l.clear(); });
    }
    ~ProbeFile() { ui::touch_probe::path::PATH() = saved; }
};

TEST(TouchProbe, TheFileHasTheHeaderAndALineATouch) {
    const std::vector<Touch> log = {{"src/ui/a.cpp:12", "button", {10, 20.5f, 100, 40}, 0},
                                    {"odd\tname\r\n:3", "tap", {0.25f, -1, 2, 3}, 1}};
    EXPECT_EQ(ui::touch_probe::file_text(log, 2.5f, 1280, 800),
              "# dp\t2.5\tscreen\t1280x800\n"
              "button\t10.0\t20.5\t100.0\t40.0\t0\tsrc/ui/a.cpp:12\n"
              "tap\t0.2\t-1.0\t2.0\t3.0\t1\todd name  :3\n");
    EXPECT_EQ(ui::touch_probe::file_text({}, 0, 1279.6f, 800.4f), "# dp\t0\tscreen\t1280x800\n");
    EXPECT_EQ(ui::touch_probe::file_text({}, -2, 10, 10), "# dp\t0\tscreen\t10x10\n");
    EXPECT_EQ(ui::touch_probe::file_text({}, 1.75f, 10, 10), "# dp\t1.75\tscreen\t10x10\n");
}

TEST(TouchProbe, OffItRecordsAndWritesNothing) {
    morvek_test::TempDir dir;
    ProbeFile off(std::nullopt);
    ui::touch_probe::record("tap", {1, 2, 3, 4}, 1);
    EXPECT_TRUE(ui::touch_probe::LOG.with_borrow([](const std::vector<Touch>& l) { return l.empty(); }));
    ui::touch_probe::write();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // An empty variable leaves it off too.
    EXPECT_EQ(morvek_test::in_child([] {
                  ::setenv("MORVEK_TOUCH_PROBE", "", 1);
                  return ui::touch_probe::on() ? 1 : 0;
              }),
              0);
}

TEST(TouchProbe, TapsNoteTheirCallersLineAndTheFrameStartsAfresh) {
    morvek_test::TempDir dir;
    ProbeFile on(dir.path() / "touch.txt");
    ui::shell::HeadlessShell shell({640, 480});
    ui::shell::set_active(&shell);
    shell.begin_frame();
    const int line = __LINE__ + 1;
    (void)ui::widgets::tapped_in({5, 6, 7, 8});
    ui::touch_probe::write();
    const std::string text = morvek_test::read_file(dir.path() / "touch.txt");
    EXPECT_NE(text.find("tap\t5.0\t6.0\t7.0\t8.0\t1\t"), std::string::npos) << text;
    EXPECT_NE(text.find("touch_probe_test.cpp:" + std::to_string(line) + "\n"), std::string::npos) << text;
    ui::touch_probe::begin_frame();
    ui::touch_probe::write();
    EXPECT_EQ(morvek_test::read_file(dir.path() / "touch.txt"), "# dp\t0\tscreen\t640x480\n");
    ui::shell::set_active(nullptr);
}

}  // namespace
