#include "ui/kit/draw/effects/material.hpp"

#include "core/diag/log.hpp"

namespace ui::effects {

const char* const VERTEX_TEXT = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 uv;
varying lowp vec4 tint;
void main() {
    uv = texcoord;
    tint = color0 / 255.0;
    gl_Position = Projection * Model * vec4(position, 1.0);
}
)";

std::optional<shell::MaterialId> material(local::Local<MaterialSlot>& slot, shell::Gpu& gpu,
                                          const shell::MaterialDesc& desc, const std::string& failure_prefix) {
    MaterialSlot& s = slot.slot();
    if (s.tried && s.gpu == gpu.instance()) return s.id;
    const bool said = s.tried;
    s = MaterialSlot{gpu.instance(), true, std::nullopt};
    auto made = gpu.create_material(desc);
    if (made) {
        s.id = made.value();
    } else if (!said) {
        diag::log(failure_prefix + made.error());
    }
    return s.id;
}

shell::MaterialDesc multiply_desc() {
    shell::MaterialDesc d;
    d.name = "daylight tint";
    d.vertex = VERTEX_TEXT;
    d.fragment = R"(#version 100
precision mediump float;
varying lowp vec4 tint;
void main() {
    gl_FragColor = vec4(tint.rgb, 1.0);
}
)";
    d.blend = shell::BlendState{{shell::BlendEquation::Add, shell::BlendFactor::Zero, shell::BlendFactor::SrcColor},
                                shell::BlendFunc{shell::BlendEquation::Add, shell::BlendFactor::Zero,
                                                 shell::BlendFactor::One}};
    return d;
}

bool multiply_rect(shell::Gpu& gpu, const shell::Rect& rect, const std::array<float, 3>& rgb) {
    const auto m = material(MULTIPLY, gpu, multiply_desc(), "daylight tint material: ");
    if (!m) return false;
    // A white tint (every byte 255) leaves each byte as it was: no pass.
    if (shell::color_byte(rgb[0]) == 255 && shell::color_byte(rgb[1]) == 255 && shell::color_byte(rgb[2]) == 255)
        return true;
    const shell::MaterialId before = gpu.material();
    gpu.set_material(*m);
    gpu.draw_quad({rect, {}, 0, {rgb[0], rgb[1], rgb[2], 1}});
    gpu.set_material(before);
    return true;
}

}  // namespace ui::effects
