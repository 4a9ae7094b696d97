// The open log file and play file behind their locks (inside diag only).
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace diag::detail {

struct LogFile {
    std::mutex lock;
    int fd = -1;
    bool stderr_in_log = false;
    std::string path;  // as the message of a failed write names it
    // The standard output and error as the program found them, kept when
    // they were pointed at the log, so what the program prints for its user
    // (a plan, a fatal message) still reaches whoever started us.
    std::atomic<int> original_stdout{-1};
    std::atomic<int> original_stderr{-1};
};

// Points the standard output and error back at the ones the program began
// with (or nowhere), so a failing log is not fed by its own messages; called
// with the log's lock held.
void restore_streams(LogFile& file);
LogFile& log_file();

extern std::atomic<bool> PLAY_ON;

// Writes all of the buffer, retrying short writes; false on an error.
bool write_all(int fd, const char* data, std::size_t size);

// Says on the standard error, once per run, that the log cannot be written,
// with the path and the reason.
void report_log_failure(const std::string& path, int error);

}  // namespace diag::detail
