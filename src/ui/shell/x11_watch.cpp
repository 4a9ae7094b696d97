#include "ui/shell/x11_watch.hpp"

#include <cstdio>
#include <string>

#include "core/diag/log.hpp"
#include "ui/shell/lost.hpp"

// Last: X's headers define None, Status, Bool and the like as macros.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace ui::shell {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

::Window WATCHED = 0;

std::string described(Display* display, const XErrorEvent& e) {
    char text[128] = {};
    XGetErrorText(display, e.error_code, text, sizeof text);
    char where[96];
    std::snprintf(where, sizeof where, " (request %u.%u on 0x%lx)", unsigned(e.request_code), unsigned(e.minor_code),
                  static_cast<unsigned long>(e.resourceid));
    return std::string(text) + where;
}

// Any X error ends the run, as Xlib's own handler would, but through the
// program's end; errors SDL expects it catches with handlers of its own.
int on_error(Display* display, XErrorEvent* e) {
    const std::string error = described(display, *e);
    diag::log("window: X error " + error);
    const bool gone = e->resourceid == WATCHED && (e->error_code == BadWindow || e->error_code == BadDrawable);
    lost(gone ? "the window was destroyed from outside" : "an X error: " + error);
    return 0;
}

// Xlib ends the process when this returns, which it does only without an
// end to hand over to.
int on_io_error(Display* display) {
    const char* name = DisplayString(display);
    diag::log(std::string("window: the connection to the display ") + (name ? name : "") + " was lost");
    lost("the display went away");
    return 0;
}

}  // namespace

void watch_x11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    WATCHED = info.info.x11.window;
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
}

#else

void watch_x11(SDL_Window*) {}

#endif

}  // namespace ui::shell
