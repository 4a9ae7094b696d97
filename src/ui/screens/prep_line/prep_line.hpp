// The start-up line shown over the veiled title while the install loads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "formats/qm/install/install.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::prep_line {

// The start-up's loading state: the "install-load" thread's receiver when
// the install must wait for the picture conversion, else the art loaded at
// once (none when the install is not usable, which is logged).
struct Start {
    std::optional<qm::install::Loading> loading;
    std::shared_ptr<qm_art::QmArt> art;
};
Start start(const qm::install::ModFolders& mods);

// done / total of the picture conversion, capped at 1; 0 without a folder,
// without progress or with a total of 0.
float fraction(std::optional<std::pair<uint64_t, uint64_t>> progress);

// "Preparing the game files…" with the conversion's progress bar, mid-screen.
void draw_line_and_bar();

}  // namespace ui::prep_line
