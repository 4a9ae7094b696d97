// Stand-in for ui::widgets: only the FONT slot is real; the font it holds is a placeholder handle.
#pragma once

#include <memory>

#include "local/local.hpp"

namespace ui::widgets {

struct TrueTypeFont {};

// The interface's TrueType font, empty until the fonts are loaded.
inline constinit local::Local<std::shared_ptr<const TrueTypeFont>> FONT{
    [] { return std::shared_ptr<const TrueTypeFont>(); }};

}  // namespace ui::widgets
