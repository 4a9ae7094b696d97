#include "services/update/download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "core/diag/thread.hpp"
#include "core/digest/sha256.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/file_error.hpp"
#include "core/platform/write_file.hpp"
#include "services/update/net/transport.hpp"

namespace update {

namespace {

std::filesystem::path part_of(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    p += ".part";
    return p;
}

void remove_quietly(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

}  // namespace

base::Status<std::string> download_one(std::string_view address, const std::filesystem::path& path,
                                       std::uint32_t time_limit, std::uint64_t expected_size) {
    if (auto e = net::address_error(address)) return base::err(*e);
    auto part = part_of(path);
    net::Stream s;
    s.address = address;
    s.path = part;
    s.time_limit = time_limit;
    s.size_limit = expected_size;
    auto r = net::current()->stream(s);
    if (!r) {
        remove_quietly(part);
        return base::err(std::move(r).error());
    }
    // On disk before it takes the name, so a crash leaves the old file or the whole new one.
    {
        int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        bool synced = fd >= 0 && ::fsync(fd) == 0;
        std::string why = synced ? std::string() : platform::sys_error(part).text;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            remove_quietly(part);
            return base::err(why);
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        remove_quietly(part);
        return base::err(platform::path_error(path, ec).text);
    }
    (void)platform::sync_folder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
    return base::Unit{};
}

base::Result<std::uint16_t, std::string> stream_watched(std::string_view address, const std::filesystem::path& path,
                                                        std::uint64_t offset, std::uint32_t time_limit, bool more,
                                                        std::uint64_t threshold, const Progress& progress,
                                                        const Cancel& cancel, std::optional<std::uint64_t> size_limit) {
    auto transport = net::current();
    if (offset != 0 && !transport->resumes())
        return base::err(std::string("the phone's downloader cannot continue a file"));
    if (cancel()) return base::err(std::string("cancelled"));

    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    std::optional<base::Result<std::uint16_t, std::string>> result;
    net::Stream s;
    s.address = address;
    s.path = path;
    s.offset = offset;
    s.time_limit = time_limit;
    s.more = more;
    s.threshold = threshold;
    s.size_limit = size_limit;
    s.cancel = &stop;
    bool finished;
    {
        diag::Thread worker = diag::spawn_uncounted("download", [&] {
            // Said even when the transfer ends by a panic.
            struct Mark {
                std::mutex& lock;
                std::condition_variable& cv;
                bool& done;
                ~Mark() {
                    std::lock_guard guard(lock);
                    done = true;
                    cv.notify_all();
                }
            } mark{lock, cv, done};
            auto r = transport->stream(s);
            std::lock_guard guard(lock);
            result.emplace(std::move(r));
        });
        while (true) {
            {
                std::unique_lock guard(lock);
                if (cv.wait_for(guard, WATCH_PERIOD, [&] { return done; })) break;
            }
            if (cancel()) stop = true;
            progress(update::file_size(path));
        }
        finished = worker.join();
    }
    progress(update::file_size(path));
    if (!finished || !result) return base::err(std::string("the download thread failed"));
    if (*result) return result->value();
    if (cancel()) return base::err(std::string("cancelled"));
    if (auto reply = mirror::http_reply(result->error())) return reply->first;
    return base::err(std::move(*result).error());
}

base::Result<std::string, std::string> sha256_file(const std::filesystem::path& path) {
    auto r = digest::sha256_file(path);
    if (!r) return base::err(platform::path_error(path, r.error()).text);
    return std::move(r).value();
}

std::uint64_t file_size(const std::filesystem::path& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

}  // namespace update
