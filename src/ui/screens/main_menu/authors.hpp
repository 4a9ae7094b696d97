// The authors window: the source game's credits picture scrolling in a
// panel over the title's backdrop, and our own credit lines beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::main_menu {

struct CreditLine {
    std::string text;
    shell::Color colour;
    float size = 18;   // times k
    float before = 0;  // space above, times k
};
const std::vector<CreditLine>& credit_lines();

struct ColumnsSize {
    float height = 0, width = 0;
};
ColumnsSize columns_size(const std::vector<CreditLine>& lines, size_t columns, float f);
// The factor the lines are drawn at in an area: never below 0.3 of f.
float columns_factor(ColumnsSize size, shell::Rect area, float f);
// The fewest columns that keep the lines at 0.6 of their size or more, else
// one per line.
size_t columns_for(const std::vector<CreditLine>& lines, shell::Rect area, float f);
void draw_columns(const std::vector<CreditLine>& lines, size_t columns, shell::Rect area, float f);

// The scroll position in picture pixels: the manual offset plus 35 a second
// since opening, kept between the top and the end e.
float credits_position(float offset, double since_open, float end);

// The opening time the manual offset belongs to, and the offset.
struct AuthorsScroll {
    std::optional<double> opened;
    float offset = 0;
};
inline constinit local::Local<AuthorsScroll> SCROLL{[] { return AuthorsScroll(); }};

// One frame of the window; true in the frame it closes.
bool authors(double opened);

}  // namespace ui::main_menu
