// The frame loop: the program's main is a C++20 coroutine returning FrameTask
// that draws a frame and then `co_await next_frame()`. Each await presents
// exactly one frame: the loop ends the frame (flush and swap), begins the next
// (fresh input) and resumes the coroutine. The loop ends when the coroutine
// returns (its last, unawaited frame is not presented) or, unless the shell
// intercepts quit requests, at the frame that brings one.
//
//   FrameTask amain(Shell& shell) {
//       shell.intercept_quit(true);
//       for (;;) {
//           shell.gpu().clear({0, 0, 0, 1});
//           if (shell.input().quit_requested) co_return;
//           co_await next_frame();
//       }
//   }
//   int main() { return ui::shell::run(WindowConfig{}, amain); }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

#include "ui/shell/shell.hpp"

namespace ui::shell {

class FrameTask {
public:
    struct promise_type {
        std::exception_ptr error;
        FrameTask get_return_object() { return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    FrameTask() = default;
    explicit FrameTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
    FrameTask(FrameTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask();

    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next await or the end; rethrows what the coroutine threw.
    void resume();

private:
    std::coroutine_handle<promise_type> handle_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

// Awaited once per frame.
inline NextFrame next_frame() { return {}; }

// Runs the task on the shell until it ends; returns the frames presented.
// The shell is the active one (ui::shell::active) meanwhile.
uint64_t drive(Shell& shell, FrameTask task);

using MainTask = std::function<FrameTask(Shell&)>;

// The entry for main: opens the window (SDL, OpenGL ES 2), runs `main` as the
// frame loop, closes the window. Returns 0, or 1 when the window cannot open
// (logged as "window: " and the error).
int run(const WindowConfig& config, const MainTask& main);

}  // namespace ui::shell
