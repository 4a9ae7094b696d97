// The developer's page of the art cache's drawn placeholders
// (MORVEK_WIDGET_GALLERY=placeholders): portraits on both sides, locked
// portraits, map tokens and one item of every kind.
#pragma once

#include "ui/kit/controls/assets/assets.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::assets {

// The page's items: one of every kind, the potion twice (healing and not).
rules::content::Content page_content(const rules::content::Content& units_from);
void placeholder_page(const Assets& assets, shell::Rect area);
// One whole frame of the page over a dark background.
void placeholder_frame(const Assets& assets);

}  // namespace ui::assets
