#include "ui/shell/sdl_shell.hpp"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/diag/log.hpp"
#include "core/lab/flags.hpp"
#include "ui/shell/gl_gpu.hpp"
#include "ui/shell/sdl_keys.hpp"
#include "ui/shell/x11_watch.hpp"

// g++ 12 sees the variant temporaries in pump() as maybe uninitialised.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace ui::shell {

namespace {

constexpr std::array<SDL_SystemCursor, SYSTEM_CURSORS> SDL_CURSORS = {
    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_CROSSHAIR,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_NO,       SDL_SYSTEM_CURSOR_HAND,
};

Uint32 mode_flags(WindowMode mode) {
    switch (mode) {
        case WindowMode::Windowed: return 0;
        case WindowMode::Borderless: return SDL_WINDOW_FULLSCREEN_DESKTOP;
        case WindowMode::Fullscreen: return SDL_WINDOW_FULLSCREEN;
    }
    return 0;
}

// "creating the window failed: …", as the shell's caller logs it after its
// own "window: ".
std::string sdl_error(const char* step) { return std::string(step) + " failed: " + SDL_GetError(); }

class SdlShell final : public Shell {
public:
    ~SdlShell() override {
        SDL_DelEventWatch(life_cycle, this);
        gpu_.reset();
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (pad_) SDL_GameControllerClose(pad_);
        if (pads_on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static base::Result<std::unique_ptr<Shell>, std::string> open(const WindowConfig& config) {
#ifdef __GLIBC__
        // The software rasteriser allocates and frees a buffer of a hundred
        // kilobytes or more per batch; with glibc's default trimming each one
        // returns to the system and comes back page by page, which made a frame
        // of 10,000 quads four times slower. Keep freed memory for reuse.
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
        // GL ES through EGL on every driver, the offscreen one included.
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, config.high_dpi ? "0" : "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return base::err(sdl_error("starting SDL video"));
        std::unique_ptr<SdlShell> s(new SdlShell());
        // Without a controller subsystem the pad simply stays neutral.
        s->pads_on_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | mode_flags(config.mode);
        if (config.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        s->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      int(std::max<uint32_t>(config.width, 1)),
                                      int(std::max<uint32_t>(config.height, 1)), flags);
        if (!s->window_) return base::err(sdl_error("creating the window"));
        if (config.min_width > 0 && config.min_height > 0) {
            SDL_SetWindowMinimumSize(s->window_, int(config.min_width), int(config.min_height));
            s->min_ = {config.min_width, config.min_height};
        }
        s->mode_ = config.mode;
        s->set_icon(config.icons);
        s->context_ = SDL_GL_CreateContext(s->window_);
        if (!s->context_) return base::err(sdl_error("creating the OpenGL ES context"));
        SDL_GL_MakeCurrent(s->window_, s->context_);
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string driver_name = driver ? driver : "(unknown)";
        const bool swap_waits = SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) == 0 && config.vsync;
        // The offscreen and dummy drivers accept a swap interval but have no
        // display to wait for.
        s->shown_ = driver_name != "offscreen" && driver_name != "dummy";
        s->paced_ = swap_waits && s->shown_;
        diag::log("window: video driver " + driver_name +
                  (s->paced_ ? ", presents wait for the display" : ", no display pacing"));
        auto gpu = GlGpu::create(config.batch);
        if (!gpu.ok()) return base::err(gpu.error());
        s->gpu_ = std::move(*gpu);
        // Typed text always arrives on a desktop; show_keyboard only raises
        // and lowers an on-screen keyboard where there is one.
        SDL_StartTextInput();
        SDL_AddEventWatch(life_cycle, s.get());
        // From here the window is the program's: its loss ends the run.
        watch_x11(s->window_);
        return std::unique_ptr<Shell>(std::move(s));
    }

    Gpu& gpu() override { return *gpu_; }

    Size screen_size() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return {};
        return {uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0))};
    }

    Size drawable_size() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return {};
        return {uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0))};
    }

    void set_window_mode(WindowMode mode) override {
        if (SDL_SetWindowFullscreen(window_, mode_flags(mode)) == 0) mode_ = mode;
    }
    WindowMode window_mode() const override { return mode_; }

    std::string clipboard() const override {
        char* t = SDL_GetClipboardText();
        // Other programs may put any bytes there.
        std::string s = valid_utf8(t ? t : "");
        SDL_free(t);
        return s;
    }
    void set_clipboard(std::string_view utf8) override { SDL_SetClipboardText(std::string(utf8).c_str()); }

    void show_cursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
    void set_cursor(SystemCursor cursor) override {
        const auto i = size_t(cursor) % SYSTEM_CURSORS;
        if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(SDL_CURSORS[i]);
        if (cursors_[i]) SDL_SetCursor(cursors_[i]);
    }
    bool screen_keyboard() const override { return SDL_HasScreenKeyboardSupport(); }
    void show_keyboard(bool shown) override {
        if (!SDL_HasScreenKeyboardSupport()) return;
        shown ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    void disable_touch_mouse_emulation() override {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        touch_mouse_ = false;
    }

protected:
    void pump(std::vector<InputEvent>& out) override {
        SDL_Event e;
        const Size screen = screen_size();
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: out.push_back(QuitEvent{}); break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const Key k = key_from_sdl(e.key.keysym.sym);
                    if (k != Key::Unknown) out.push_back(KeyEvent{k, e.type == SDL_KEYDOWN, e.key.repeat != 0});
                    break;
                }
                case SDL_TEXTINPUT: out.push_back(TextEvent{e.text.text}); break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID || touch_mouse_)
                        out.push_back(MouseMoveEvent{float(e.motion.x), float(e.motion.y)});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID && !touch_mouse_) break;
                    const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                                  : e.button.button == SDL_BUTTON_MIDDLE ? 1
                                  : e.button.button == SDL_BUTTON_RIGHT  ? 2
                                                                         : -1;
                    if (b >= 0)
                        out.push_back(MouseButtonEvent{uint8_t(b), e.type == SDL_MOUSEBUTTONDOWN, float(e.button.x),
                                                       float(e.button.y)});
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    out.push_back(WheelEvent{e.wheel.preciseX * flip, e.wheel.preciseY * flip});
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Started
                                          : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                   : TouchPhase::Moved;
                    // Finger positions come normalised to the window.
                    out.push_back(TouchEvent{uint64_t(e.tfinger.fingerId), ph, e.tfinger.x * float(screen.w),
                                             e.tfinger.y * float(screen.h)});
                    break;
                }
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED: out.push_back(WindowEvent{WindowChange::Minimized}); break;
                        case SDL_WINDOWEVENT_RESTORED: out.push_back(WindowEvent{WindowChange::Restored}); break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            keep_minimum(e.window.data1, e.window.data2);
                            out.push_back(WindowEvent{WindowChange::Resized});
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(WindowEvent{WindowChange::FocusLost}); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(WindowEvent{WindowChange::FocusGained}); break;
                        default: break;
                    }
                    break;
                // The application events went out as they came (life_cycle).
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad_);
                        pad_ = nullptr;
                    }
                    break;
                default: break;
            }
        }
        const Pad now = pad_state();
        if (now != last_pad_) out.push_back(PadEvent{now});
        last_pad_ = now;
    }

    Pad pad_state() const {
        Pad p;
        if (!pad_) return p;
        auto axis = [&](SDL_GameControllerAxis a) {
            return std::clamp(float(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f, -1.0f, 1.0f);
        };
        p.left_x = axis(SDL_CONTROLLER_AXIS_LEFTX);
        p.left_y = axis(SDL_CONTROLLER_AXIS_LEFTY);
        p.right_x = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        p.right_y = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        // Bit order of Pad::buttons.
        static constexpr SDL_GameControllerButton BITS[] = {
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_DPAD_UP,
            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        };
        for (size_t i = 0; i < std::size(BITS); ++i)
            if (SDL_GameControllerGetButton(pad_, BITS[i])) p.buttons |= uint16_t(1u << i);
        return p;
    }

    void present() override {
        // A swap of a surface nothing shows neither flushes nor waits: the
        // software renderer would keep every frame's commands queued and grow
        // without end, and a flush alone lets it run dozens of frames behind
        // until its queue is full and drains in one stall of half a second.
        // Waiting here, as a display's swap does, gives each frame its own
        // drawing's time.
        if (!shown_) glFinish();
        SDL_GL_SwapWindow(window_);
        // The experiment's swap interval, once a frame, when start-up or the
        // benchmark changed it.
        if (const auto swap = lab::take_swap()) set_swap_interval(*swap);
    }
    bool display_paced() const override { return paced_; }

    void set_swap_interval(int32_t interval) {
        const bool set = SDL_GL_SetSwapInterval(interval) == 0;
        paced_ = set && interval != 0 && shown_;
        diag::log("window: swap interval " + std::to_string(interval) +
                  (set ? std::string() : " not taken (" + std::string(SDL_GetError()) + ")") +
                  (paced_ ? ", presents wait for the display" : ", no display pacing"));
    }
    BatchingGpu& batcher() override { return *gpu_; }

private:
    SdlShell() = default;

    // The phone's moments after which the system may suspend or end the
    // program: the watch sees them as they are raised, before the next frame
    // could. On the phones SDL runs on they come on the thread of the frame
    // loop, inside its event pump.
    static int SDLCALL life_cycle(void* self, SDL_Event* e) {
        std::optional<WindowChange> change;
        if (e->type == SDL_APP_DIDENTERBACKGROUND) change = WindowChange::Background;
        else if (e->type == SDL_APP_TERMINATING) change = WindowChange::Terminating;
        if (change) static_cast<SdlShell*>(self)->deliver_now(WindowEvent{*change});
        return 0;
    }

    void set_icon(const std::vector<Image>& icons) {
        // SDL takes one icon: the largest one.
        const Image* best = nullptr;
        for (const Image& i : icons)
            if (i.rgba.size() == size_t(i.w) * i.h * 4 && (!best || i.w > best->w)) best = &i;
        if (!best || best->w == 0) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(best->rgba.data()), int(best->w),
                                                            int(best->h), 32, int(best->w * 4), SDL_PIXELFORMAT_RGBA32);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlGpu> gpu_;
    WindowMode mode_ = WindowMode::Windowed;
    // The smallest window the hand may make; 0 by 0 for none.
    Size min_;

    // The minimum is only a hint to the window manager: a server without one
    // (or a manager that ignores it) lets a window go smaller, and the window
    // grows back.
    void keep_minimum(int w, int h) {
        if (min_.w == 0 || mode_ != WindowMode::Windowed) return;
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
        if (w >= int(min_.w) && h >= int(min_.h)) return;
        SDL_SetWindowSize(window_, std::max(w, int(min_.w)), std::max(h, int(min_.h)));
    }
    bool paced_ = false;
    bool shown_ = true;  // false for the drivers without a display
    std::array<SDL_Cursor*, SYSTEM_CURSORS> cursors_{};
    bool touch_mouse_ = true;
    bool pads_on_ = false;
    SDL_GameController* pad_ = nullptr;
    Pad last_pad_;
};

}  // namespace

base::Result<std::unique_ptr<Shell>, std::string> open_window(const WindowConfig& config) {
    return SdlShell::open(config);
}

}  // namespace ui::shell
