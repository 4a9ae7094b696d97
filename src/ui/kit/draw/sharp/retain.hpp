// Sprite retention: the world map's sprite pass is recorded once into static
// geometry of the shell and, while every sprite of later frames turns out the
// same, drawn again from it with a few draws instead of through the quad
// batcher. Markers close segments where the pass draws something that is not
// a retainable piece ("white", "plain", "blend", "clip", "end", and "live"
// where anything else reached the batcher, such as text); a replay
// draws a recorded segment whole when its marker comes as recorded. Any
// mismatch draws what was matched at once and the rest of the frame plainly,
// and the next frame records again. Off unless MORVEK_SPRITE_RETAIN is "1".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sharp::retain {

// The scissor in force, in physical pixels from the top left.
using Clip = std::optional<shell::IRect>;

namespace enabled {
// MORVEK_SPRITE_RETAIN trimmed is exactly "1" (read once; tests and the
// benchmark set the slot).
bool from_env();
inline constinit local::Local<bool> ON{[] { return from_env(); }};
// MORVEK_RETAIN_NOCMP is set: pieces are compared by texture, texel size
// and counts only.
bool nocmp_from_env();
inline constinit local::Local<bool> NOCMP{[] { return nocmp_from_env(); }};
}  // namespace enabled

// What a recording is valid for: the projection, bit for bit, and the
// sprite fog's upload count.
struct Key {
    std::array<float, 16> projection{};
    uint64_t fog_uploads = 0;
    bool operator==(const Key& o) const;
};

// One textured mesh of the pass. Its model is the GPU model it was drawn
// under; cpu the CPU model that moved its vertices (a change of either is a
// mismatch).
struct Piece {
    shell::TextureId texture = 0;
    shell::Vec2 texel;
    uint32_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
    shell::Mat4 model, cpu;
    // What drew it, when the drawer said (0: unknown); see `known`.
    uint64_t source = 0;
};

// A run of pieces of one texture and model drawn by one draw.
struct Draw {
    shell::TextureId texture = 0;
    shell::Vec2 texel;
    shell::Mat4 model;
    uint32_t first_index = 0, index_count = 0;
};

struct Seg {
    std::string name;  // the marker that closed it
    uint32_t first = 0, end = 0;
    Clip clip;  // in force when it began
    std::vector<Draw> draws;
};

// Everything a drawer's pieces follow from besides their source: while a
// replay's inputs equal the recording's, a piece of the same source at the
// cursor is that piece again, unbuilt. `keep` holds what the words name by
// address alive, so no other thing takes the address meanwhile.
struct Inputs {
    std::vector<uint64_t> words;
    std::shared_ptr<const void> keep;
    bool set = false;
};
inline constexpr size_t INPUT_SETS = 2;

struct Recording {
    Key key;
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;  // each piece's from its own first vertex
    std::vector<Piece> pieces;
    std::vector<Seg> segments;
    uint32_t open_first = 0;
    Clip open_clip;
    std::array<Inputs, INPUT_SETS> inputs;
};

struct Retained {
    Key key;
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Piece> pieces;
    std::vector<Seg> segments;
    std::array<Inputs, INPUT_SETS> inputs;
    // The geometry (vertices moved by their CPU models, indices made
    // absolute) on the GPU it was made on.
    shell::StaticId geometry = 0;
    uint64_t gpu = 0;
};

struct State {
    enum class Phase : uint8_t { Idle, Recording, Replaying };
    Phase phase = Phase::Idle;
    std::optional<Retained> retained;
    Recording recording;
    // Replay cursors.
    size_t seg = 0;
    uint32_t cursor = 0;
    std::vector<uint32_t> matched;
    bool diverged = false;
    // The source of the pieces being drawn (0: unknown), and which input
    // sets of this replay equal the recording's.
    uint64_t source = 0;
    std::array<bool, INPUT_SETS> same_inputs{};
    // Anything drawn past the pieces (text, say) closes a segment with a
    // "live" marker first, unless a marker already stands since the last
    // piece; `own` is set while the pass draws its own pieces.
    bool live_open = true;
    bool own = false;
};

inline constinit local::Local<State> STATE{[] { return State(); }};
inline constinit local::Local<Clip> CLIP{[] { return Clip(); }};

// Whether a pass is being recorded or replayed on this thread.
bool active();

// Starts a retained pass from the idle phase: a replay when the retained
// recording has this key (and its first segment began at this clip), else
// a recording. False when a pass is already under way.
bool begin(State& state, shell::Gpu& gpu, const Key& key, const Clip& clip);
// A textured piece of the pass: true when the replay took it (the caller
// draws nothing now, else it draws the piece through own_draw).
bool offer(State& state, shell::Gpu& gpu, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
           shell::TextureId texture, shell::Vec2 texel);
// Draws a mesh of the pass's own without it counting as drawn past the pieces.
void own_draw(State& state, shell::Gpu& gpu, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
              shell::TextureId texture);
void marker(State& state, shell::Gpu& gpu, const char* name, const Clip& clip);
// A drawer's inputs for this pass: kept with a recording, compared in a replay.
void note_inputs(State& state, size_t set, std::span<const uint64_t> words, std::shared_ptr<const void> keep);
// In a replay whose input set is as recorded: when the piece at the cursor
// came from this source under the current models, it is taken without
// being built. False in every other case: the caller draws as usual.
bool known(State& state, shell::Gpu& gpu, size_t set, uint64_t source);
// Runs the pass, then closes it: stores a recording, or finishes or drops
// the replay. Its line goes to the standard error.
void end(State& state, shell::Gpu& gpu, const std::function<void()>& pass);

void push(Recording& recording, std::span<const shell::Vertex> vertices, std::span<const uint16_t> indices,
          shell::TextureId texture, shell::Vec2 texel, const shell::Mat4& model, const shell::Mat4& cpu);
bool same(const Piece& piece, const Retained& retained, std::span<const shell::Vertex> vertices,
          std::span<const uint16_t> indices, shell::TextureId texture, shell::Vec2 texel, const shell::Mat4& model,
          const shell::Mat4& cpu);
// One retained piece through the quad batcher.
void emit(shell::Gpu& gpu, const Retained& retained, uint32_t piece);
// A retained segment from the static geometry.
void draw_segment(shell::Gpu& gpu, const Retained& retained, size_t segment);
void drop_retained(shell::Gpu& gpu, std::optional<Retained>& retained);

// The marker hook of the sprite drawing and the toolkit (this thread's state
// and the active shell).
void segment_mark(const char* name, const Clip& clip);
// The clip changes: the shell's scissor and, when it differs, a "clip" marker.
void set_clip(shell::Gpu& gpu, const Clip& clip);

}  // namespace ui::sharp::retain
