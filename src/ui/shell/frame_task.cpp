#include "ui/shell/frame_task.hpp"

#include "core/diag/log.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace ui::shell {

FrameTask::~FrameTask() {
    if (handle_) handle_.destroy();
}

void FrameTask::resume() {
    if (done()) return;
    handle_.resume();
    if (handle_.done() && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace {
struct ActiveGuard {
    Shell* previous;
    explicit ActiveGuard(Shell& s) : previous(active()) { set_active(&s); }
    ~ActiveGuard() { set_active(previous); }
};
}  // namespace

uint64_t drive(Shell& shell, FrameTask task) {
    ActiveGuard guard(shell);
    uint64_t presented = 0;
    shell.begin_frame();
    for (;;) {
        if (shell.input().quit_requested && !shell.quit_intercepted()) break;
        task.resume();
        if (task.done()) break;
        shell.end_frame();
        ++presented;
        shell.begin_frame();
    }
    return presented;
}

int run(const WindowConfig& config, const MainTask& main) {
    auto shell = open_window(config);
    if (!shell.ok()) {
        diag::log("window: " + shell.error());
        return 1;
    }
    drive(**shell, main(**shell));
    return 0;
}

}  // namespace ui::shell
