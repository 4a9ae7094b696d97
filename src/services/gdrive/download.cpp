#include "services/gdrive/download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/file_error.hpp"

namespace gdrive {

namespace {

constexpr std::uint64_t READ_WHOLE_LIMIT = 1048576;

void remove_quietly(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

// Whether the file's first byte that is not ASCII white space is "<"; reads
// only up to that byte.
base::Result<bool, std::string> looks_like_page(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return base::err(platform::sys_error(p).text);
    platform::Fd file(fd);
    char buf[4096];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return base::err(platform::sys_error(p).text);
        }
        if (n == 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            char c = buf[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
            return c == '<';
        }
    }
}

std::string shown(std::string_view address) { return diag::redact(address); }

// What became of one candidate.
enum class Step { Next, Cancel, Good };

struct Candidate {
    Net& net;
    const Archive& archive;
    Progress& progress;
    const std::filesystem::path& part;
    std::string_view address;
    bool more;
    std::string error;

    bool cancelled() const { return progress.cancelled(); }

    base::Result<std::uint16_t, std::string> request(std::uint64_t offset) {
        return net.get(
            address, part, offset, more, STALL_THRESHOLD, [this](std::uint64_t n) { progress.set_bytes(n); },
            [this] { return cancelled(); }, archive.size);
    }

    Step fail(std::string text) {
        error = std::move(text);
        return Step::Next;
    }

    Step run() {
        std::uint64_t offset = 0;
        std::error_code ec;
        if (net.resumes()) {
            auto size = std::filesystem::file_size(part, ec);
            if (!ec && size > 0) offset = size;
        }
        if (offset == 0) remove_quietly(part);
        // A candidate is asked at most twice: a resumed request that failed
        // is asked once more from the start.
        while (true) {
            if (cancelled()) return Step::Cancel;
            bool fresh = offset == 0;
            auto r = request(offset);
            if (r) {
                std::uint16_t status = *r;
                if (status == 200 || status == 206) {
                    auto checked = check(fresh);
                    if (checked != Step::Next || !error.empty() || fresh) return checked;
                    offset = 0;
                    continue;
                }
                remove_quietly(part);
                if (status == 416 && !fresh) {
                    if (cancelled()) return Step::Cancel;
                    offset = 0;
                    continue;
                }
                if (status == 403 || status == 429)
                    return fail("the server refused the file (HTTP " + std::to_string(status) + ")");
                return fail("the server answered HTTP " + std::to_string(status));
            }
            if (cancelled()) return Step::Cancel;
            if (fresh || r.error() == "stalled") return fail(std::move(r).error());
            remove_quietly(part);
            offset = 0;
        }
    }

    // After a 200 or 206: Good, Cancel, or Next with the error set; Next
    // with no error asks again from the start.
    Step check(bool fresh) {
        std::error_code ec;
        auto size = std::filesystem::file_size(part, ec);
        if (ec || size <= READ_WHOLE_LIMIT) {
            auto page = looks_like_page(part);
            if (!page) return fail(std::move(page).error());
            if (*page) {
                remove_quietly(part);
                return fail("the server did not give the file");
            }
        }
        auto bad = verify(archive, part);
        if (!bad) return Step::Good;
        remove_quietly(part);
        diag::log("game download: " + shown(address) + ": " + *bad);
        if (fresh) return fail("the archive on the server changed");
        if (cancelled()) return Step::Cancel;
        return Step::Next;
    }
};

}  // namespace

Outcome download_game(Net& net, const Archive& archive, const std::filesystem::path& destination, Progress& progress) {
    progress.set_bytes(0);
    std::error_code ec;
    auto status = std::filesystem::symlink_status(destination, ec);
    if (std::filesystem::is_symlink(status))
        return Failed{"the game's place " + destination.string() + " is a link, not a file"};
    if (std::filesystem::is_directory(status))
        return Failed{"the game's place " + destination.string() + " is a folder, not a file"};
    if (std::filesystem::is_regular_file(status) && !verify(archive, destination)) {
        progress.set_bytes(archive.size);
        return Done{};
    }
    remove_quietly(destination);
    std::filesystem::path part = destination;
    part += ".part";
    if (std::filesystem::is_directory(std::filesystem::symlink_status(part, ec)))
        return Failed{"the game's working file " + part.string() + " is a folder, not a file"};

    std::vector<std::string> candidates;
    for (const std::string& a : archive.addresses)
        for (std::string& c : mirror::expand(a, true))
            if (std::find(candidates.begin(), candidates.end(), c) == candidates.end())
                candidates.push_back(std::move(c));
    std::vector<std::string_view> ordered = mirror::order(candidates);

    std::string error = "no address";
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        Candidate c{net, archive, progress, part, ordered[i], i + 1 < ordered.size(), {}};
        Step step = c.run();
        if (step == Step::Cancel) return Cancelled{};
        if (step == Step::Good) {
            diag::log("game download: from " + shown(c.address));
            std::filesystem::rename(part, destination, ec);
            if (ec) return Failed{platform::path_error(destination, ec).text};
            progress.set_bytes(archive.size);
            return Done{};
        }
        mirror::note_failure(c.address, c.error, std::nullopt);
        error = c.error;
    }
    return Unavailable{error};
}

}  // namespace gdrive
