#include "ui/map/world_view/object_records.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/map/world_view/objects.hpp"

namespace ui::world_view::object_records {

namespace {

constexpr uint64_t FNV_BASIS = 0xcbf29ce484222325ull, FNV_PRIME = 0x100000001b3ull;

void mix(uint64_t& h, uint64_t field) { h = (h ^ field) * FNV_PRIME; }

uint64_t wide(int32_t v) { return uint64_t(int64_t(v)); }

Piece piece_of(shell::Rect source, Vec2 offset, Vec2 size, float tw, float th) {
    Piece p;
    p.uv = {source.x / tw, source.y / th, (source.x + source.w) / tw, (source.y + source.h) / th};
    p.source = {source.w, source.h};
    p.offset = offset;
    p.size = size;
    return p;
}

Copy copy_of(const qm_art::Slot& slot, float tw, float th) {
    const PictureForm f = form_of(slot);
    return {piece_of(f.trim_source, f.trim_offset, f.trim_size, tw, th),
            piece_of(f.whole_source, {}, f.whole_size, tw, th)};
}

shell::Vertex vertex(float x, float y, float u, float v, const uint8_t (&c)[4], shell::Vec4 normal) {
    return {{x, y, 0}, {u, v}, {c[0], c[1], c[2], c[3]}, {normal.x, normal.y, normal.z, normal.w}};
}

void quad(sharp::Mesh& mesh, const std::array<Vec2, 4>& at, const Piece& p, const uint8_t (&c)[4], shell::Vec4 normal) {
    // Written in place: the buffer keeps its four vertices between quads.
    mesh.vertices.resize(4);
    shell::Vertex* v = mesh.vertices.data();
    v[0] = vertex(at[0].x, at[0].y, p.uv[0], p.uv[1], c, normal);
    v[1] = vertex(at[1].x, at[1].y, p.uv[2], p.uv[1], c, normal);
    v[2] = vertex(at[2].x, at[2].y, p.uv[2], p.uv[3], c, normal);
    v[3] = vertex(at[3].x, at[3].y, p.uv[0], p.uv[3], c, normal);
    if (mesh.indices.size() != 6) mesh.indices.assign(std::begin(shell::QUAD_INDICES), std::end(shell::QUAD_INDICES));
}

// The full, half and quarter copies of a picture the atlas has.
std::array<Copy, 3> copies_of(const rules::map::Decoration& o, const qm_art::Atlas& atlas, float tw, float th) {
    std::array<Copy, 3> out;
    out[0] = copy_of(*atlas.slot(0, o.kind, o.variant), tw, th);
    out[1] = out[2] = out[0];
    if (atlas.copies)
        if (const auto key = qm_art::key_index(0, o.kind, o.variant); key && *key < atlas.copies->size())
            if (const auto& copies = (*atlas.copies)[*key]) {
                out[1] = copy_of(copies->half, tw, th);
                out[2] = copy_of(copies->quarter, tw, th);
            }
    return out;
}

}  // namespace

uint64_t objects_hash(const std::vector<rules::map::Decoration>& objects) {
    uint64_t h = FNV_BASIS;
    for (const auto& o : objects) {
        mix(h, wide(o.column));
        mix(h, wide(o.row));
        mix(h, o.kind);
        mix(h, o.variant);
        mix(h, wide(o.offset));
        mix(h, o.choice);
        mix(h, o.phase);
    }
    return h;
}

namespace {

uint64_t hash_of(Store& store, const rules::map::TileMap& m) {
    Store::Hashed& h = store.hashed;
    if (h.data != m.decorations.data() || h.count != m.decorations.size() || h.generation != m.generation || !h.data)
        h = {m.generation, m.decorations.size(), objects_hash(m.decorations), m.decorations.data()};
    return h.hash;
}

}  // namespace

Rec rec_of(const rules::map::Decoration& o, const qm_art::Atlas& atlas, const Camera& c) {
    Rec r;
    const qm_art::Slot* full = atlas.slot(0, o.kind, o.variant);
    if (!full) return r;
    r.kind = o.kind == 9 ? Kind::Tree : Kind::Plain;
    r.seed = o.phase;
    const auto p =
        rules::map::center(c.second_layout ? rules::map::Grid::Square : rules::map::Grid::Hex, o.column, o.row);
    r.anchor = {p.first + 0.5f, p.second + (c.second_layout ? 0.34375f : 0.4330127f)};
    const PictureForm whole = form_of(*full);
    const Vec2 a = o.kind >= 1 && o.kind <= 8 ? Vec2{16, 11} : o.kind <= 11 ? Vec2{float(o.offset), 0} : Vec2{0, 0};
    r.offset = {a.x - whole.whole_size.x - 0.5f, a.y - whole.whole_size.y - 0.5f};
    r.fog = object_fog(o, c);
    r.size = whole.whole_size;
    return r;
}

std::shared_ptr<const Records> records(const rules::map::TileMap& m, uint64_t art, const qm_art::Atlas& atlas,
                                       const Camera& c, float tw, float th) {
    Store& store = RECS.slot();
    const shell::Gpu* gpu = sharp::gpu();
    const Key key{
        art, m.generation, m.decorations.size(), gpu ? gpu->instance() : 0, hash_of(store, m), c.second_layout};
    if (store.records && store.key == key) return store.records;
    auto list = std::make_shared<Records>();
    list->recs.reserve(m.decorations.size());
    // Each picture's copies once, by its kind and variant.
    std::unordered_map<uint32_t, uint32_t> pictures;
    for (const auto& o : m.decorations) {
        Rec r = rec_of(o, atlas, c);
        if (r.kind != Kind::None) {
            const auto [at, fresh] =
                pictures.try_emplace(uint32_t(o.kind) << 16 | uint32_t(o.variant), uint32_t(list->copies.size()));
            if (fresh) list->copies.push_back(copies_of(o, atlas, tw, th));
            r.picture = at->second;
        }
        list->recs.push_back(r);
    }
    store.key = key;
    store.records = std::move(list);
    ++store.builds;
    return store.records;
}

void plain_quad(sharp::Mesh& mesh, const Piece& p, float alpha, float x, float y, float s, float k, Vec2 fog) {
    // The same arithmetic as a sized sharp draw of the piece.
    const float px = x + s * p.offset.x, py = y + s * p.offset.y;
    const float w = s * p.size.x, h = s * p.size.y;
    const float sw = std::fabs(p.source.x), sh = std::fabs(p.source.y);
    const shell::Vec4 normal{sw > 0 ? std::fabs(w) / sw * k : k, sh > 0 ? std::fabs(h) / sh * k : k, fog.x, fog.y};
    const uint8_t c[4] = {255, 255, 255, shell::color_byte(alpha)};
    quad(mesh, {{{px, py}, {px + w, py}, {px + w, py + h}, {px, py + h}}}, p, c, normal);
}

void tree_quad(sharp::Mesh& mesh, const Piece& p, float alpha, float x, float y, float s, float sway, float whole,
               Vec2 fog) {
    const float px = x + s * p.offset.x, py = y + s * p.offset.y;
    const float w = p.size.x * s, h = p.size.y * s;
    // Sway grows with the height above the picture's foot.
    const float top = whole > 0 ? sway * (1 - p.offset.y / whole) : sway;
    const float bottom = whole > 0 ? sway * (1 - (p.offset.y + p.size.y) / whole) : 0;
    const shell::Vec4 normal{std::fabs(p.source.x > 0 ? w / p.source.x : 1),
                             std::fabs(p.source.y > 0 ? h / p.source.y : 1), fog.x, fog.y};
    const uint8_t c[4] = {255, 255, 255, uint8_t(std::min(255.0f, alpha * 255))};
    quad(mesh, {{{px + top, py}, {px + w + top, py}, {px + w + bottom, py + h}, {px + bottom, py + h}}}, p, c, normal);
}

}  // namespace ui::world_view::object_records
