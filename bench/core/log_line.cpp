// One run-log line against a bare write(2) of a preformatted line to the
// same kind of file, from one thread and from four.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/diag/init.hpp"
#include "core/diag/log.hpp"

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path DIR = [] {
        std::string pattern = (fs::temp_directory_path() / "morvek-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return DIR;
}

void open_log() {
    static const bool OPENED = [] {
        ::setenv("MORVEK_LOG", (scratch() / "morvek.log").c_str(), 1);
        // Opened without pointing the standard output into it; the copy
        // that goes to the standard error is dropped.
        diag::open_log_append();
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, 2);
        return true;
    }();
    (void)OPENED;
}

void BM_raw_write(benchmark::State& state) {
    static int fd = ::open((scratch() / "raw.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    const std::string line = "[   2.500] bench: one frame's worth of a log line\n";
    for (auto _ : state) benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
}
BENCHMARK(BM_raw_write);
BENCHMARK(BM_raw_write)->Threads(4);

void BM_log_line(benchmark::State& state) {
    open_log();
    for (auto _ : state) diag::log("bench: one frame's worth of a log line");
}
BENCHMARK(BM_log_line);
BENCHMARK(BM_log_line)->Threads(4);

void BM_format_only(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(diag::format_log_lines(2.5, "bench: one frame's worth of a log line"));
}
BENCHMARK(BM_format_only);

}  // namespace
