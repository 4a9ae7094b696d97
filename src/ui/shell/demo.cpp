#include "ui/shell/demo.hpp"

#include "diag/log.hpp"
#include "ui/shell/text_path.hpp"

namespace ui::shell {

FrameTask demo_main(Shell& shell, std::optional<uint64_t> frame_limit) {
    shell.intercept_quit(true);
    diag::step("window open: " + shell.gpu().backend_name() + ", " + shell.gpu().backend_version());
    uint64_t frames = 0;
    for (;;) {
        Gpu& gpu = shell.gpu();
        gpu.clear({0, 0, 0, 1});
        const Size s = shell.screen_size();
        const float size = float(s.h) / 10;
        const Vec2 m = measure_text("Morvek", size);
        draw_text(gpu, "Morvek", (float(s.w) - m.x) / 2, (float(s.h) - m.y) / 2, size, {0.85f, 0.8f, 0.7f, 1});
        co_await next_frame();
        if (++frames == 1) diag::step("first black frame shown");
        if (shell.input().quit_requested || (frame_limit && frames >= *frame_limit)) co_return;
    }
}

}  // namespace ui::shell
