#include "ui/map/world_view/fast_pass.hpp"

#include <algorithm>
#include <cstdio>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "game/rules/rng/rng.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::world_view::fast {

uint8_t mode_from(std::optional<std::string_view> value) {
    if (!value) return ON;
    const std::string_view v = platform::trim(*value);
    if (v == "0") return OFF;
    if (v == "check") return CHECK;
    return ON;
}

std::optional<Core> Core::start(const rules::map::TileMap& tiles, qm_art::QmArt* art, const Camera& camera,
                                const ObjectLook& look, uint8_t mode) {
    if (mode == OFF || !art || !art->atlas()) return std::nullopt;
    shell::Gpu* gpu = sharp::gpu();
    const auto material = sharp::pass_quad_material();
    if (!gpu || !material) return std::nullopt;
    const qm_art::Atlas& atlas = *art->atlas();
    Core c;
    c.texture = atlas.texture.id;
    c.material = *material;
    const shell::Vec2 tex = textures::texels(*gpu, c.texture);
    c.texel_w = tex.x > 0 ? tex.x : 1;
    c.texel_h = tex.y > 0 ? tex.y : 1;
    c.divisor = sprite_lod_divisor(camera.scale);
    c.camera = camera;
    c.look = look;
    c.s = camera.scale / 32;
    c.mode = mode;
    c.records = object_records::records(tiles, art->generation(), atlas, camera, c.texel_w, c.texel_h);
    c.mesh.texture = c.texture;
    c.mesh.vertices.reserve(4);
    static thread_local std::vector<shell::Vertex> run;
    run.clear();
    c.run = &run;
    return c;
}

const object_records::Rec* Core::record(uint32_t index) const {
    if (!records || index >= records->recs.size()) return nullptr;
    const object_records::Rec& r = records->recs[index];
    return r.kind == object_records::Kind::None ? nullptr : &r;
}

float Core::fade(const object_records::Rec& r) const {
    return small_fade(std::min(s * r.size.x, s * r.size.y) * look.density);
}

Vec2 Core::corner(const object_records::Rec& r) const {
    const Camera& c = camera;
    return {r.anchor.x * c.scale - c.origin.x + c.area.x + r.offset.x * s,
            r.anchor.y * c.scale - c.origin.y + c.area.y + r.offset.y * s};
}

const object_records::Copy& Core::copy(const object_records::Rec& r) const {
    return records->copies[r.picture][!divisor ? 0 : *divisor == 4 ? 2 : 1];
}

void Core::quad(const object_records::Rec& r, Vec2 at, float alpha, Vec2 fog, float k) {
    const object_records::Copy& c = copy(r);
    // Counted as the plain drawing counts the same sprite, a swaying tree
    // not at all (a mesh of its own there); the check modes draw it the
    // plain way too.
    if (r.kind == object_records::Kind::Tree) {
        const float sway = s * rules::rng::tree_sway(look.anim_ms, int32_t(r.seed)) * look.anim_level;
        object_records::tree_quad(mesh, c.whole, alpha, at.x, at.y, s, sway, c.whole.size.y, fog);
        return;
    }
    const object_records::Piece& piece = look.lights ? c.whole : c.plain;
    if (mode == ON) frame_probe::sprite(s * piece.size.x, s * piece.size.y);
    object_records::plain_quad(mesh, piece, alpha, at.x, at.y, s, k, fog);
}

void Core::differs(std::string_view line) {
    if (++differ <= 3) diag::log(line);
}

void Core::tally() const {
    Tally& t = TALLY.slot();
    t.compared += compared;
    t.differ += differ;
}

std::string Core::zoom_text() const {
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%.4f", double(s));
    return std::string(" (zoom ") + zoom + ", copy divisor " +
           (divisor ? "Some(" + std::to_string(*divisor) + ")" : std::string("None")) + ")";
}

void Core::draw(shell::Gpu& gpu) const { sharp::draw_quad(gpu, material, mesh, texel_w, texel_h); }

bool Core::plain_quad() const {
    return mesh.vertices.size() == 4 && std::equal(mesh.indices.begin(), mesh.indices.end(),
                                                   std::begin(shell::QUAD_INDICES), std::end(shell::QUAD_INDICES));
}

void Core::put(shell::Gpu& gpu) {
    if (!gathering || !plain_quad()) return hand_over(gpu), draw(gpu);
    run->insert(run->end(), mesh.vertices.begin(), mesh.vertices.end());
}

bool Core::gather(const shell::Mat4& model) {
    if (!plain_quad()) return false;
    const size_t at = run->size();
    run->insert(run->end(), mesh.vertices.begin(), mesh.vertices.end());
    shell::move_vertices(std::span(*run).subspan(at), model);
    return true;
}

void Core::hand_over(shell::Gpu& gpu) {
    if (!run || run->empty()) return;
    if (!sharp::draw_quads(gpu, material, texture, *run, texel_w, texel_h)) {
        // Not taken whole (never while gathering is allowed): quad by quad.
        sharp::Mesh q;
        q.texture = texture;
        q.indices.assign(std::begin(shell::QUAD_INDICES), std::end(shell::QUAD_INDICES));
        for (size_t k = 0; k + 4 <= run->size(); k += 4) {
            q.vertices.assign(run->begin() + ptrdiff_t(k), run->begin() + ptrdiff_t(k + 4));
            sharp::draw_quad(gpu, material, q, texel_w, texel_h);
        }
    }
    run->clear();
}

bool same_as(std::span<const sharp::Mesh> pieces, const sharp::Mesh& quad) {
    return pieces.size() == 1 && sharp::same_piece(pieces[0], quad);
}

}  // namespace ui::world_view::fast
