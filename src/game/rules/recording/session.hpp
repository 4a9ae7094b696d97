// A recording session: one game's play written into one replay file while
// it is played, with keyframe, entries, battle starts and checkpoints.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/header.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::recording::session {

inline constexpr uint64_t CHECKPOINT_DAYS = 10;
inline constexpr std::chrono::seconds CHECKPOINT_TIME{30};

struct Inner {
    std::unique_ptr<file::Writer> writer;
    std::string name;
    std::vector<stream::Entry> pending;
    std::chrono::steady_clock::time_point snap_time;
    uint64_t snap_day = 0;
    uint64_t day = 0;

    void flush();
};

struct Shared {
    std::mutex mu;
    Inner inner;
};

std::filesystem::path replays_dir(const std::filesystem::path& games_folder);
uint64_t day_index(const playthrough::Game& g);

class Session {
public:
    static base::Result<Session, std::string> start(const std::filesystem::path& folder, const playthrough::Game& g,
                                                    const header::ReplayHeader& header);
    static base::Result<Session, std::string> fresh(const std::filesystem::path& folder, const playthrough::Game& g,
                                                    const header::ReplayHeader& header);
    static base::Result<Session, std::string> resume(const std::filesystem::path& folder, const file::ReplayRef& ref,
                                                     const playthrough::Game& g, const header::ReplayHeader& header);
    static base::Result<Session, std::string> begin(std::unique_ptr<file::Writer> writer, std::string name,
                                                    const playthrough::Game& g);

    void pump(const playthrough::Game& g);
    file::ReplayRef save_point();
    void close(playthrough::Game* g);

    const std::shared_ptr<Shared>& shared() const { return shared_; }

private:
    std::shared_ptr<Shared> shared_;
};

// The hook's listener: appends every entry to the session's pending list.
class SessionRecorder : public hook::Recorder {
public:
    explicit SessionRecorder(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}
    void record(stream::Entry entry) override;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace rules::recording::session
