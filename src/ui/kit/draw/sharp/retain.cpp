#include "ui/kit/draw/sharp/retain.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "core/frame_probe/frame_probe.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::sharp::retain {

namespace enabled {

bool from_env() {
    const auto v = platform::env_text("MORVEK_SPRITE_RETAIN");
    return v && platform::trim(*v) == "1";
}

bool nocmp_from_env() { return platform::env_text("MORVEK_RETAIN_NOCMP").has_value(); }

}  // namespace enabled

namespace {

using Phase = State::Phase;

// A line for the standard error, written whole: it is unbuffered, and a
// replay writes one every frame.
void say(const std::string& line) { std::cerr << line; }

bool same_matrix(const shell::Mat4& a, const shell::Mat4& b) {
    return std::memcmp(a.m.data(), b.m.data(), sizeof a.m) == 0;
}

void diverge(State& s, shell::Gpu& gpu) {
    s.diverged = true;
    if (s.retained)
        for (const uint32_t p : s.matched) emit(gpu, *s.retained, p);
    s.matched.clear();
}

// The draws of each segment: runs of pieces with one texture and model.
void plan_draws(Retained& r) {
    uint32_t index = 0;
    for (Seg& seg : r.segments) {
        seg.draws.clear();
        for (uint32_t p = seg.first; p < seg.end; ++p) {
            const Piece& piece = r.pieces[p];
            Draw* last = seg.draws.empty() ? nullptr : &seg.draws.back();
            if (!last || last->texture != piece.texture || !(last->texel == piece.texel) ||
                !same_matrix(last->model, piece.model))
                last = &seg.draws.emplace_back(Draw{piece.texture, piece.texel, piece.model, index, 0});
            last->index_count += piece.index_count;
            index += piece.index_count;
        }
    }
}

void make_geometry(shell::Gpu& gpu, Retained& r) {
    std::vector<shell::Vertex> moved = r.vertices;
    std::vector<uint16_t> absolute;
    absolute.reserve(r.indices.size());
    for (const Piece& p : r.pieces) {
        shell::move_vertices(std::span(moved).subspan(p.first_vertex, p.vertex_count), p.cpu);
        for (uint32_t i = 0; i < p.index_count; ++i)
            absolute.push_back(uint16_t(p.first_vertex + r.indices[p.first_index + i]));
    }
    r.geometry = gpu.create_static(moved, absolute);
    r.gpu = gpu.instance();
}

void finish_recording(State& s, shell::Gpu& gpu) {
    Recording& rec = s.recording;
    rec.segments.push_back({"end", rec.open_first, uint32_t(rec.pieces.size()), rec.open_clip, {}});
    std::optional<Retained> made;
    size_t groups = 0;
    if (!rec.pieces.empty() && rec.vertices.size() < 65536) {
        made = Retained{rec.key,
                        std::move(rec.vertices),
                        std::move(rec.indices),
                        std::move(rec.pieces),
                        std::move(rec.segments),
                        std::move(rec.inputs),
                        0,
                        0};
        plan_draws(*made);
        make_geometry(gpu, *made);
        for (const Seg& seg : made->segments) groups += seg.draws.size();
    }
    say("retain: record pieces=" + std::to_string(made ? made->pieces.size() : rec.pieces.size()) +
        " groups=" + std::to_string(groups) + "\n");
    drop_retained(gpu, s.retained);
    s.retained = std::move(made);
    s.recording = Recording();
}

void finish_replay(State& s, shell::Gpu& gpu) {
    std::optional<Retained> r = std::move(s.retained);
    s.retained.reset();
    if (!r) {
        say("retain: diverged=true seg=0/0 matched=0/0\n");
        return;
    }
    const bool whole = !s.diverged && !r->segments.empty() && s.seg + 1 == r->segments.size() &&
                       s.cursor == r->pieces.size() && r->segments.back().name == "end";
    if (whole) {
        say("retain: replay pieces=" + std::to_string(s.cursor) + " segments=" + std::to_string(r->segments.size()) +
            "\n");
        draw_segment(gpu, *r, r->segments.size() - 1);
        s.retained = std::move(r);
        return;
    }
    say("retain: diverged=" + std::string(s.diverged ? "true" : "false") + " seg=" + std::to_string(s.seg) + "/" +
        std::to_string(r->segments.size()) + " matched=" + std::to_string(s.cursor) + "/" +
        std::to_string(r->pieces.size()) + "\n");
    if (!s.diverged)
        for (const uint32_t p : s.matched) emit(gpu, *r, p);
    drop_retained(gpu, r);
}

}  // namespace

bool Key::operator==(const Key& o) const {
    return fog_uploads == o.fog_uploads && std::memcmp(projection.data(), o.projection.data(), sizeof projection) == 0;
}

bool active() {
    static thread_local const State* const s = &STATE.slot();
    return s->phase != Phase::Idle;
}

bool begin(State& s, shell::Gpu& gpu, const Key& key, const Clip& clip) {
    if (s.phase != Phase::Idle) return false;
    // A recording of another GPU cannot be drawn here, nor deleted.
    if (s.retained && s.retained->gpu != gpu.instance()) s.retained.reset();
    s.seg = 0;
    s.cursor = 0;
    s.matched.clear();
    s.diverged = false;
    s.source = 0;
    s.same_inputs = {};
    const Retained* r = s.retained ? &*s.retained : nullptr;
    s.live_open = true;
    s.own = false;
    if (r && r->key == key && (r->segments.empty() || r->segments.front().clip == clip)) {
        s.phase = Phase::Replaying;
        return true;
    }
    s.phase = Phase::Recording;
    s.recording = Recording();
    s.recording.key = key;
    s.recording.open_clip = clip;
    return true;
}

void push(Recording& rec, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
          shell::TextureId texture, shell::Vec2 texel, const shell::Mat4& model, const shell::Mat4& cpu) {
    rec.pieces.push_back({texture, texel, uint32_t(rec.vertices.size()), uint32_t(vertices.size()),
                          uint32_t(rec.indices.size()), uint32_t(indices.size()), model, cpu});
    rec.vertices.insert(rec.vertices.end(), vertices.begin(), vertices.end());
    rec.indices.insert(rec.indices.end(), indices.begin(), indices.end());
}

bool same(const Piece& p, const Retained& r, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
          shell::TextureId texture, shell::Vec2 texel, const shell::Mat4& model, const shell::Mat4& cpu) {
    if (p.texture != texture || !(p.texel == texel) || p.vertex_count != vertices.size() ||
        p.index_count != indices.size())
        return false;
    // A piece under another model shows elsewhere, whatever its vertices.
    if (!same_matrix(p.model, model) || !same_matrix(p.cpu, cpu)) return false;
    if (enabled::NOCMP.slot()) return true;
    if (size_t(p.first_vertex) + p.vertex_count > r.vertices.size() ||
        size_t(p.first_index) + p.index_count > r.indices.size())
        return false;
    return std::memcmp(r.vertices.data() + p.first_vertex, vertices.data(), vertices.size_bytes()) == 0 &&
           std::memcmp(r.indices.data() + p.first_index, indices.data(), indices.size_bytes()) == 0;
}

namespace {

bool offer_at(State& s, shell::Gpu& gpu, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
              shell::TextureId texture, shell::Vec2 texel) {
    switch (s.phase) {
        case Phase::Idle: return false;
        case Phase::Recording:
            push(s.recording, vertices, indices, texture, texel, gpu.model(), gpu.cpu_model());
            s.recording.pieces.back().source = s.source;
            return false;
        case Phase::Replaying: break;
    }
    if (s.diverged) return false;
    if (!s.retained) {
        s.diverged = true;
        return false;
    }
    const Retained& r = *s.retained;
    if (s.seg < r.segments.size() && s.cursor < r.segments[s.seg].end && s.cursor < r.pieces.size() &&
        same(r.pieces[s.cursor], r, vertices, indices, texture, texel, gpu.model(), gpu.cpu_model())) {
        s.matched.push_back(s.cursor++);
        return true;
    }
    diverge(s, gpu);
    return false;
}

// Something other than a piece is about to reach the batcher.
void drawn_past(void* context) {
    auto* s = static_cast<State*>(context);
    if (s->own || s->live_open || s->phase == Phase::Idle) return;
    if (shell::Gpu* g = gpu()) marker(*s, *g, "live", CLIP.slot());
}

}  // namespace

bool offer(State& s, shell::Gpu& gpu, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
           shell::TextureId texture, shell::Vec2 texel) {
    if (s.phase == Phase::Idle) return false;
    s.live_open = false;
    return offer_at(s, gpu, vertices, indices, texture, texel);
}

void own_draw(State& s, shell::Gpu& gpu, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
              shell::TextureId texture) {
    const bool was = s.own;
    s.own = true;
    gpu.draw_mesh(vertices, indices, texture);
    s.own = was;
}

void marker(State& s, shell::Gpu& gpu, const char* name, const Clip& clip) {
    switch (s.phase) {
        case Phase::Idle: return;
        case Phase::Recording: {
            s.live_open = true;
            Recording& rec = s.recording;
            const auto at = uint32_t(rec.pieces.size());
            rec.segments.push_back({name, rec.open_first, at, rec.open_clip, {}});
            rec.open_first = at;
            rec.open_clip = clip;
            return;
        }
        case Phase::Replaying: break;
    }
    s.live_open = true;
    if (s.diverged) return;
    if (!s.retained) {
        s.diverged = true;
        return;
    }
    const Retained& r = *s.retained;
    if (s.seg < r.segments.size()) {
        const Seg& seg = r.segments[s.seg];
        const bool next_clip = s.seg + 1 == r.segments.size() || r.segments[s.seg + 1].clip == clip;
        if (seg.name == name && s.cursor == seg.end && next_clip) {
            draw_segment(gpu, r, s.seg);
            s.matched.clear();
            ++s.seg;
            return;
        }
    }
    diverge(s, gpu);
}

void note_inputs(State& s, size_t set, std::span<const uint64_t> words, std::shared_ptr<const void> keep) {
    if (set >= INPUT_SETS) return;
    if (s.phase == Phase::Recording) {
        s.recording.inputs[set] = {{words.begin(), words.end()}, std::move(keep), true};
    } else if (s.phase == Phase::Replaying) {
        const Inputs* was = s.retained ? &s.retained->inputs[set] : nullptr;
        s.same_inputs[set] = was && was->set &&
                             std::equal(words.begin(), words.end(), was->words.begin(), was->words.end());
    }
}

bool known(State& s, shell::Gpu& gpu, size_t set, uint64_t source) {
    if (s.phase != Phase::Replaying || s.diverged || !s.retained || set >= INPUT_SETS || !s.same_inputs[set] ||
        source == 0)
        return false;
    const Retained& r = *s.retained;
    if (s.seg >= r.segments.size() || s.cursor >= r.segments[s.seg].end || s.cursor >= r.pieces.size()) return false;
    const Piece& p = r.pieces[s.cursor];
    if (p.source != source || !same_matrix(p.model, gpu.model()) || !same_matrix(p.cpu, gpu.cpu_model())) return false;
    s.live_open = false;
    s.matched.push_back(s.cursor++);
    // Counted as the piece drawn again would be.
    if (frame_probe::on()) {
        count_draw(p.texture, p.vertex_count);
        if (p.vertex_count == 4 && size_t(p.first_vertex) + 4 <= r.vertices.size()) {
            const shell::Vertex* v = &r.vertices[p.first_vertex];
            frame_probe::sprite(std::fabs(v[1].position[0] - v[0].position[0]),
                                std::fabs(v[3].position[1] - v[0].position[1]));
        }
    }
    return true;
}

void end(State& s, shell::Gpu& gpu, const std::function<void()>& pass) {
    gpu.set_draw_hook(drawn_past, &s);
    pass();
    gpu.set_draw_hook(nullptr, nullptr);
    const Phase phase = s.phase;
    s.phase = Phase::Idle;
    s.source = 0;
    if (phase == Phase::Recording) finish_recording(s, gpu);
    else if (phase == Phase::Replaying) finish_replay(s, gpu);
    s.matched.clear();
}

void emit(shell::Gpu& gpu, const Retained& r, uint32_t index) {
    if (index >= r.pieces.size()) return;
    const Piece& p = r.pieces[index];
    static thread_local Mesh mesh;
    mesh.clear();
    mesh.texture = p.texture;
    const auto v = r.vertices.begin() + ptrdiff_t(p.first_vertex);
    const auto i = r.indices.begin() + ptrdiff_t(p.first_index);
    mesh.vertices.assign(v, v + ptrdiff_t(p.vertex_count));
    mesh.indices.assign(i, i + ptrdiff_t(p.index_count));
    if (const auto base = BASE.slot()) {
        auto& last = LAST.slot();
        if (!last || !(*last == p.texel)) {
            frame_probe::batch_break();
            gpu.set_uniform(*base, "TexSize", p.texel);
            last = p.texel;
        }
        session_material(gpu);
    }
    const shell::Mat4 was = gpu.model();
    gpu.set_model(p.model);
    gpu.push_cpu_model(p.cpu);
    own_draw(STATE.slot(), gpu, mesh.vertices, mesh.indices, p.texture);
    gpu.pop_cpu_model();
    gpu.set_model(was);
}

void draw_segment(shell::Gpu& gpu, const Retained& r, size_t index) {
    if (index >= r.segments.size()) return;
    const Seg& seg = r.segments[index];
    if (seg.draws.empty()) return;
    const auto base = BASE.slot();
    if (!r.geometry || !base || r.gpu != gpu.instance()) {
        for (uint32_t p = seg.first; p < seg.end; ++p) emit(gpu, r, p);
        return;
    }
    gpu.flush();
    const shell::Mat4 model = gpu.model();
    const std::optional<shell::IRect> scissor = gpu.scissor();
    gpu.set_material(*base);
    gpu.set_scissor(seg.clip);
    for (const Draw& d : seg.draws) {
        gpu.set_uniform(*base, "TexSize", d.texel);
        gpu.set_model(d.model);
        gpu.draw_static(r.geometry, d.texture, d.first_index, d.index_count);
    }
    gpu.set_model(model);
    gpu.set_scissor(scissor);
    frame_probe::batch_break();
    LAST.slot().reset();
    gpu.set_material(PLAIN.slot() ? 0 : *base);
}

void drop_retained(shell::Gpu& gpu, std::optional<Retained>& r) {
    if (r && r->geometry && r->gpu == gpu.instance()) gpu.delete_static(r->geometry);
    r.reset();
}

void segment_mark(const char* name, const Clip& clip) {
    if (!active()) return;
    if (shell::Gpu* g = gpu()) marker(STATE.slot(), *g, name, clip);
}

void set_clip(shell::Gpu& gpu, const Clip& clip) {
    Clip& now = CLIP.slot();
    // The marker first: what it closes, and a replay's pieces it draws, belong
    // to the clip before.
    if (now != clip) {
        now = clip;
        if (active()) marker(STATE.slot(), gpu, "clip", clip);
    }
    gpu.set_scissor(clip);
}

}  // namespace ui::sharp::retain
