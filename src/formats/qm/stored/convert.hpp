// Conversion of the program's own game folder: every picture (.ugs, .lit) is
// replaced by its converted copy (name + ".lz4", an LZ4 frame of the same
// bytes) in an order that leaves the picture readable whenever the work is
// cut off. A process-wide registry tells other threads that a folder is
// being converted, lets them wait for it and draws its progress.
//
// Only a folder the program wrote is ever converted or written over: the
// unpack folder, and (off the phone, where that folder is also where players
// keep their own copies) only while it carries the owned marker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace qm::stored {

inline constexpr std::string_view OWNED_MARKER = ".morvek-owned";
inline constexpr std::string_view OWNED_TEXT =
    "Morvek's game folder: written by Morvek when it unpacks or downloads the game.\n";
static_assert(OWNED_TEXT.size() == 79);

// Whether the program's writes need the owned marker in the folder (true
// everywhere but on the phone, whose unpack folder is the program's alone).
extern const bool MARKER_REQUIRED;

// Writes the owned marker (any file or link of that name is replaced).
base::Status<QmError::Io> mark_owned(const std::filesystem::path& folder);
// The marker stands in the folder as a regular file.
bool has_owned_marker(const std::filesystem::path& folder);
// Whether the program may write a game into the folder: it does not exist,
// is empty, or carries the marker (always, where no marker is required).
bool may_write_game(const std::filesystem::path& folder);
// The unpack folder, and one the program may write.
bool is_owned(const std::filesystem::path& folder);

// Converts one picture; gives the converted copy's path.
base::Result<std::filesystem::path, QmError::Io> compress_file(const std::filesystem::path& path);

struct ConvertReport {
    uint64_t compressed = 0;
    uint64_t replaced = 0;
    uint64_t leftover = 0;
    uint64_t plain_bytes = 0;
    uint64_t stored_bytes = 0;
    bool operator==(const ConvertReport&) const = default;
};
using ConvertOutcome = base::Result<ConvertReport, QmError::Io>;

ConvertOutcome convert_tree(const std::filesystem::path& root);

// Converts the folder on this thread when it is owned, after any conversion
// of it still running has ended; logs the outcome.
void compress_owned(const std::filesystem::path& folder);
// The same on a "compress-owned" thread; skipped when a conversion of the
// folder is already running (it covers the same pictures).
void compress_owned_in_background(const std::filesystem::path& folder);
void log_conversion(const std::filesystem::path& folder, const ConvertOutcome& outcome);

bool is_converting(const std::filesystem::path& folder);
// Blocks while a conversion of the folder runs; true when it had to wait.
bool wait_converted(const std::filesystem::path& folder);
// (done, total) pictures of the running conversion of the folder.
std::optional<std::pair<uint64_t, uint64_t>> conversion_progress(const std::filesystem::path& folder);

// The canonical absolute path, or the path as passed when it does not resolve.
std::string folder_key(const std::filesystem::path& folder);

struct ConvertingMap {
    std::mutex mutex;
    std::map<std::string, uint64_t> running;  // folder key -> conversions now running
    uint64_t waiting = 0;                     // threads now waiting for a conversion to end
};
extern ConvertingMap CONVERTING;
// Notified, with CONVERTING's mutex, at every end of a conversion.
extern std::condition_variable CONVERTED;

struct ProgressMap {
    std::mutex mutex;
    std::map<std::string, std::pair<uint64_t, uint64_t>> entries;  // folder key -> (done, total)
};
extern ProgressMap PROGRESS;

// One registered conversion of a folder, from its start to the guard's end.
class Converting {
public:
    // Registers the folder's only conversion: waits for any other one to end
    // (`wait`), or gives none while one runs.
    static std::optional<Converting> enter_alone(const std::filesystem::path& folder, bool wait);

    Converting(Converting&& o) noexcept : key_(std::move(o.key_)), active_(std::exchange(o.active_, false)) {}
    Converting& operator=(Converting&&) = delete;
    Converting(const Converting&) = delete;
    ~Converting();

private:
    explicit Converting(std::string key) : key_(std::move(key)), active_(true) {}
    std::string key_;
    bool active_ = false;
};

// The PROGRESS entry of one folder, removed when the guard ends.
class Progress {
public:
    explicit Progress(std::string key) : key_(std::move(key)) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

private:
    std::string key_;
};

// The archive unpacking job: unpacks the game archives into the owned folder,
// marks it owned and converts its pictures on the calling thread. An existing
// folder the program may not write is refused untouched.
qm::unpack::Done unpack_owned(const std::vector<qm::unpack::Found>& founds, const std::filesystem::path& dest,
                              const qm::unpack::Progress& progress);
// The same around any unpacking step into `dest`.
qm::unpack::Done unpack_owned_with(const std::filesystem::path& dest, const std::function<qm::unpack::Done()>& step);

}  // namespace qm::stored
