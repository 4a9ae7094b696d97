// The install record's art accessors: each forwards to the art module with
// the install's folder.
#include "formats/qm/gfx/install_art.hpp"

#include "formats/qm/install/install.hpp"

namespace qm::install {

QmResult<std::filesystem::path> QmInstall::file(const std::string& rel) const { return qm::gfx::file(folder, rel); }

QmResult<std::vector<qm::gfx::Image>> QmInstall::graphic(const std::string& rel) const {
    return qm::gfx::graphic(folder, rel);
}

QmResult<qm::gfx::ObjectSprites> QmInstall::map_objects() const { return qm::gfx::map_objects(folder); }

QmResult<qm::gfx::Image> QmInstall::terrain_texture(uint8_t code) const {
    return qm::gfx::terrain_texture(folder, code);
}

QmResult<std::vector<qm::gfx::Image>> QmInstall::water_frames() const { return qm::gfx::water_frames(folder); }

std::optional<uint64_t> QmInstall::artefact_icon_frame(uint32_t id) const {
    std::vector<uint32_t> ids;
    ids.reserve(artefacts.size());
    for (const auto& a : artefacts) ids.push_back(a.global_index);
    return qm::gfx::artefact_icon_frame(ids, id);
}

}  // namespace qm::install
