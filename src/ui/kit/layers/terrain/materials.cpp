#include "ui/kit/layers/terrain/materials.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/diag/log.hpp"
#include "ui/kit/layers/terrain/options.hpp"
#include "ui/kit/layers/terrain/shader_texts.hpp"

namespace ui::terrain {

base::Result<shell::MaterialId, std::string> make_material(shell::Gpu& gpu, const std::string& name,
                                                           const std::string& fragment,
                                                           const std::vector<shell::UniformDecl>& uniforms,
                                                           const std::vector<std::string>& textures,
                                                           std::optional<shell::BlendState> blend) {
    shell::MaterialDesc d;
    d.name = name;
    d.vertex = std::string(VERTEX_TEXT);
    d.fragment = fragment;
    d.blend = blend;
    d.uniforms = uniforms;
    d.textures = textures;
    return gpu.create_material(d);
}

base::Result<shell::MaterialId, std::string> make_variant(shell::Gpu& gpu, const std::array<uint8_t, 10>& key) {
    return make_material(gpu, "terrain variant " + std::to_string(variant_key(key)), variant_text(key),
                         ground_uniforms(), NEIGHBOURS_SAMPLERS);
}

base::Result<shell::MaterialId, std::string> make_old(shell::Gpu& gpu) {
    return make_material(gpu, "terrain old", old_text(), ground_uniforms(), OLD_SAMPLERS);
}

base::Result<shell::MaterialId, std::string> make_copy(shell::Gpu& gpu) {
    return make_material(gpu, "terrain cache copy", std::string(COPY_TEXT),
                         {{"ScreenSize", shell::UniformType::Vec2}, {"Shift", shell::UniformType::Vec2}}, {"Ground"});
}

base::Result<shell::MaterialId, std::string> make_cross_fade(shell::Gpu& gpu) {
    return make_material(
        gpu, "terrain water picture", std::string(CROSS_FADE_TEXT),
        {{"ScreenSize", shell::UniformType::Vec2},
         {"Mix", shell::UniformType::Float},
         {"Shift", shell::UniformType::Vec2}},
        {"Prev", "Cur"},
        // The pictures hold only water, over transparent black: laid on premultiplied.
        shell::BlendState{{shell::BlendEquation::Add, shell::BlendFactor::One, shell::BlendFactor::OneMinusSrcAlpha},
                          {}});
}

void VariantCache::put(uint16_t key, std::optional<shell::MaterialId> material, uint64_t frame) {
    entries_.push_back({material, key, frame});
}

std::optional<shell::MaterialId> VariantCache::get(shell::Gpu& gpu, const std::array<uint8_t, 10>& bytes,
                                                   uint64_t frame) {
    if (busy_) {
        diag::log("terrain: nested use of the variant cache");
        std::abort();
    }
    busy_ = true;
    const uint16_t key = variant_key(bytes);
    std::optional<shell::MaterialId> out;
    auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (hit != entries_.end()) {
        hit->used = frame;
        out = hit->material;
    } else {
        // Evict the n - 5 oldest not used in this frame.
        if (entries_.size() >= 6) {
            std::vector<size_t> old;
            for (size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].used != frame) old.push_back(i);
            std::stable_sort(old.begin(), old.end(),
                             [&](size_t a, size_t b) { return entries_[a].used < entries_[b].used; });
            old.resize(std::min(old.size(), entries_.size() - 5));
            std::sort(old.rbegin(), old.rend());
            for (size_t i : old) {
                if (entries_[i].material) gpu.delete_material(*entries_[i].material);
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
            }
        }
        auto m = make_variant(gpu, bytes);
        if (m) out = *m;
        else diag::log("terrain shader (variant " + std::to_string(key) + "): " + m.error());
        entries_.push_back({out, key, frame});
    }
    busy_ = false;
    return out;
}

}  // namespace ui::terrain
