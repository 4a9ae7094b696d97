// The headless shell: no window, a RecordingGpu, an in-memory clipboard and a
// clock that advances exactly 1/60 s per frame unless another is injected.
// Screens' tests run their frame functions (or the coroutine, through
// frame_task.hpp's drive) on it with a FrameScript for input.
//
//   HeadlessShell shell({1280, 800});
//   shell.set_script(FrameScript().click(2, 0, 10, 10));
//   drive(shell, my_screen_task(shell));
//   shell.recording().quads()...
#pragma once

#include "ui/shell/recording_gpu.hpp"
#include "ui/shell/shell.hpp"

namespace ui::shell {

class HeadlessShell : public Shell {
public:
    explicit HeadlessShell(Size screen = {1280, 800}, float dpi_scale = 1.0f, BatchLimits limits = {});

    Gpu& gpu() override { return gpu_; }
    RecordingGpu& recording() { return gpu_; }

    // Takes effect at the next frame, like a real resize (0 x 0: minimised).
    void set_screen_size(Size screen, float dpi_scale = 1.0f);
    Size screen_size() const override { return screen_; }
    Size drawable_size() const override;
    void set_window_mode(WindowMode mode) override { mode_ = mode; }
    WindowMode window_mode() const override { return mode_; }

    std::string clipboard() const override { return valid_utf8(clipboard_); }
    void set_clipboard(std::string_view utf8) override { clipboard_ = std::string(utf8); }
    void show_cursor(bool shown) override { cursor_shown_ = shown; }
    void set_cursor(SystemCursor cursor) override { cursor_ = cursor; }
    void show_keyboard(bool shown) override { keyboard_shown_ = shown; }
    void disable_touch_mouse_emulation() override { touch_mouse_emulation_ = false; }

    bool cursor_shown() const { return cursor_shown_; }
    SystemCursor cursor() const { return cursor_; }
    bool keyboard_shown() const { return keyboard_shown_; }
    bool touch_mouse_emulation() const { return touch_mouse_emulation_; }
    // Frames presented so far.
    uint64_t presented() const { return presented_; }

protected:
    void pump(std::vector<InputEvent>&) override {}
    void present() override { ++presented_; }
    BatchingGpu& batcher() override { return gpu_; }

private:
    RecordingGpu gpu_;
    Size screen_;
    float dpi_scale_;
    WindowMode mode_ = WindowMode::Windowed;
    std::string clipboard_;
    bool cursor_shown_ = true;
    SystemCursor cursor_ = SystemCursor::Arrow;
    bool keyboard_shown_ = false;
    bool touch_mouse_emulation_ = true;
    uint64_t presented_ = 0;
};

}  // namespace ui::shell
