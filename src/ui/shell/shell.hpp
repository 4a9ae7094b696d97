// The window shell: one window with its GPU and per-frame input. Two shells
// implement it: the SDL one (sdl_shell.hpp, a real window drawing through
// OpenGL ES 2) and the headless one (headless_shell.hpp, a recording GPU and
// no window) for tests. The frame loop (frame_task.hpp) calls begin_frame and
// end_frame around each frame; code inside a frame reads input() and draws
// through gpu().
//
// Sizes: screen_size() is in screen units (what input positions use);
// drawable_size() is in physical pixels; dpi_scale() is their ratio and is 1
// whenever either size is 0 (a minimised window), never inf or NaN.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/batching_gpu.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/input.hpp"

namespace ui::shell {

enum class WindowMode : uint8_t { Windowed, Borderless, Fullscreen };

// The twelve system cursors, numbered 0 to 11 in this order.
enum class SystemCursor : uint8_t {
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
};
inline constexpr int SYSTEM_CURSORS = 12;

struct WindowConfig {
    std::string title = "Morvek";
    uint32_t width = 1280;
    uint32_t height = 800;
    // Square RGBA icons (16, 32, 64); the platform may take only the largest.
    std::vector<Image> icons;
    bool high_dpi = true;
    bool resizable = true;
    // The smallest the hand may make the window; 0 by 0 leaves it to the
    // platform.
    uint32_t min_width = 0;
    uint32_t min_height = 0;
    WindowMode mode = WindowMode::Windowed;
    // Wait for the display's refresh on present; off leaves pacing to the caller.
    bool vsync = true;
    BatchLimits batch;
};

// Monotonic seconds from any origin.
using Clock = std::function<double()>;

class Shell {
public:
    virtual ~Shell();

    virtual Gpu& gpu() = 0;
    const FrameInput& input() const { return input_; }
    // The number of the current frame, 0 for the first.
    uint64_t frame() const { return frame_; }
    // Frames begun so far: the number the next frame will have.
    uint64_t frames_begun() const { return started_ ? frame_ + 1 : 0; }

    virtual Size screen_size() const = 0;
    virtual Size drawable_size() const = 0;
    float dpi_scale() const;
    virtual void set_window_mode(WindowMode mode) = 0;
    virtual WindowMode window_mode() const = 0;

    // Always valid UTF-8: bad bytes read as U+FFFD.
    virtual std::string clipboard() const = 0;
    virtual void set_clipboard(std::string_view utf8) = 0;
    virtual void show_cursor(bool shown) = 0;
    virtual void set_cursor(SystemCursor cursor) = 0;
    // Shows or hides the on-screen keyboard (text input starts and stops with
    // it); where there is none, as on a desktop, typed text always arrives and
    // this does nothing.
    virtual void show_keyboard(bool shown) = 0;
    // Whether the system has an on-screen keyboard to show.
    virtual bool screen_keyboard() const { return false; }
    // Touches stop producing mouse events and the mouse stops producing touches.
    virtual void disable_touch_mouse_emulation() = 0;
    // Whether presenting waits for the display's refresh. Off screen nothing
    // does, and the frame loop must hold its pace itself.
    virtual bool display_paced() const { return false; }

    // When on, a quit request only raises FrameInput::quit_requested; when off
    // (the default) the frame loop ends at it.
    void intercept_quit(bool on) { intercept_quit_ = on; }
    bool quit_intercepted() const { return intercept_quit_; }

    // Events injected on chosen frames (after the platform's own).
    void set_script(FrameScript script) { script_ = std::move(script); }
    // Replaces the time source (tests); time() restarts at 0.
    void set_clock(Clock clock);
    // Seconds since the shell opened (or since set_clock).
    double time() const;
    // The length of the last frame (begin to begin); 1/60 on the first frame.
    double frame_time() const { return frame_time_; }

    // Every event, platform or scripted, before it enters the snapshot.
    void on_raw_event(std::function<void(const InputEvent&)> listener);
    // This frame's events in the order they arrived (the platform's, then
    // the script's): for an immediate-mode toolkit that needs each press
    // and release, not only the snapshot's sums.
    const std::vector<InputEvent>& frame_events() const { return frame_events_; }

    // Called by the frame loop.
    void begin_frame();
    void end_frame();

protected:
    Shell();
    // Platform events since the last call.
    virtual void pump(std::vector<InputEvent>& out) = 0;
    // An event that cannot wait for the next frame (the system suspends the
    // program once it returns): to the raw listeners at once, not into the
    // snapshot.
    void deliver_now(const InputEvent& event);
    // Shows the drawn frame.
    virtual void present() = 0;
    virtual BatchingGpu& batcher() = 0;

private:
    void deliver(const InputEvent& event);

    FrameInput input_;
    FrameScript script_;
    uint64_t frame_ = 0;
    bool started_ = false;
    bool intercept_quit_ = false;
    Clock clock_;
    double origin_ = 0;
    double frame_start_ = 0;
    double frame_time_ = 1.0 / 60.0;
    std::vector<std::function<void(const InputEvent&)>> listeners_;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> frame_events_;
};

// The bytes as valid UTF-8, each bad byte replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

// The shell that the frame loop is driving now, or nullptr.
Shell* active();
void set_active(Shell* shell);

// The active shell's time and last frame length; without one, a steady clock
// since the first call and 1/60.
double active_time();
double active_frame_time();

}  // namespace ui::shell
