// The town window's tab buttons (the source game's tab pictures, a store
// picture made from another tab's, or a drawn tab) and the list column
// titles' hit test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::building_view {

// Made store pictures by (state suffix, label); none records a failed try.
struct StoreTab {
    std::string suffix, label;
    std::optional<chrome::Texture> texture;
};
inline constinit local::Local<std::vector<StoreTab>> STORE_TABS{[] { return std::vector<StoreTab>(); }};

// "TBd" current or held, "TBo" hovered, else "TB-".
std::string_view tab_suffix(bool current, uint32_t state);
// The source picture number of a tab kind; 0 for a drawn tab, 3 for the made store picture.
uint8_t tab_picture(uint8_t kind);

bool tab_button(std::string_view label, uint8_t kind, shell::Rect r, bool current);
// 0 the name title was clicked, 1 the price title, 2 neither.
uint8_t title_clicked(std::string_view name, std::string_view price, float name_x, float price_x, float baseline,
                      float size);

}  // namespace ui::building_view
