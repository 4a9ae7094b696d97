// The ground's materials: a variant of the neighbours shader from its key,
// the old fallback, the cache copy and the water cross-fade, all over one
// vertex text; and the variant cache that keeps at most six of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::terrain {

base::Result<shell::MaterialId, std::string> make_material(shell::Gpu& gpu, const std::string& name,
                                                           const std::string& fragment,
                                                           const std::vector<shell::UniformDecl>& uniforms,
                                                           const std::vector<std::string>& textures,
                                                           std::optional<shell::BlendState> blend = std::nullopt);
base::Result<shell::MaterialId, std::string> make_variant(shell::Gpu& gpu, const std::array<uint8_t, 10>& key);
base::Result<shell::MaterialId, std::string> make_old(shell::Gpu& gpu);
base::Result<shell::MaterialId, std::string> make_copy(shell::Gpu& gpu);
base::Result<shell::MaterialId, std::string> make_cross_fade(shell::Gpu& gpu);

// Variants by key with the draw frame of their last use.
class VariantCache {
public:
    struct Entry {
        std::optional<shell::MaterialId> material;
        uint16_t key = 0;
        uint64_t used = 0;
    };
    // The key's material (none when it failed), compiled on a miss after
    // evicting the oldest entries not used this frame.
    std::optional<shell::MaterialId> get(shell::Gpu& gpu, const std::array<uint8_t, 10>& bytes, uint64_t frame);
    void put(uint16_t key, std::optional<shell::MaterialId> material, uint64_t frame);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    bool busy_ = false;
};

}  // namespace ui::terrain
