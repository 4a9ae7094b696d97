// Telling the interface about an adopted install: the chrome, the language
// and the save store take its folder, and the pictures the first screens
// need are decoded ahead in the background and held while the install is
// in use.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/kit/layers/qm_art/qm_art.hpp"

namespace ui::assets {

// The files decoded ahead, full paths in the order the first screens want them.
std::vector<std::string> preload_list(const qm::install::QmInstall& install);
// What stays held: the 16 ground textures, each unit's portrait, each item's icon.
std::vector<std::pair<std::string, qm_art::Warm>> held_list(const qm::install::QmInstall& install);

void announce_install(qm_art::QmArt& art);

}  // namespace ui::assets
