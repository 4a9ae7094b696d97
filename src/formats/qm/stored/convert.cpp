#include "formats/qm/stored/convert.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cerrno>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/file_error.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/frame.hpp"
#include "formats/qm/stored/stored.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"

namespace qm::stored {

namespace fs = std::filesystem;
using platform::Fd;
using platform::create_fresh;
using platform::path_error;
using platform::read_all;
using platform::sys_error;
using platform::write_all;
using platform::write_new_file;

#if defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
const bool MARKER_REQUIRED = false;
#else
const bool MARKER_REQUIRED = true;
#endif

ConvertingMap CONVERTING;
std::condition_variable CONVERTED;
ProgressMap PROGRESS;

namespace {

bool ends_with_part(std::string_view name) {
    constexpr std::string_view tail = ".lz4.part";
    return name.size() >= tail.size() && ::text::ascii::iequals(name.substr(name.size() - tail.size()), tail);
}

// Deletes a file; one already gone counts as deleted.
base::Status<QmError::Io> unlink_file(const fs::path& p) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return base::err(sys_error(p));
    return base::Unit{};
}

struct Listed {
    fs::path path;
    std::string name;
    fs::file_type type;
};

// The folder's entries, each typed without following links.
base::Result<std::vector<Listed>, QmError::Io> list_folder(const fs::path& dir) {
    std::vector<Listed> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return base::err(path_error(dir, ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return base::err(path_error(dir, ec));
        const auto status = it->symlink_status(ec);
        if (ec) return base::err(path_error(it->path(), ec));
        out.push_back({it->path(), ::text::name_text(it->path()), status.type()});
    }
    if (ec) return base::err(path_error(dir, ec));
    return out;
}

// Visits the root and every folder below it (the last found is visited
// next), handing each folder's whole listing to the visitor.
template <class F>
base::Status<QmError::Io> walk(const fs::path& root, F&& visit) {
    std::vector<fs::path> stack{root};
    while (!stack.empty()) {
        fs::path dir = std::move(stack.back());
        stack.pop_back();
        auto entries = list_folder(dir);
        if (!entries) return base::err(entries.error());
        for (const auto& e : *entries)
            if (e.type == fs::file_type::directory) stack.push_back(e.path);
        if (auto v = visit(*entries); !v) return v;
    }
    return base::Unit{};
}

base::Status<QmError::Io> compress_steps(const fs::path& path, const std::string& name, const fs::path& work,
                                         const fs::path& target) {
    // Only a regular file is a picture: a link is not followed, and a pipe
    // or device must not block or feed the conversion.
    Fd in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) return base::err(sys_error(path));
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return base::err(sys_error(path));
    if (!S_ISREG(st.st_mode)) return base::err(QmError::Io::invalid_data(name + ": not a regular file"));
    auto bytes = read_all(in, path);
    if (!bytes) return base::err(bytes.error());
    in.close();

    auto out = create_fresh(work);
    if (!out) return base::err(out.error());
    if (auto w = write_all(out->get(), encode(*bytes), work); !w) return w;
    // The copy keeps the picture's times, so keys made from them (the
    // picture cache's) stay valid across the conversion.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out->get(), times) != 0) return base::err(sys_error(work));
    if (::fsync(out->get()) != 0) return base::err(sys_error(work));
    if (::lseek(out->get(), 0, SEEK_SET) != 0) return base::err(sys_error(work));
    auto back = read_all(*out, work);
    if (!back) return base::err(back.error());
    if (!out->close()) return base::err(sys_error(work));
    auto decoded = decode(*back);
    if (!decoded) return base::err(decoded.error());
    if (*decoded != *bytes)
        return base::err(QmError::Io::invalid_data(name + ": the converted copy does not decode to the original"));

    if (::rename(work.c_str(), target.c_str()) != 0) return base::err(sys_error(target));
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) (void)::fsync(folder.get());
    if (::unlink(path.c_str()) != 0) return base::err(sys_error(path));
    return base::Unit{};
}

}  // namespace

base::Status<QmError::Io> mark_owned(const fs::path& folder) {
    return write_new_file(folder / OWNED_MARKER, OWNED_TEXT, false);
}

bool has_owned_marker(const fs::path& folder) {
    std::error_code ec;
    return fs::symlink_status(folder / OWNED_MARKER, ec).type() == fs::file_type::regular;
}

bool may_write_game(const fs::path& folder) {
    if (!MARKER_REQUIRED) return true;
    std::error_code ec;
    const auto st = fs::status(folder, ec);
    if (st.type() == fs::file_type::not_found) return true;
    if (st.type() == fs::file_type::directory && fs::is_empty(folder, ec) && !ec) return true;
    return has_owned_marker(folder);
}

bool is_owned(const fs::path& folder) {
    auto unpack = platform::unpack_dir();
    if (!unpack || !same_dir(*unpack, folder)) return false;
    return !MARKER_REQUIRED || has_owned_marker(folder);
}

base::Result<fs::path, IoError> compress_file(const fs::path& path) {
    const std::string name = ::text::name_text(path);
    if (name.empty()) return base::err(IoError::invalid_data("no file name"));
    if (!is_compressible(name))
        return base::err(QmError::Io::invalid_data(name + ": only .ugs and .lit files are stored compressed"));
    fs::path target = path;
    target += ".lz4";
    fs::path work = path;
    work += ".lz4.part";
    auto done = compress_steps(path, name, work, target);
    if (!done) {
        (void)::unlink(work.c_str());
        return base::err(done.error());
    }
    return target;
}

namespace {

base::Status<QmError::Io> convert_folder(std::vector<Listed>& entries, const std::string& key, ConvertReport& report) {
    std::vector<std::pair<std::string, fs::path>> copies;  // (game name, path)
    std::vector<Listed> plain;
    for (auto& e : entries) {
        if (e.type != fs::file_type::regular) continue;
        if (ends_with_part(e.name)) {
            if (auto d = unlink_file(e.path); !d) return d;
            ++report.leftover;
        } else if (auto game = strip_lz4(e.name); game && is_compressible(*game)) {
            copies.emplace_back(std::move(*game), std::move(e.path));
        } else if (is_compressible(e.name)) {
            plain.push_back(std::move(e));
        }
    }
    for (const auto& pic : plain) {
        bool stale = false;
        for (auto it = copies.begin(); it != copies.end();) {
            if (!::text::ascii::iequals(it->first, pic.name)) {
                ++it;
                continue;
            }
            if (auto d = unlink_file(it->second); !d) return d;
            stale = true;
            // Gone now: a second picture of the same name in another letter
            // case must not delete it again.
            it = copies.erase(it);
        }
        if (stale) ++report.replaced;
        std::error_code ec;
        const uint64_t size = fs::file_size(pic.path, ec);
        if (ec) return base::err(path_error(pic.path, ec));
        report.plain_bytes += size;
        auto copy = compress_file(pic.path);
        if (!copy) return base::err(copy.error());
        {
            std::lock_guard lock(PROGRESS.mutex);
            auto it = PROGRESS.entries.find(key);
            if (it != PROGRESS.entries.end()) it->second.first = report.compressed + 1;
        }
        const uint64_t stored = fs::file_size(*copy, ec);
        if (ec) return base::err(path_error(*copy, ec));
        report.stored_bytes += stored;
        ++report.compressed;
    }
    return base::Unit{};
}

}  // namespace

ConvertOutcome convert_tree(const fs::path& root) {
    uint64_t total = 0, leftovers = 0;
    auto counted = walk(root, [&](std::vector<Listed>& entries) -> base::Status<QmError::Io> {
        for (const auto& e : entries) {
            if (e.type != fs::file_type::regular) continue;
            if (is_compressible(e.name)) ++total;
            else if (ends_with_part(e.name)) ++leftovers;
        }
        return base::Unit{};
    });
    if (!counted) return base::err(counted.error());
    // Nothing to compress and nothing left over: the second pass would change nothing.
    if (total == 0 && leftovers == 0) return ConvertReport{};

    const std::string key = folder_key(root);
    {
        std::lock_guard lock(PROGRESS.mutex);
        PROGRESS.entries[key] = {0, total};
    }
    Progress progress(key);

    ConvertReport report;
    auto converted = walk(root, [&](std::vector<Listed>& entries) { return convert_folder(entries, key, report); });
    if (!converted) return base::err(converted.error());
    return report;
}

void log_conversion(const fs::path& folder, const ConvertOutcome& outcome) {
    if (!outcome) {
        diag::log("stored: " + folder.string() + ": the pictures are not compressed: " + outcome.error().detail());
        return;
    }
    const ConvertReport& r = *outcome;
    if (r == ConvertReport{}) return;
    diag::log("stored: " + folder.string() + ": " + std::to_string(r.compressed) + " pictures compressed (" +
              std::to_string(r.plain_bytes) + " plain bytes to " + std::to_string(r.stored_bytes) + " stored), " +
              std::to_string(r.replaced) + " replaced, " + std::to_string(r.leftover) + " leftover parts removed");
}

void compress_owned(const fs::path& folder) {
    // Waiting keeps one writer per folder: a background conversion still
    // running ends before this one lists the folder.
    auto guard = Converting::enter_alone(folder, true);
    ConvertOutcome outcome = ConvertReport{};
    if (is_owned(folder)) outcome = convert_tree(folder);
    log_conversion(folder, outcome);
}

void compress_owned_in_background(const fs::path& folder) {
    if (!is_owned(folder)) return;
    std::optional<Converting> held = Converting::enter_alone(folder, false);
    if (!held) return;
    try {
        diag::spawn_uncounted("compress-owned", [held = std::move(held), folder]() mutable {
            log_conversion(folder, convert_tree(folder));
            held.reset();
        }).detach();
    } catch (const std::system_error& e) {
        // The job and its guard are gone with the thread that never started.
        diag::log(std::string("stored: the pictures are not compressed (no thread: ") + e.what() + ")");
    }
}

std::string folder_key(const fs::path& folder) {
    std::error_code ec;
    auto canon = fs::canonical(folder, ec);
    if (ec) return folder.string();
    return canon.string();
}

std::optional<Converting> Converting::enter_alone(const fs::path& folder, bool wait) {
    std::string key = folder_key(folder);
    std::unique_lock lock(CONVERTING.mutex);
    if (CONVERTING.running.count(key)) {
        if (!wait) return std::nullopt;
        ++CONVERTING.waiting;
        CONVERTED.wait(lock, [&] { return CONVERTING.running.count(key) == 0; });
        --CONVERTING.waiting;
    }
    CONVERTING.running[key] = 1;
    return Converting(std::move(key));
}

Converting::~Converting() {
    if (!active_) return;
    {
        std::lock_guard lock(CONVERTING.mutex);
        auto it = CONVERTING.running.find(key_);
        if (it != CONVERTING.running.end() && --it->second == 0) CONVERTING.running.erase(it);
    }
    CONVERTED.notify_all();
}

Progress::~Progress() {
    std::lock_guard lock(PROGRESS.mutex);
    PROGRESS.entries.erase(key_);
}

bool is_converting(const fs::path& folder) {
    std::lock_guard lock(CONVERTING.mutex);
    return CONVERTING.running.count(folder_key(folder)) > 0;
}

bool wait_converted(const fs::path& folder) {
    const std::string key = folder_key(folder);
    std::unique_lock lock(CONVERTING.mutex);
    if (!CONVERTING.running.count(key)) return false;
    ++CONVERTING.waiting;
    CONVERTED.wait(lock, [&] { return CONVERTING.running.count(key) == 0; });
    --CONVERTING.waiting;
    return true;
}

std::optional<std::pair<uint64_t, uint64_t>> conversion_progress(const fs::path& folder) {
    std::lock_guard lock(PROGRESS.mutex);
    auto it = PROGRESS.entries.find(folder_key(folder));
    if (it == PROGRESS.entries.end()) return std::nullopt;
    return it->second;
}

qm::unpack::Done unpack_owned(const std::vector<qm::unpack::Found>& founds, const fs::path& dest,
                              const qm::unpack::Progress& progress) {
    return unpack_owned_with(dest, [&] { return qm::unpack::unpack(founds, dest, progress); });
}

qm::unpack::Done unpack_owned_with(const fs::path& dest, const std::function<qm::unpack::Done()>& step) {
    if (!may_write_game(dest))
        return base::err(qm::unpack::UnpackError::message(dest.string() + " holds files Morvek did not write (no " +
                                                          std::string(OWNED_MARKER) +
                                                          "): the game is not unpacked over them"));
    // Marked before the first member lands, so an unpack cut off half-way
    // leaves a folder that the next attempt may still write.
    std::error_code ec;
    fs::create_directories(dest, ec);
    if (!ec) (void)mark_owned(dest);
    auto done = step();
    if (!done) return done;
    if (auto m = mark_owned(dest); !m) diag::log("unpack: the owned marker is not written: " + m.error().detail());
    compress_owned(dest);
    return done;
}

}  // namespace qm::stored
