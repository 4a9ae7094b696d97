#include "ui/kit/draw/textures/textures.hpp"

#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"

namespace ui::textures {

namespace {

// The slot lives as long as the thread: the hot path looks its address up once.
memo::Recent<SizeKey, shell::Vec2, 8>& sizes() {
    static thread_local memo::Recent<SizeKey, shell::Vec2, 8>& s = SIZES.slot();
    return s;
}

}  // namespace

shell::Vec2 texels(shell::Gpu& gpu, shell::TextureId texture) {
    return sizes().get_or_insert_with(SizeKey{gpu.instance(), texture}, [&](const SizeKey& k) {
        const shell::Size size = gpu.texture_size(k.second);
        return shell::Vec2{float(size.w), float(size.h)};
    });
}

void delete_texture(shell::Gpu& gpu, shell::TextureId texture) {
    if (texture == 0) return;
    // Through the slot, not the hot path's address: the values that own
    // textures delete them as the thread ends, maybe after this slot's value.
    SIZES.slot().forget(SizeKey{gpu.instance(), texture});
    sprite_alpha::forget(texture);
    gpu.delete_texture(texture);
}

}  // namespace ui::textures
