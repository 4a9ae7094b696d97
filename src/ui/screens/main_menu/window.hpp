// The framed window of the title's menu screens (options, keys, authors):
// where a window of a design size stands, and the factor it is drawn at.
#pragma once

#include <optional>
#include <string_view>

#include "ui/shell/geometry.hpp"

namespace ui::main_menu {

// The phone placements' factor for a title window of the design size
// (upright, else sideways) put into the window factor until the end of the
// scope; without a placement the factor stays as it was.
class TitleWindowFactor {
public:
    TitleWindowFactor(float w, float h);
    ~TitleWindowFactor();
    TitleWindowFactor(const TitleWindowFactor&) = delete;
    TitleWindowFactor& operator=(const TitleWindowFactor&) = delete;

private:
    float old_ = 0;
};

// Draws the window with its title and close button: on the title (`placed`)
// at the phone placement for its design size when one applies, else centred
// with its top 190 k below the canvas top (kept on the screen). Answers the
// content rectangle.
shell::Rect window(std::string_view title, float w, float h, bool& closed, bool placed = true);

}  // namespace ui::main_menu
