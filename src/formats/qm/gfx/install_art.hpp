// The art the interface asks of an install: files found with letter case
// ignored, pictures through the shared store, the map-object sheet, the 16
// terrain textures, the 32 water frames and item icon frames. The install
// record's accessors forward here with their folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/objects.hpp"

namespace qm::gfx {

// File names under "Graphics/Textures/" by terrain code.
extern const std::array<const char*, 16> TERRAIN_FILES;

QmResult<std::filesystem::path> file(const std::filesystem::path& install, const std::string& rel);
QmResult<std::vector<Image>> graphic(const std::filesystem::path& install, const std::string& rel);
// Read and decoded directly, never through the picture cache.
QmResult<ObjectSprites> map_objects(const std::filesystem::path& install);
QmResult<Image> terrain_texture(const std::filesystem::path& install, uint8_t code);
QmResult<std::vector<Image>> water_frames(const std::filesystem::path& install);
// id - 1 when the item table holds the id and it is not 0.
std::optional<uint64_t> artefact_icon_frame(std::span<const uint32_t> item_ids, uint32_t id);

}  // namespace qm::gfx
