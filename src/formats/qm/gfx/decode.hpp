// Turning a picture file of the install into its pictures: decode_file goes
// through the shared store (and so the on-disk picture cache); decode_uncached
// reads and dispatches by the game's file name.
#pragma once

#include <filesystem>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

QmResult<std::vector<Image>> decode_file(const std::filesystem::path& path);
QmResult<std::vector<Image>> decode_uncached(const std::filesystem::path& path);

}  // namespace qm::gfx
