#include "ui/map/world_view/object_pass.hpp"

#include <algorithm>
#include <cmath>

#include <bit>
#include <span>
#include <utility>
#include <variant>

#include "core/frame_probe/frame_probe.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/map/replay_floor/replay_floor.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"
#include "ui/map/static_draw/static_draw.hpp"
#include "ui/map/world_view/cards_draw.hpp"
#include "ui/map/world_view/decor/decor.hpp"
#include "ui/map/world_view/depth_fast/depth_fast.hpp"
#include "ui/map/world_view/figures.hpp"
#include "ui/map/world_view/flat_fast/flat_fast.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/living_draw.hpp"
#include "ui/map/world_view/spell_layers.hpp"
#include "ui/map/world_view/standing.hpp"

namespace ui::world_view {

namespace {

// An army's picture: its own figure's cell, else the 26-point box of its token.
shell::Rect army_picture(qm_art::QmArt* art, const Camera& c, const rules::world::Army& a, MapPoint p) {
    if (const auto name = army_figure(a.figure, a.ship))
        if (const auto r = figure_rect(art, *name, c, a.ship != 0, p)) return *r;
    const Vec2 f = c.flat_at(p);
    return {f.x - 13, f.y - 21, 26, 26};
}

// The parked ship's picture: the ship figure's cell, else the 40-point box of the drawn ship.
shell::Rect parked_ship_picture(qm_art::QmArt* art, const Camera& c, MapPoint p) {
    if (const auto r = figure_rect(art, "Hero-Ship-Vesla", c, true, p)) return *r;
    const Vec2 f = c.flat_at(p);
    return {f.x - 20, f.y - 20, 40, 40};
}

// A building is picked by its picture's region of the atlas, with the
// atlas's alpha mask; none without art or an entry.
std::optional<PickMask> building_region(qm_art::QmArt* art, const Location& l) {
    if (!art || !art->atlas()) return std::nullopt;
    const auto& atlas = *art->atlas();
    const qm_art::Slot* slot = atlas.slot(1, l.picture[0], l.picture[1]);
    if (!slot) return std::nullopt;
    return PickMask{{slot->rect.x, slot->rect.y}, {slot->rect.w, slot->rect.h}, sprite_alpha::key_of(atlas.texture.id)};
}

// A building whose picture has depth cards is drawn from them.
bool building_cards(const WorldDraw& r, const Camera& c, const Location& l, bool picked, const PickRequest& pick) {
    if (!r.art) return false;
    const auto& atlas = r.art->atlas();
    if (!atlas) return false;
    const qm_art::Slot* slot = atlas->slot(1, l.picture[0], l.picture[1]);
    const auto* cards = atlas->building_cards(l.picture[0], l.picture[1]);
    if (!slot || !cards || cards->empty()) return false;
    const shell::Rect at = building_picture(l, r.art, c);
    const auto living = living_of(c, r.art, l);
    draw_building_group(c, *atlas, *slot, *cards, picked, at.x, at.y, c.scale / 32, building_foot(l, c), 1,
                        living ? living->living : nullptr, pick);
    return true;
}

// The decorations the draw list points into this frame.
inline constinit local::Local<std::shared_ptr<const std::vector<Decoration>>> FRAME_DECOR{
    [] { return std::shared_ptr<const std::vector<Decoration>>(); }};

void decorations(const rules::playthrough::Game& g, const Camera& c, const VisibleCells& cells, DrawList& list) {
    auto& kept = FRAME_DECOR.slot();
    kept.reset();
    if (!view_modes::decor::ON) return;
    kept = decor::current(g);
    const auto& all = *kept;
    auto it =
        std::lower_bound(all.begin(), all.end(), cells.top(), [](const Decoration& o, int32_t r) { return o.row < r; });
    for (; it != all.end() && it->row < cells.bottom(); ++it) {
        if (!cells.column_in(it->column) || !object_explored(g.fog, *it)) continue;
        const Vec2 foot = object_foot(*it, c);
        list.push_back({object_key(c, *it, foot), {Drawable::Decor, uint64_t(it - all.begin()), foot}});
    }
}

// The general path of one object or decoration: its picture, faded when
// small, standing in the tilted views under its sprite fog.
void draw_decoration(const WorldDraw& r, const Camera& c, const Decoration& o, Vec2 foot, const ObjectLook& look) {
    const shell::Rect p = object_picture(o, r.art, c);
    const float v = small_fade(std::min(p.w, p.h) * look.density);
    if (v <= 0) return;
    under_sprite_fog(c, object_fog(o, c),
                     [&] { standing(c, foot, p, v, [&](float vis) { draw_object(o, r.art, c, look, vis); }); });
}

uint64_t bits(float v) { return std::bit_cast<uint32_t>(v); }

void memo_key(const rules::playthrough::Game& g, const Camera& c, const VisibleCells& cells,
              std::vector<uint64_t>& key) {
    const auto& m = g.world.tiles();
    const auto word = [](int32_t v) { return uint64_t(int64_t(v)); };
    key.assign({m.generation,
                m.decorations.size(),
                uint64_t(c.second_layout),
                g.fog.generation.value,
                uint64_t(g.fog.enabled),
                uint64_t(g.fog.w),
                uint64_t(g.fog.h),
                word(cells.x0),
                word(cells.x1),
                word(cells.y0),
                word(cells.y1),
                word(cells.sideways),
                word(cells.above),
                word(VisibleCells::BELOW),
                bits(c.origin.x),
                bits(c.origin.y),
                bits(c.scale),
                bits(c.area.x),
                bits(c.area.y),
                bits(c.area.w),
                bits(c.area.h),
                bits(c.viewport.x),
                bits(c.viewport.y),
                bits(c.viewport.w),
                bits(c.viewport.h)});
}

// The buffers of the visible-cell search, kept between frames: a panned
// frame searches into the memory of the last one.
struct Search {
    std::vector<uint64_t> key;
    std::vector<uint32_t> found;
};
inline constinit local::Local<Search> SEARCH{[] { return Search(); }};

// One object through the flat fast path, or plainly when it has none; in
// the check mode drawn plainly and compared.
template <class Plain>
void flat_or_plain(flat_fast::Pass& flat, shell::Gpu& gpu, uint32_t index, const Plain& plain) {
    if (flat.core.mode == fast::CHECK) {
        auto& captured = sharp::CAPTURED.slot();
        captured.clear();
        sharp::CAPTURING.slot() = true;
        plain();
        sharp::CAPTURING.slot() = false;
        flat.check(index, captured);
        return;
    }
    switch (flat.build(index)) {
        case fast::Built::NotHandled: return flat.core.hand_over(gpu), plain();
        case fast::Built::Nothing: return;
        case fast::Built::Quad: return flat.core.put(gpu);
    }
}

// The same through the depth fast path, standing on its foot.
template <class Plain>
void depth_or_plain(depth_fast::Pass& depth, shell::Gpu& gpu, uint32_t index, Vec2 foot, const Plain& plain) {
    if (depth.core.mode == fast::CHECK) {
        auto& captured = sharp::CAPTURED.slot();
        auto& pushed = depth_fast::PUSHED.slot();
        captured.clear();
        pushed.clear();
        sharp::CAPTURING.slot() = true;
        depth_fast::NOTING = true;
        plain();
        depth_fast::NOTING = false;
        sharp::CAPTURING.slot() = false;
        depth.check(index, captured, pushed, foot);
        return;
    }
    switch (depth.build(index, foot)) {
        case fast::Built::NotHandled: return depth.hand_over(gpu), plain();
        case fast::Built::Nothing: return;
        case fast::Built::Quad: return depth.draw(gpu);
    }
}

// Whether a fast pass may gather its quads: nothing wants them one by one
// (the check, retaining, a capture). The probe counts a gathered run as the
// quads it holds.
bool may_gather(const fast::Core& core) {
    return core.mode == fast::ON && !sharp::retain::active() && !sharp::CAPTURING.slot();
}

// Quads drawn again unbuilt count as the sprites their build counted.
void count_kept_sprites(std::span<const shell::Vertex> quads) {
    if (!frame_probe::on()) return;
    float area = 0;
    for (size_t q = 0; q + 4 <= quads.size(); q += 4)
        area += std::fabs(quads[q + 1].position[0] - quads[q].position[0]) *
                std::fabs(quads[q + 3].position[1] - quads[q].position[1]);
    frame_probe::sprites(uint32_t(quads.size() / 4), area);
}

// The gathered quads of whichever fast pass runs, before anything else draws.
void hand_over(std::optional<flat_fast::Pass>& flat, std::optional<depth_fast::Pass>& depth, shell::Gpu* gpu) {
    if (!gpu) return;
    if (flat) flat->core.hand_over(*gpu);
    if (depth) depth->hand_over(*gpu);
}

// What the hills' fast path compared, carried into the summary of the
// frame's object pass.
struct HillChecks {
    uint32_t compared = 0, differ = 0, fogged = 0, hidden = 0;
};
inline constinit local::Local<HillChecks> HILL_CHECKS{[] { return HillChecks(); }};

// The tilted view's visible hills, kept by the visible-cell pass until the
// fog is down and the sprite fog knows it.
inline constinit local::Local<std::vector<uint32_t>> TILTED_HILLS{[] { return std::vector<uint32_t>(); }};

// The fast paths of one pass, at most one of them.
struct Fast {
    std::optional<flat_fast::Pass> flat;
    std::optional<depth_fast::Pass> depth;
    // The flat quads go to a retained pass, which knows them by their object.
    bool retained = false;
};

// What the flat path's quads of plain records are made from.
std::vector<uint64_t> flat_inputs(const flat_fast::Pass& flat) {
    const fast::Core& k = flat.core;
    const Camera& c = k.camera;
    return {uint64_t(reinterpret_cast<uintptr_t>(k.records.get())),
            k.texture,
            k.material,
            bits(k.texel_w),
            bits(k.texel_h),
            uint64_t(k.divisor.value_or(0)),
            bits(c.scale),
            bits(c.origin.x),
            bits(c.origin.y),
            bits(c.area.x),
            bits(c.area.y),
            bits(k.s),
            bits(k.look.density),
            uint64_t(k.look.lights),
            uint64_t(k.look.sun.on),
            bits(k.look.anim_level),
            bits(flat.visibility),
            bits(flat.lod),
            bits(flat.raster)};
}

// Input set 0 serves plain records, 1 swaying trees (the clock too).
void note_flat_inputs(const flat_fast::Pass& flat) {
    std::vector<uint64_t> words = flat_inputs(flat);
    sharp::retain::State& st = sharp::retain::STATE.slot();
    sharp::retain::note_inputs(st, 0, words, flat.core.records);
    words.push_back(uint64_t(flat.core.look.anim_ms));
    sharp::retain::note_inputs(st, 1, words, flat.core.records);
}

// The visible hills, through the flat or the depth fast path when one runs.
// A memo's hills keep their flat quads: under its unchanged key (`kept`) and
// the same inputs they are drawn again at once.
void draw_hills(const WorldDraw& r, const Camera& c, std::span<const uint32_t> hills, const ObjectLook& look,
                ObjMemo* memo = nullptr, bool kept = false) {
    const auto& m = r.game->world.tiles();
    shell::Gpu* gpu = sharp::gpu();
    std::optional<flat_fast::Pass> flat;
    std::optional<depth_fast::Pass> depth;
    if (gpu) flat = flat_fast::Pass::begin(m, r.art, c, look);
    if (gpu && !flat) depth = depth_fast::Pass::begin(m, r.art, c, look);
    HILL_CHECKS.slot() = {};
    bool keep = memo && flat && flat->core.mode == fast::ON;
    if (memo) {
        std::vector<uint64_t> inputs;
        if (keep) {
            inputs = flat_inputs(*flat);
            inputs.push_back(gpu->instance());
        }
        if (keep && kept && memo->hills_kept && memo->hill_inputs == inputs &&
            sharp::draw_quads(*gpu, flat->core.material, flat->core.texture, memo->hill_quads, flat->core.texel_w,
                              flat->core.texel_h)) {
            count_kept_sprites(memo->hill_quads);
            return;
        }
        memo->hills_kept = false;
        memo->hill_quads.clear();
        memo->hill_inputs = std::move(inputs);
        memo->hill_records = keep ? flat->core.records : nullptr;
    }
    if (flat) flat->core.gathering = may_gather(flat->core);
    if (depth) depth->core.gathering = may_gather(depth->core);
    // The depth path leaves its view placement as the GPU model.
    const shell::Mat4 model = gpu ? gpu->model() : shell::Mat4::identity();
    for (const uint32_t i : hills) {
        const Decoration& o = m.decorations[i];
        const Vec2 foot = object_foot(o, c);
        const auto plain = [&] { draw_decoration(r, c, o, foot, look); };
        if (keep) {
            switch (flat->build(i)) {
                case fast::Built::NotHandled: keep = false, flat->core.hand_over(*gpu), plain(); break;
                case fast::Built::Nothing: break;
                case fast::Built::Quad: {
                    const sharp::Mesh& q = flat->core.mesh;
                    flat->core.put(*gpu);
                    if (!flat->core.plain_quad()) keep = false;
                    else memo->hill_quads.insert(memo->hill_quads.end(), q.vertices.begin(), q.vertices.end());
                    break;
                }
            }
        } else if (flat) flat_or_plain(*flat, *gpu, i, plain);
        else if (depth) depth_or_plain(*depth, *gpu, i, foot, plain);
        else plain();
    }
    hand_over(flat, depth, gpu);
    if (memo && keep) memo->hills_kept = true;
    if (depth) gpu->set_model(model);
    const fast::Core* core = flat ? &flat->core : depth ? &depth->core : nullptr;
    if (core && core->mode == fast::CHECK)
        HILL_CHECKS.slot() = {core->compared, core->differ, depth ? depth->fogged : 0, depth ? depth->hidden : 0};
}

// A flat quad in a retained pass: taken unbuilt when the replay knows it.
template <class Plain>
void flat_retained(flat_fast::Pass& flat, shell::Gpu& gpu, uint32_t index, const Plain& plain) {
    sharp::retain::State& st = sharp::retain::STATE.slot();
    const object_records::Rec* rec = flat.core.record(index);
    const size_t set = rec && rec->kind == object_records::Kind::Tree ? 1 : 0;
    if (rec && sharp::BLEND.slot().empty() && sharp::retain::known(st, gpu, set, uint64_t(index) + 1)) return;
    switch (flat.build(index)) {
        case fast::Built::NotHandled: return plain();
        case fast::Built::Nothing: return;
        case fast::Built::Quad:
            st.source = uint64_t(index) + 1;
            flat.core.draw(gpu);
            st.source = 0;
            return;
    }
}

// One map object as the pass draws it: through a fast path when one has it,
// both ways with the fast one only compared in the check modes.
void draw_map_object(const WorldDraw& r, const Camera& c, const DrawEntry& e, const ObjectLook& look, Fast& fast) {
    const auto& m = r.game->world.tiles();
    if (e.index >= m.decorations.size()) return;
    const Decoration& o = m.decorations[e.index];
    const auto plain = [&] { draw_decoration(r, c, o, e.foot, look); };
    const auto index = uint32_t(e.index);
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu || (!fast.flat && !fast.depth)) return plain();
    if (fast.flat && fast.retained) return flat_retained(*fast.flat, *gpu, index, plain);
    if (fast.flat) return flat_or_plain(*fast.flat, *gpu, index, plain);
    depth_or_plain(*fast.depth, *gpu, index, e.foot, plain);
}

// The sorted list drawn in order; map objects by the static-draw mode.
void object_pass(const WorldDraw& r, const Camera& c, const DrawList& list, const ObjectLook& look,
                 static_draw::Mode& mode) {
    const auto& m = r.game->world.tiles();
    Fast fast;
    fast.flat = flat_fast::Pass::begin(m, r.art, c, look);
    if (!fast.flat) fast.depth = depth_fast::Pass::begin(m, r.art, c, look);
    if (fast.flat && fast.flat->core.mode == fast::ON && sharp::retain::active()) {
        fast.retained = true;
        note_flat_inputs(*fast.flat);
    }
    // The hills drawn before count in this pass's summary.
    const HillChecks hills = std::exchange(HILL_CHECKS.slot(), {});
    if (fast::Core* core = fast.flat    ? &fast.flat->core
                           : fast.depth ? &fast.depth->core
                                        : nullptr;
        core && core->mode == fast::CHECK) {
        core->compared = hills.compared;
        core->differ = hills.differ;
        if (fast.depth) {
            fast.depth->fogged = hills.fogged;
            fast.depth->hidden = hills.hidden;
        }
    }
    shell::Gpu* gpu = sharp::gpu();
    auto* recording = std::get_if<static_draw::Recording>(&mode);
    auto* replay = std::get_if<static_draw::Replay>(&mode);
    std::vector<std::pair<uint32_t, static_draw::Capture>> captures;
    std::optional<uint32_t> broken;
    // The static draw keeps or checks each object's own draws.
    if (!recording && !replay && !fast.retained) {
        if (fast.flat) fast.flat->core.gathering = may_gather(fast.flat->core);
        if (fast.depth) fast.depth->core.gathering = may_gather(fast.depth->core);
    }
    for (size_t k = 0; k < list.size(); ++k) {
        const DrawEntry& e = list[k].second;
        if (e.kind != Drawable::MapObject) {
            hand_over(fast.flat, fast.depth, gpu);
            draw_entry(r, c, e);
            continue;
        }
        const auto draw = [&] { draw_map_object(r, c, e, look, fast); };
        const bool animated = e.index < m.decorations.size() && m.decorations[e.index].kind == 9 &&
                              look.anim_level != 0;
        if (!gpu || (!recording && !replay) || k >= (replay ? replay->plan.size() : list.size())) {
            draw();
        } else if (recording) {
            // Swaying trees are never stored.
            if (animated) draw();
            else captures.emplace_back(uint32_t(e.index), static_draw::capture(*gpu, draw));
        } else {
            const static_draw::Step& step = replay->plan[k];
            switch (step.tag) {
                case static_draw::Step::Live: draw(); break;
                case static_draw::Step::Head: {
                    const shell::BatchPos before = gpu->batch_pos();
                    draw();
                    if (!static_draw::head_holds(*gpu, before, step.state)) broken = step.run;
                    break;
                }
                case static_draw::Step::Inside:
                    if (broken == step.run) draw();
                    break;
                case static_draw::Step::Tail:
                    if (broken == step.run) draw();
                    else static_draw::draw_tail(*gpu, step);
                    break;
            }
        }
    }
    hand_over(fast.flat, fast.depth, gpu);
    if (fast.flat) fast.flat->finish();
    if (fast.depth) fast.depth->finish();
    if (recording && gpu) static_draw::store(*gpu, recording->key, m.decorations.size(), captures);
}

}  // namespace

ObjectLook object_look() {
    ObjectLook look;
    look.anim_level = map_anim::LEVEL.slot();
    look.anim_ms = int64_t(clock::now() * 1000);
    return look;
}

int64_t object_key(const Camera& c, const Decoration& o, Vec2 foot) {
    const int64_t plant = o.kind > 8 ? 1 : 0;
    return rotated(c) ? rotated_key(c, plant, foot) : flat_key({o.column, o.row}) + plant;
}

void map_objects(const WorldDraw& r, const Camera& c, DrawList& list) {
    const rules::playthrough::Game& g = *r.game;
    const auto& m = g.world.tiles();
    HILL_CHECKS.slot() = {};
    TILTED_HILLS.slot().clear();
    if (!(c.scale > 0) || !std::isfinite(c.scale)) return;
    const VisibleCells cells = visible_cells(c, m);
    const ObjectLook look = object_look();
    std::optional<ObjMemo>& memo = OBJ_MEMO.slot();
    Search& search = SEARCH.slot();
    if (c.flat()) {
        memo_key(g, c, cells, search.key);
        if (memo && memo->key == search.key) {
            draw_hills(r, c, memo->hills, look, &*memo, true);
            list.insert(list.end(), memo->entries.begin(), memo->entries.end());
            decorations(g, c, cells, list);
            return;
        }
        // Rebuilt in the old memo's memory, invalid until its key is set.
        if (!memo) memo.emplace();
        memo->key.clear();
        memo->entries.clear();
    }
    std::vector<uint32_t>& hills = c.flat() ? memo->hills : TILTED_HILLS.slot();
    hills.clear();
    const size_t first = list.size();
    m.objects_in_rect(cells.left(), cells.right(), cells.top(), cells.bottom(), search.found);
    for (const uint32_t i : search.found) {
        if (i >= m.decorations.size()) continue;
        const Decoration& o = m.decorations[i];
        if (!cells.column_in(o.column) || !object_explored(g.fog, o)) continue;
        if (hill_class(o.kind)) {
            hills.push_back(i);
            continue;
        }
        const Vec2 foot = object_foot(o, c);
        list.push_back({object_key(c, o, foot), {Drawable::MapObject, i, foot}});
    }
    if (c.flat()) {
        draw_hills(r, c, memo->hills, look, &*memo);
        memo->entries.assign(list.begin() + ptrdiff_t(first), list.end());
        memo->key.swap(search.key);
    }
    decorations(g, c, cells, list);
}

std::optional<std::vector<uint64_t>> static_key(const WorldDraw& r, const Camera& c) {
    if (!r.live || !c.flat() || !static_draw::running()) return std::nullopt;
    const rules::playthrough::Game& g = *r.game;
    const auto& m = g.world.tiles();
    const VisibleCells cells = visible_cells(c, m);
    std::vector<uint64_t> key;
    memo_key(g, c, cells, key);
    const ObjectLook look = object_look();
    const shell::Vec2 fog = sharp::FOG_CELL.slot();
    for (const uint64_t w :
         {bits(look.density), bits(look.anim_level), uint64_t(look.lights), bits(sharp::RASTER.slot()),
          uint64_t(r.art ? r.art->atlas().has_value() : false), r.art ? r.art->generation() : 0,
          sprite_fog::UPLOADS.slot(), uint64_t(0), bits(fog.x), bits(fog.y)})
        key.push_back(w);
    return key;
}

void collect_objects(const WorldDraw& r, const Camera& c, DrawList& list) {
    // Only the flat view draws hills here: a session of their own at the
    // plain raster; tilted, nothing is drawn and none is opened.
    const auto find = [&] { map_objects(r, c, list); };
    if (c.flat() && sharp::RASTER.slot() == 1) sharp::session(find);
    else find();
    fill_draw_list(*r.game, c, list);
    if (r.spell) push_spell_layers(c, *r.spell, list);
    sort_draw_list(list);
}

void tilted_hills(const WorldDraw& r, const Camera& c) {
    std::vector<uint32_t> hills = std::move(TILTED_HILLS.slot());
    if (!c.flat() && !hills.empty()) {
        shell::Gpu* gpu = sharp::gpu();
        const shell::Mat4 model = gpu ? gpu->model() : shell::Mat4::identity();
        const ObjectLook look = object_look();
        sharp::session([&] { draw_hills(r, c, hills, look); });
        if (gpu) gpu->set_model(model);
    }
    // Drawn once; the memory serves the next frame's search.
    hills.clear();
    TILTED_HILLS.slot() = std::move(hills);
}

void draw_objects(const WorldDraw& r, const Camera& c, DrawList& list) {
    const rules::playthrough::Game& g = *r.game;
    shell::Gpu* gpu = sharp::gpu();
    const shell::Mat4 model = gpu ? gpu->model() : shell::Mat4::identity();
    const ObjectLook look = object_look();
    static_draw::Mode mode = static_draw::Off{};
    const std::optional<std::vector<uint64_t>> key = gpu ? static_key(r, c) : std::nullopt;
    if (gpu && !static_draw::known_afresh(key)) {
        const auto& m = g.world.tiles();
        // Without a key the static draw is off: the table is not built for it.
        std::vector<std::optional<uint32_t>> storable(key ? list.size() : 0);
        for (size_t k = 0; k < storable.size(); ++k) {
            const DrawEntry& e = list[k].second;
            // Swaying trees are never stored.
            if (e.kind == Drawable::MapObject && e.index < m.decorations.size() &&
                !(m.decorations[e.index].kind == 9 && look.anim_level != 0))
                storable[k] = uint32_t(e.index);
        }
        mode = static_draw::begin(*gpu, key, storable, !c.flat());
    }
    const uint64_t floor_key = replay_floor::key_of(
        {std::bit_cast<uint32_t>(c.origin.x), std::bit_cast<uint32_t>(c.origin.y), std::bit_cast<uint32_t>(c.scale),
         std::bit_cast<uint32_t>(c.area.x), std::bit_cast<uint32_t>(c.area.y), std::bit_cast<uint32_t>(c.area.w),
         std::bit_cast<uint32_t>(c.area.h), uint32_t(!c.flat())});
    replay_floor::sprites(floor_key, g.path.empty(), [&] {
        sharp::session_pass(
            true, look.lights, [&] { object_pass(r, c, list, look, mode); }, 1);
    });
    if (gpu) gpu->set_model(model);
}

void draw_entry(const WorldDraw& r, const Camera& c, const DrawEntry& e) {
    const rules::playthrough::Game& g = *r.game;
    const auto& m = g.world.tiles();
    const double seconds = clock::now();
    switch (e.kind) {
        case Drawable::MapObject: {
            if (e.index >= m.decorations.size()) return;
            draw_decoration(r, c, m.decorations[e.index], e.foot, object_look());
            return;
        }
        case Drawable::Decor: {
            const auto& kept = FRAME_DECOR.slot();
            if (kept && e.index < kept->size()) draw_decoration(r, c, (*kept)[e.index], e.foot, object_look());
            return;
        }
        case Drawable::Building:
        case Drawable::BuildingCards: {
            if (e.index >= g.world.locations.size()) return;
            const bool picked = r.pick && r.pick->kind == 1 && r.pick->location == e.index;
            const Location& l = g.world.locations[e.index];
            // Bridges lie on the ground.
            if (rules::world::is_bridge(l.kind)) return ground(c, [&] { draw_building(l, r.art, c, picked); });
            // Only the tilted views leave pick quads.
            const PickRequest pick =
                c.flat() ? PickRequest{} : PickRequest::of_region(PICK_LOCATION, e.index, building_region(r.art, l));
            under_sprite_fog(c, building_fog(l, c), [&] {
                if (building_cards(r, c, l, picked, pick)) return;
                standing_picked(c, building_foot(l, c), building_picture(l, r.art, c), 1, pick,
                                [&](float v) { draw_building(l, r.art, c, picked, v); });
            });
            return;
        }
        // Figures and spell layers stand as visible as the fog at their foot.
        case Drawable::Army: {
            if (e.index >= g.world.armies.size()) return;
            const auto& a = g.world.armies[e.index];
            const MapPoint p = g.army_display_pos(a);
            const Vec2 foot = c.flat_at(p);
            const shell::Rect picture = army_picture(r.art, c, a, p);
            const PickRequest pick = PickRequest::drawn(g.army_hidden(a) ? PICK_NONE : PICK_ARMY, e.index);
            standing_picked(c, foot, picture, frame_shade(r, c).at(c, foot), pick,
                            [&](float v) { draw_army(g, e.index, r.art, c, seconds, v); });
            return;
        }
        case Drawable::ParkedShip: {
            const auto cell = g.parked_ship();
            if (!cell) return;
            const auto cc = m.center(cell->first, cell->second);
            const MapPoint p{cc.first, cc.second};
            const Vec2 foot = c.flat_at(p);
            standing(c, foot, parked_ship_picture(r.art, c, p), frame_shade(r, c).at(c, foot),
                     [&](float v) { draw_parked_ship(g, r.art, c, v); });
            return;
        }
        case Drawable::Hero: {
            const MapPoint p = hero_display_pos(g);
            const Vec2 foot = c.flat_at(p);
            const PickRequest pick = PickRequest::drawn(g.hero_hidden() ? PICK_NONE : PICK_HERO, 0);
            standing_picked(
                c, foot, hero_picture(g, r.art, c), frame_shade(r, c).at(c, foot), pick,
                [&](float v) { draw_hero(g, r.art, c, seconds, v); }, false);
            return;
        }
        case Drawable::SpellLayer: {
            if (!r.spell) return;
            const uint8_t slot = uint8_t(e.index);
            const Vec2 foot = c.flat_at(r.spell->at);
            standing(c, foot, spell_box(*r.spell, slot, c), frame_shade(r, c).at(c, foot),
                     [&](float v) { draw_spell_layer(*r.spell, slot, c, v); });
            return;
        }
    }
}

}  // namespace ui::world_view
