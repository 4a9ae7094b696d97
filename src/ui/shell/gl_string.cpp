#include "ui/shell/gl_string.hpp"

#include <SDL2/SDL_video.h>
#include <GLES2/gl2.h>

namespace ui::shell {

std::string gl_string(unsigned name) {
    if (!SDL_GL_GetCurrentContext()) return "unknown";
    const auto* s = reinterpret_cast<const char*>(glGetString(static_cast<GLenum>(name)));
    return s ? std::string(s) : std::string("unknown");
}

}  // namespace ui::shell
