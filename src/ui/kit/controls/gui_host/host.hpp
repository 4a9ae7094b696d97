// The immediate-mode GUI toolkit (Dear ImGui 1.86) inside the program's own
// frame: one context, fed from the shell's ordered events and drawn through
// the shell's Gpu (one mesh and one scissor a draw command), so scripted
// input reaches it and shots and replays see what it draws. Its own
// backends are not used.
//
// The toolkit works in points; the host maps them to screen units by the
// pixels per point the theme sets (fonts are baked at size x ppp, so text
// stays sharp at every scale).
//
// A frame, in order:
//   host.begin(shell);              // the frame's events, queued
//   ... theme, then callers take what they match from host.queue() ...
//   host.new_frame();               // the rest goes to the toolkit
//   ... widgets ...
//   host.render(&shell.gpu());      // or nullptr: a frame with no renderer
// While ui::frame_input::HELD is set the toolkit gets no key, button, wheel or
// text (the pointer still moves).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ui/kit/controls/gui_host/queue.hpp"
#include "ui/shell/gpu.hpp"
#include "ui/shell/input.hpp"

struct ImGuiContext;
struct ImFontAtlas;

namespace ui::shell {
class Shell;
}

namespace ui::gui_host {

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    ImGuiContext* context() const;

    // Opens a frame on this context (made current) with the shell's events
    // of this frame, its size and frame time.
    void begin(const shell::Shell& shell);
    // The same from given parts (tests): the screen in screen units, the
    // physical pixels per screen unit, seconds since the last frame.
    void begin(std::span<const shell::InputEvent> events, shell::Size screen, float dpi_scale, double dt);
    Queue& queue();

    // Whether a text field had the keyboard when the last frame ended: keys
    // then type into it.
    bool text_focus() const;

    // Screen units per toolkit point; the theme sets it before new_frame.
    void set_pixels_per_point(float ppp);
    float pixels_per_point() const;

    // Hands what is left of the queue to the toolkit and starts its frame.
    void new_frame();
    // Ends the toolkit's frame and draws it; a null gpu only ends it. With
    // the active shell the pointer takes the toolkit's shape.
    void render(shell::Gpu* gpu);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The font atlas every context shares: the theme installs the fonts once
// for the process and bakes them again when the scale changes.
ImFontAtlas& shared_atlas();
// Tells the hosts the shared atlas was built again: each uploads it anew.
void atlas_changed();

// The toolkit's picture id of a shell texture (for images in widgets).
void* image_id(shell::TextureId texture);

}  // namespace ui::gui_host
