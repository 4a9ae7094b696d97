// The process-wide store of decoded pictures: decoded ahead of need by two
// "art ahead" workers (disk cache first), shared by every reader so a path is
// decoded once, written to the disk cache by one "art cache" writer, dropped
// from memory once cached and unheld, and uploaded as textures within a time
// budget per frame through an uploader the window shell implements.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace budget {
class Allowance;
}

namespace qm::gfx::preload {

using Pictures = std::shared_ptr<const std::vector<gfx::Image>>;

enum class State { Queued, Loading };

struct CacheSlot {
    std::filesystem::path folder;
    uint64_t key = 0;
};

// Where a loaded list came from; a decoded one carries the cache slot to
// write it under, when the cache is on.
struct Source {
    enum class Kind { Cache, Decoded } kind = Kind::Decoded;
    std::optional<CacheSlot> slot;
};

struct Loaded {
    std::vector<gfx::Image> pictures;
    Source source;
};

inline constexpr uint64_t CAP_BYTES = 268435456;  // 256 MiB of decoded pixels
inline constexpr int WORKERS = 2;

struct Store {
    std::deque<std::string> queue;
    std::optional<std::chrono::steady_clock::time_point> started;
    std::map<std::string, Pictures> ready;
    std::map<std::string, State> states;
    std::map<std::string, uint64_t> holds;
    std::set<std::string> cached;
    std::set<std::string> dropped;
    int workers = 0;
    uint64_t generation = 0;
    uint64_t ready_bytes = 0;
    uint64_t finished_in_cap = 0;
    bool logged = false;
    uint64_t cap = CAP_BYTES;  // lowered only by tests
};

// The store and its one mutex; CHANGED is notified after every finish and
// every preload. They live until the process ends (never destroyed, since
// the workers wait on them to the last).
extern std::mutex& STORE_MUTEX;
extern Store& STORE;
extern std::condition_variable& CHANGED;

void preload(std::vector<std::string> paths);
void hold(const std::vector<std::string>& paths);
void release(const std::string& path);
bool is_ready(const std::string& path);
QmResult<Pictures> decode_shared(const std::string& path);
void forget_ready();
void mark_cached(const std::string& path, uint64_t generation);

// Internal steps, open for tests.
bool kept(const Store& store, const std::string& path);
void drop_ready(Store& store, const std::string& path);
QmResult<Loaded> load(const std::string& path);
QmResult<Pictures> finish(const std::string& path, QmResult<Loaded> loaded, uint64_t generation, bool cap_applies);

// In place of the disk cache and the decoder when set (the tests' loaders,
// support/formats/qm/gfx/preload.hpp); under LOADER_MUTEX.
using Loader = std::function<QmResult<Loaded>(const std::string&)>;
extern std::mutex& LOADER_MUTEX;
extern Loader& LOADER;
// The cache writes queued or in hand, under WRITER_MUTEX; WRITER_CHANGED is
// told of every change.
extern std::mutex& WRITER_MUTEX;
extern std::condition_variable& WRITER_CHANGED;
extern size_t WRITER_PENDING;

// One texture to make, per frame, once its pictures are ready.
enum class ArtKind { Terrain, Portrait, Item, Window };
struct Pending {
    std::string path;
    ArtKind kind = ArtKind::Terrain;
    uint32_t id = 0;   // terrain index, unit id or item id
    std::string name;  // the window art's name under "Graphics/"
};

// Makes and keeps the texture of one item (the interface's art access).
// Readiness and the release after the upload are the preload's own unless
// the uploader's pictures come from elsewhere.
class Uploader {
public:
    virtual ~Uploader() = default;
    virtual void upload(const Pending& item) = 0;
    virtual bool ready(const Pending& item);
    virtual void uploaded(const Pending& item);
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};
const Clock& steady_clock();

// The uploads ahead of need a frame makes under the fixed clock: none, since
// which pictures the workers have ready depends on the machine, and a picture
// is made when first drawn all the same.
inline constexpr uint64_t COUNTED_UPLOADS = 0;

// Uploads ready items from the front of `pending` while the allowance lasts,
// one step an item; items not ready stay queued without blocking the others.
// The clock times each upload for the slow-upload log.
size_t upload_within_budget(std::deque<Pending>& pending, budget::Allowance& allowance, Uploader& uploader,
                            const Clock& clock = steady_clock());

}  // namespace qm::gfx::preload
