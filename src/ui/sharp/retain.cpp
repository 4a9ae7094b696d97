// Stand-in for ui::sharp::retain: the state fields and the segment marks are real; draw_segment and emit are placeholders (nothing is recorded to draw yet).
#include "ui/sharp/retain.hpp"

#include <cstring>

namespace ui::sharp::retain {

void draw_segment(size_t) {}
void emit(uint32_t) {}

void segment_mark(const char* name, const Clip& clip) {
    segment_mark_in(STATE.slot(), name, clip, draw_segment, emit);
}

void segment_mark_in(State& s, const char* name, const Clip& clip, const std::function<void(size_t)>& draw_segment,
                     const std::function<void(uint32_t)>& emit) {
    switch (s.mode) {
        case State::Off: return;
        case State::Recording:
            s.segments.push_back({name, s.segment_begin, s.count, s.segment_clip});
            s.segment_begin = s.count;
            s.segment_clip = clip;
            return;
        case State::Replaying: break;
    }
    if (s.diverged) return;
    if (!s.previous) {
        s.diverged = true;
        return;
    }
    const auto& rec = *s.previous;
    if (s.next < rec.size()) {
        const Segment& seg = rec[s.next];
        const bool next_clip_same = s.next + 1 == rec.size() || rec[s.next + 1].clip == clip;
        if (std::strcmp(seg.name, name) == 0 && seg.end == s.matched && next_clip_same) {
            draw_segment(s.next);
            s.waiting.clear();
            ++s.next;
            return;
        }
    }
    s.diverged = true;
    for (const uint32_t item : s.waiting) emit(item);
    s.waiting.clear();
}

}  // namespace ui::sharp::retain
