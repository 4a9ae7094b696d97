// The Minimap and Layers tabs: the minimap's scale and its click, the
// layer rows' eye, lock and name, and the overlay switches.
#pragma once

#include <string_view>

#include "authoring/studio/layers/layers.hpp"

namespace ui::studio::layers_tab {

// Points per cell of a w × h map in the available area; never below 0.001.
float minimap_scale(float avail_w, float avail_h, float w, float h);

// A click on a layer's eye: with Alt only that layer shows, else it turns.
void eye_clicked(::studio::layers::Set& set, std::string_view key, bool alt);

}  // namespace ui::studio::layers_tab
