// The open log file and play file behind their locks (inside diag only).
#pragma once

#include <atomic>
#include <mutex>

namespace diag::detail {

struct LogFile {
    std::mutex lock;
    int fd = -1;
    bool stderr_in_log = false;
};
LogFile& log_file();

struct PlayFile {
    std::mutex lock;
    int fd = -1;
};
PlayFile& play_file();
extern std::atomic<bool> PLAY_ON;

// Writes all of the buffer, retrying short writes; errors are dropped.
void write_all(int fd, const char* data, std::size_t size);

}  // namespace diag::detail
