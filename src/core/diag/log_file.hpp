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
    // The standard error as the program found it, kept when it was pointed
    // at the log, so a fatal message still reaches whoever started us.
    std::atomic<int> original_stderr{-1};
    // The standard output and error go through a pipe into the log.
    std::atomic<bool> pumping{false};
    std::atomic<bool> pump_done{false};
    int pump_read = -1;  // the pipe's end, until its thread takes it
};

// Points the standard output and error back at the standard error the
// program began with (or nowhere), so a failing log is not fed by its own
// messages; called with the log's lock held.
void stop_pumping(LogFile& file);
LogFile& log_file();

extern std::atomic<bool> PLAY_ON;

// Writes all of the buffer, retrying short writes; false on an error.
bool write_all(int fd, const char* data, std::size_t size);

// Says on the standard error, once per run, that the log cannot be written,
// with the path and the reason.
void report_log_failure(const std::string& path, int error);

}  // namespace diag::detail
