#include "formats/qm/gfx/install_art.hpp"

#include <algorithm>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/gfx/decode.hpp"
#include "formats/qm/stored/stored.hpp"
#include "formats/qm/gfx/water.hpp"

namespace qm::gfx {

const std::array<const char*, 16> TERRAIN_FILES = {"Shallow.lit", "Water.lit",     "DeepWater.lit", "FlameLand.lit",
                                                   "Road.lit",    "LowLand.lit",   "land.lit",      "plain.lit",
                                                   "Swamp.lit",   "DeepSwamp.lit", "Desert.lit",    "Badground.lit",
                                                   "Rock.lit",    "Dust.lit",      "Snow.lit",      "Ice.lit"};

QmResult<std::filesystem::path> file(const std::filesystem::path& install, const std::string& rel) {
    auto found = stored::find_path(install, rel);
    if (!found) return base::err(std::move(found).error());
    return found->path;
}

QmResult<std::vector<Image>> graphic(const std::filesystem::path& install, const std::string& rel) {
    auto found = file(install, rel);
    if (!found) return base::err(std::move(found).error());
    return decode_file(*found);
}

QmResult<ObjectSprites> map_objects(const std::filesystem::path& install) {
    auto found = stored::find_path(install, "Graphics/Objects/Objects.ugs");
    if (!found) return base::err(std::move(found).error());
    auto bytes = read_whole(*found);
    if (!bytes) return base::err(std::move(bytes).error());
    return decode_objects_ugs(bytes_of(*bytes));
}

namespace {

QmResult<Image> first_picture(const std::filesystem::path& install, const std::string& rel, const char* what,
                              uint64_t at) {
    auto pics = graphic(install, rel);
    if (!pics) return base::err(std::move(pics).error());
    if (pics->empty()) return base::err(QmError::BadValue{what, at});
    return std::move((*pics)[0]);
}

}  // namespace

QmResult<Image> terrain_texture(const std::filesystem::path& install, uint8_t code) {
    if (code > 15) return base::err(QmError::BadValue{"terrain code", code});
    return first_picture(install, std::string("Graphics/Textures/") + TERRAIN_FILES[code], "terrain texture", code);
}

QmResult<std::vector<Image>> water_frames(const std::filesystem::path& install) {
    std::vector<Image> frames;
    for (uint64_t n = 0; n < 32; ++n) {
        auto pic = first_picture(install, water_frame_file(n), "water frame", n);
        if (!pic) return base::err(std::move(pic).error());
        frames.push_back(std::move(pic).value());
    }
    return frames;
}

std::optional<uint64_t> artefact_icon_frame(std::span<const uint32_t> item_ids, uint32_t id) {
    if (id == 0 || std::find(item_ids.begin(), item_ids.end(), id) == item_ids.end()) return std::nullopt;
    return uint64_t(id) - 1;
}

}  // namespace qm::gfx
