// Static drawing of the map's objects: while a flat view's key stays the
// same, the objects' sprite geometry is recorded once into static geometry
// of the shell and later frames draw runs of consecutive objects from it in
// one draw each. A key must hold two frames before anything is recorded
// (wait, record, replay). A short run joins the open batch instead (its
// stored vertices copied in): a draw call of its own would split the
// batch around it, and a view with thousands of short runs would draw
// slower than it does afresh. The experiment switch MORVEK_STATIC_DRAW turns it
// on, unless the replay floor or sprite retaining is on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::static_draw {

// The words the world view keys its objects' drawing with.
using Key = std::vector<uint64_t>;

// One object's one draw call, as the batcher drew it.
struct Captured {
    shell::DrawState state;
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
};
struct Nothing {};
struct Unusable {};
using Capture = std::variant<Nothing, Captured, Unusable>;

// One map object's place in a recording.
struct Entry {
    enum Tag : uint8_t { Empty = 0, Stored = 1, NotStored = 2 };
    Tag tag = NotStored;
    uint32_t state = 0, chunk = 0, first_index = 0, index_count = 0;
};

// Stored geometry as it went to the GPU, kept for the runs that join the
// open batch.
struct Chunk {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
};

struct Record {
    Key key;
    std::vector<Entry> table;  // one per map object
    std::vector<shell::DrawState> states;
    std::vector<shell::StaticId> chunks;
    std::vector<Chunk> kept;  // one per chunk
    uint64_t gpu = 0;
};

struct Store {
    // Geometry no longer drawn, deleted once its frame has passed.
    std::vector<std::pair<uint64_t, shell::StaticId>> retired;
    std::optional<Key> last;
    std::optional<Record> record;
    std::vector<uint16_t> joined;  // a joining run's indices, from its first vertex
    // The record's key when its replay had no long run: drawn afresh while
    // it holds, without planning again (a figure that moves off a run
    // leaves it so, which only costs the saving).
    std::optional<Key> afresh;
    uint32_t afresh_join = 0;  // the JOIN it was decided under
};
inline constinit local::Local<Store> STORE{[] { return Store(); }};

// One draw-list entry in a replay: drawn as usual; a run's head, drawn as
// usual and checked against the stored state; inside a run (skipped); a
// run's tail (where the run's stored range is drawn).
struct Step {
    enum Tag : uint8_t { Live = 0, Head = 1, Inside = 2, Tail = 3 };
    Tag tag = Live;
    uint32_t run = 0;
    uint32_t state = 0;                                  // head and tail
    uint32_t chunk = 0, first_index = 0, end_index = 0;  // tail
    bool operator==(const Step&) const = default;
};

struct Off {};
struct Wait {};
struct Recording {
    Key key;
};
struct Replay {
    std::vector<Step> plan;
};
using Mode = std::variant<Off, Wait, Recording, Replay>;

// The experiment's switch (lab::static_draw); tests and the benchmark set
// the slot. It runs only while neither the replay floor nor sprite
// retaining is on.
bool from_env();
bool running();
inline constinit local::Local<bool> ON{[] { return from_env(); }};
// Runs of fewer indices than this join the open batch; longer ones are
// drawn from the stored geometry. Under about a fifth of a full batch a
// separate call costs more than copying the run.
inline constexpr uint32_t JOIN_BELOW = 1200;
inline constinit local::Local<uint32_t> JOIN{[] { return JOIN_BELOW; }};
// A replay whose runs all join is no cheaper than the pass drawn afresh,
// which gathers its quads: the frame is then drawn afresh (tests turn this
// off to replay every run joined).
inline constinit local::Local<bool> SHORT_AFRESH{[] { return true; }};

// The mode of this frame's object pass (Off too for a replay with no run
// long enough to be drawn from the stored geometry). `storable` holds, for each draw-list
// entry, the map object it draws when that object may be stored.
Mode begin(shell::Gpu& gpu, const std::optional<Key>& key, std::span<const std::optional<uint32_t>> storable,
           bool tilted);
// Whether this key's replay is known to have no long run: the frame is
// drawn afresh without building the table `begin` wants.
bool known_afresh(const std::optional<Key>& key);
// Runs of at least two stored objects whose ranges follow each other in one
// chunk and share a draw state.
std::vector<Step> plan(std::span<const Entry> table, std::span<const std::optional<uint32_t>> storable);
// The capture of one object around its drawing.
Capture capture(shell::Gpu& gpu, const std::function<void()>& draw);
// Builds and stores the recording of a pass (one capture per object index),
// replacing the old one; the line "static draw: recorded ..." goes to the
// run log.
void store(shell::Gpu& gpu, const Key& key, size_t objects, std::vector<std::pair<uint32_t, Capture>>& captures);
// The head's check after it was drawn: its draw call has the stored state.
bool head_holds(shell::Gpu& gpu, const shell::BatchPos& before, uint32_t state);
// A run's stored range: joined to the open batch when it is short (and no
// CPU-side model would move it twice), else drawn from the stored geometry.
void draw_tail(shell::Gpu& gpu, const Step& step);

}  // namespace ui::static_draw
