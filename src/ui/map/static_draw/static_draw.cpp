#include "ui/map/static_draw/static_draw.hpp"

#include <algorithm>

#include "core/diag/log.hpp"
#include "core/lab/flags.hpp"
#include "ui/kit/draw/sharp/retain.hpp"

namespace ui::static_draw {

namespace {

void retire(Store& s, uint64_t frame, Record& r) {
    for (const shell::StaticId g : r.chunks) s.retired.emplace_back(frame, g);
    r.chunks.clear();
}

}  // namespace

bool from_env() { return lab::static_draw(); }

bool running() { return ON.slot() && !lab::replay_floor() && !sharp::retain::enabled::ON.slot(); }

Mode begin(shell::Gpu& gpu, const std::optional<Key>& key, std::span<const std::optional<uint32_t>> storable,
           bool tilted) {
    if (!key || tilted || !running()) return Off{};
    Store& s = STORE.slot();
    const uint64_t frame = gpu.frame_counter();
    // Geometry retired in an earlier frame is drawn no more.
    std::erase_if(s.retired, [&](const auto& r) {
        if (r.first >= frame) return false;
        gpu.delete_static(r.second);
        return true;
    });
    const bool held = s.last == key;
    s.last = key;
    if (s.record && s.record->gpu != gpu.instance()) s.record.reset();  // another GPU's geometry
    if (s.record) {
        if (s.record->key == *key) {
            Replay r{plan(s.record->table, storable)};
            const uint32_t join = JOIN.slot();
            const bool long_run = std::ranges::any_of(r.plan, [&](const Step& t) {
                return t.tag == Step::Tail && t.end_index - t.first_index >= join;
            });
            if (!long_run && SHORT_AFRESH.slot()) {
                s.afresh = *key;
                s.afresh_join = join;
                return Off{};
            }
            return r;
        }
        retire(s, frame, *s.record);
        s.record.reset();
    }
    if (held) return Recording{*key};
    return Wait{};
}

bool known_afresh(const std::optional<Key>& key) {
    const Store& s = STORE.slot();
    return key && SHORT_AFRESH.slot() && s.afresh == key && s.afresh_join == JOIN.slot() && s.record &&
           s.record->key == *key && s.last == key;
}

std::vector<Step> plan(std::span<const Entry> table, std::span<const std::optional<uint32_t>> storable) {
    const size_t n = storable.size();
    std::vector<Step> out(n);
    auto entry = [&](size_t i) -> const Entry* {
        const auto& o = storable[i];
        return o && *o < table.size() ? &table[*o] : nullptr;
    };
    uint32_t runs = 0;
    size_t i = 0;
    while (i < n) {
        const Entry* e = entry(i);
        if (!e || e->tag == Entry::NotStored) {
            ++i;
            continue;
        }
        // A stretch of objects that draw nothing or were stored, the stored
        // ones following each other in one chunk under one state.
        std::vector<size_t> members;
        size_t j = i;
        for (; j < n; ++j) {
            const Entry* m = entry(j);
            if (!m || m->tag == Entry::NotStored) break;
            if (m->tag != Entry::Stored) continue;
            if (!members.empty()) {
                const Entry& prev = *entry(members.back());
                if (m->state != prev.state || m->chunk != prev.chunk ||
                    m->first_index != prev.first_index + prev.index_count)
                    break;
            }
            members.push_back(j);
        }
        if (members.size() >= 2) {
            const uint32_t run = runs++;
            const size_t head = members.front(), tail = j - 1;
            const Entry& h = *entry(head);
            const Entry& second = *entry(members[1]);
            const Entry& last = *entry(members.back());
            out[head] = {Step::Head, run, h.state, 0, 0, 0};
            for (size_t k = head + 1; k < tail; ++k) out[k] = {Step::Inside, run, 0, 0, 0, 0};
            out[tail] = {Step::Tail, run, h.state, h.chunk, second.first_index, last.first_index + last.index_count};
        }
        i = j == i ? i + 1 : j;
    }
    return out;
}

Capture capture(shell::Gpu& gpu, const std::function<void()>& draw) {
    gpu.new_draw_call();
    const shell::BatchPos before = gpu.batch_pos();
    draw();
    const shell::BatchPos after = gpu.batch_pos();
    if (after.generation != before.generation) return Unusable{};
    if (after == before) return Nothing{};
    if (after.draw_calls != before.draw_calls + 1 || after.indices == before.indices) return Unusable{};
    const auto state = gpu.draw_state(before.draw_calls);
    auto batch = gpu.batch_geometry(before.draw_calls);
    if (!state || !batch || batch->vertices.empty()) return Unusable{};
    return Captured{*state, std::move(batch->vertices), std::move(batch->indices)};
}

void store(shell::Gpu& gpu, const Key& key, size_t objects, std::vector<std::pair<uint32_t, Capture>>& captures) {
    Record r;
    r.key = key;
    r.gpu = gpu.instance();
    r.table.assign(objects, Entry{});
    std::vector<Chunk>& chunks = r.kept;
    size_t stored = 0, vertices = 0, indices = 0;
    for (auto& [object, cap] : captures) {
        if (object >= objects) continue;
        Entry& e = r.table[object];
        if (std::holds_alternative<Nothing>(cap)) {
            e.tag = Entry::Empty;
            continue;
        }
        auto* c = std::get_if<Captured>(&cap);
        if (!c || c->indices.empty() || c->vertices.size() > 65536) continue;
        size_t state = 0;
        while (state < r.states.size() && !(r.states[state] == c->state)) ++state;
        if (state == r.states.size()) r.states.push_back(c->state);
        if (chunks.empty() || chunks.back().vertices.size() + c->vertices.size() >= 65537) chunks.emplace_back();
        Chunk& ch = chunks.back();
        e = {Entry::Stored, uint32_t(state), uint32_t(chunks.size() - 1), uint32_t(ch.indices.size()),
             uint32_t(c->indices.size())};
        const auto base = uint16_t(ch.vertices.size());
        ch.vertices.insert(ch.vertices.end(), c->vertices.begin(), c->vertices.end());
        for (const uint16_t i : c->indices) ch.indices.push_back(uint16_t(base + i));
        ++stored;
        vertices += c->vertices.size();
        indices += c->indices.size();
    }
    for (const Chunk& ch : chunks) r.chunks.push_back(gpu.create_static(ch.vertices, ch.indices));
    const std::string line = "static draw: recorded decorations=" + std::to_string(stored) +
                             " states=" + std::to_string(r.states.size()) + " chunks=" + std::to_string(chunks.size()) +
                             " vertices=" + std::to_string(vertices) + " indices=" + std::to_string(indices);
    // The run log reaches the standard error itself when it has no file.
    diag::log(line);
    Store& s = STORE.slot();
    if (s.record) retire(s, gpu.frame_counter(), *s.record);
    s.record = std::move(r);
    s.afresh.reset();
}

bool head_holds(shell::Gpu& gpu, const shell::BatchPos& before, uint32_t state) {
    const shell::BatchPos now = gpu.batch_pos();
    const Store& s = STORE.slot();
    if (now.draw_calls < 1 || now.vertices == before.vertices || now.generation != before.generation || !s.record ||
        state >= s.record->states.size())
        return false;
    const auto drawn = gpu.draw_state(now.draw_calls - 1);
    return drawn && *drawn == s.record->states[state];
}

void draw_tail(shell::Gpu& gpu, const Step& step) {
    Store& s = STORE.slot();
    if (!s.record || step.chunk >= s.record->chunks.size() || step.state >= s.record->states.size() ||
        step.end_index <= step.first_index)
        return;
    const Record& r = *s.record;
    const uint32_t count = step.end_index - step.first_index;
    const shell::TextureId texture = r.states[step.state].texture;
    if (count < JOIN.slot() && step.chunk < r.kept.size() && step.end_index <= r.kept[step.chunk].indices.size() &&
        gpu.cpu_model() == shell::Mat4::identity()) {
        const Chunk& c = r.kept[step.chunk];
        const std::span<const uint16_t> run(c.indices.data() + step.first_index, count);
        uint16_t lo = UINT16_MAX, hi = 0;
        for (const uint16_t i : run) lo = std::min(lo, i), hi = std::max(hi, i);
        if (hi < c.vertices.size()) {
            s.joined.resize(count);
            for (size_t k = 0; k < count; ++k) s.joined[k] = uint16_t(run[k] - lo);
            gpu.draw_mesh(std::span(c.vertices).subspan(lo, size_t(hi - lo) + 1), s.joined, texture);
            return;
        }
    }
    gpu.draw_static(r.chunks[step.chunk], texture, step.first_index, count);
}

}  // namespace ui::static_draw
