// Replay files: "MVRP", version 1, then records of a kind byte, a u32
// length and a payload. Segments open with a keyframe and hold the entries,
// battle starts and checkpoints that follow it. One "replay-writer" thread
// per open file does all compressing and writing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/diag/thread.hpp"
#include "game/rules/recording/battle_start.hpp"
#include "game/rules/recording/header.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "game/rules/recording/stream.hpp"

namespace record {
class Reader;
}

namespace rules::recording::file {

// FNV-1a 64 of the up to 64 bytes before pos.
base::Result<uint64_t, std::string> tag_in(int fd, uint64_t pos);

struct Keyframe {
    std::string body;  // still compressed
    stream::Stamp stamp;
    uint64_t day = 0;
    uint64_t hash = 0;
    size_t at = 0;  // entries up to and including the checkpoint's mark
};

struct Segment {
    std::string body;
    stream::Stamp stamp;
    uint64_t day = 0;
    uint64_t hash = 0;
    std::vector<stream::Entry> entries;
    std::vector<std::pair<size_t, battle_start::BattleStart>> battles;
    std::vector<Keyframe> checkpoints;
};

struct ReplayFile {
    header::ReplayHeader header;
    std::vector<Segment> segments;
    uint64_t end = 0;  // just past the last record taken in
    // Why the read ended at `end` on a record that did not decode; empty when
    // it ran to the file's end or to a cut or unknown record.
    std::string stop;
};

inline constexpr uint8_t HEADER = 1, CHECKPOINT = 2, KEYFRAME = 3, ENTRIES = 4, BATTLE = 5;
inline constexpr size_t HEAD = 28;

base::Result<ReplayFile, std::string> read(const std::filesystem::path& path);
base::Result<ReplayFile, std::string> parse(std::string_view bytes);

struct RecordJob {
    uint8_t kind = 0;
    std::string bytes;
};
struct BlockJob {
    uint8_t kind = 0;
    std::string body;  // uncompressed snapshot JSON
    stream::Stamp stamp;
    uint64_t day = 0;
    uint64_t hash = 0;
};
struct PositionJob {};
using Job = std::variant<RecordJob, BlockJob, PositionJob>;

// An unbounded first-in, first-out channel between two threads.
template <class T>
class Channel {
public:
    bool send(T v) {
        std::lock_guard lock(mu_);
        if (closed_) return false;
        items_.push_back(std::move(v));
        cv_.notify_one();
        return true;
    }
    // Nothing once the channel is closed and empty.
    std::optional<T> receive() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty()) return std::nullopt;
        T v = std::move(items_.front());
        items_.pop_front();
        return v;
    }
    void close() {
        std::lock_guard lock(mu_);
        closed_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<T> items_;
    bool closed_ = false;
};

struct ResumeAt {
    uint64_t pos = 0;
    std::optional<uint64_t> tag;
};

class Writer {
public:
    static base::Result<std::unique_ptr<Writer>, std::string> open(const std::filesystem::path& path,
                                                                   const header::ReplayHeader& header,
                                                                   std::optional<ResumeAt> resume);
    // A fresh file with the first free number from `millis` on (a name never
    // opens over an older file).
    static base::Result<std::unique_ptr<Writer>, std::string> fresh(const std::filesystem::path& folder,
                                                                    uint64_t millis,
                                                                    const header::ReplayHeader& header);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void send(Job job);
    // The end of everything sent so far, once it is in the file; 0 when
    // the thread no longer answers.
    uint64_t position();
    void battle(const battle_start::BattleStart& b);
    const std::filesystem::path& path() const { return path_; }

private:
    Writer() = default;
    std::shared_ptr<Channel<Job>> jobs_;
    std::shared_ptr<Channel<uint64_t>> positions_;
    std::filesystem::path path_;
    diag::Thread thread_;
};

// The replay part of a telemetry battle record.
base::Result<std::string, std::string> cut_bytes(const header::ReplayHeader& header,
                                                 const battle_start::BattleStart& battle,
                                                 const std::vector<stream::Entry>& entries);

}  // namespace rules::recording::file
