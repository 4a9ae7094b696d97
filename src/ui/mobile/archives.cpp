#include "ui/mobile/archives.hpp"

#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <vector>
#include <climits>
#include <string_view>

#include "platform/change_watch.hpp"
#include "platform/env.hpp"
#include "platform/folders.hpp"
#include "qm/install/folder.hpp"
#include "ui/mobile/recheck.hpp"

namespace ui::mobile {

void look_for_archives(bool force, double now) {
    if (FAKED.slot()) return;
    if (!force && now < NEXT_SCAN.slot()) return;
    NEXT_SCAN.slot() = now + 5;
    ARCHIVES.slot() = qm::unpack::find_archives(platform::archive_dirs());
}

bool unpacking() { return std::holds_alternative<Job>(UNPACK.slot()); }

bool unpack_offered() { return !unpacking() && !ARCHIVES.slot().empty(); }

void start_unpack() {
    const std::vector<qm::unpack::Found> archives = ARCHIVES.slot();
    const auto dest = platform::unpack_dir();
    if (!dest) {
        UNPACK.slot() = Failed{qm::unpack::UnpackError::message("no folder to unpack into")};
        return;
    }
    Job job;
    job.outcome = std::make_shared<Job::Outcome>();
    try {
        job.worker = std::make_shared<diag::Thread>(
            diag::spawn("unpack", [archives, dest = *dest, done = job.done, total = job.total, out = job.outcome] {
                // Marked finished however the work ends, a panic included.
                struct Finish {
                    Job::Outcome& o;
                    ~Finish() {
                        std::lock_guard lock(o.mu);
                        o.finished = true;
                    }
                } finish{*out};
                qm::unpack::Done r = qm::unpack::unpack(archives, dest, [&](uint64_t d, uint64_t t) {
                    done->store(d);
                    total->store(t);
                });
                std::lock_guard lock(out->mu);
                out->done = std::move(r);
            }));
    } catch (const std::system_error& e) {
        UNPACK.slot() = Failed{qm::unpack::UnpackError::message(e.what())};
        return;
    }
    UNPACK.slot() = std::move(job);
}

void unpack_tick() {
    Job* job = std::get_if<Job>(&UNPACK.slot());
    if (!job || !job->worker || !job->outcome) return;
    std::optional<qm::unpack::Done> done;
    {
        std::lock_guard lock(job->outcome->mu);
        if (!job->outcome->finished) return;
        done = std::move(job->outcome->done);
    }
    job->worker->join();
    if (!done) UNPACK.slot() = Failed{qm::unpack::UnpackError::message("the unpacking stopped unexpectedly")};
    else if (!*done) UNPACK.slot() = Failed{std::move(*done).error()};
    else {
        UNPACK.slot() = Idle{};
        RECHECK.slot() = true;
    }
}

void ask_recheck() { RECHECK.slot() = true; }

bool take_recheck() { return std::exchange(RECHECK.slot(), false); }

namespace {

// One lookup of the unit table beside the open folder first: most folders
// are not installs, and a failed lookup relative to the folder costs little.
// The relative name is built in place: this runs for every folder of the
// player's documents each time the title looks for a copied install.
bool units_beside(int dir_fd, std::string_view folder) {
    constexpr std::string_view UNITS = qm::install::UNITS_FILE;
    char rel[NAME_MAX + 2 + UNITS.size()];
    size_t n = 0;
    if (!folder.empty()) {
        if (folder.size() > NAME_MAX) return false;
        folder.copy(rel, folder.size());
        n = folder.size();
        rel[n++] = '/';
    }
    UNITS.copy(rel + n, UNITS.size());
    rel[n + UNITS.size()] = '\0';
    return ::faccessat(dir_fd, rel, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

// What the last search found, and the watch over what it searched: while
// nothing moves in those folders the answer stands, and the title's poll
// costs one read rather than a lookup in every folder of the documents.
struct Listed {
    std::vector<std::filesystem::path> roots;
    std::optional<platform::ChangeWatch> watch;
    bool found = false;
};
inline constinit local::Local<Listed> LISTED{[] { return Listed(); }};

// Each folder is watched before it is read, so a change during the search
// shows at the next look.
bool search_installs(const std::vector<std::filesystem::path>& roots, platform::ChangeWatch& watch) {
    for (const std::filesystem::path& root : roots) {
        std::error_code ec;
        // A root that is not there yet: its parent tells when it comes.
        if (!std::filesystem::is_directory(root, ec)) {
            watch.watch(root.parent_path());
            continue;
        }
        watch.watch(root);
        DIR* dir = ::opendir(root.c_str());
        if (!dir) continue;
        const int fd = ::dirfd(dir);
        bool found = units_beside(fd, {}) && qm::install::is_install(root);
        while (!found) {
            const dirent* e = ::readdir(dir);
            if (!e) break;
            if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            if (e->d_type == DT_UNKNOWN && !std::filesystem::is_directory(root / name, ec)) continue;
            watch.watch(root / name);
            found = units_beside(fd, name) && qm::install::is_install(root / name);
        }
        ::closedir(dir);
        if (found) return true;
    }
    return false;
}

}  // namespace

bool install_listed() {
    Listed& l = LISTED.slot();
    std::vector<std::filesystem::path> roots = platform::install_roots();
    if (l.watch && l.roots == roots && !l.watch->changed()) return l.found;
    l.roots = std::move(roots);
    l.watch.emplace();
    l.found = search_installs(l.roots, *l.watch);
    return l.found;
}

void snapshot_archives(std::string_view names, bool progress, uint64_t percent) {
    FAKED.slot() = true;
    std::vector<qm::unpack::Found> staged;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        if (!name.empty()) staged.push_back({std::string(name), std::string(name), "", 0, qm::unpack::Holds::Game});
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    ARCHIVES.slot() = std::move(staged);
    if (progress) {
        Job job;
        job.done->store(percent);
        job.total->store(100);
        UNPACK.slot() = std::move(job);
    }
}

}  // namespace ui::mobile

namespace ui::mobile {

void stage_from_env() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    const auto names = platform::env_text("MORVEK_SCENE_ARCHIVES");
    if (!names) return;
    const auto pct = platform::env_text("MORVEK_SCENE_UNPACK");
    uint64_t percent = 0;
    const bool progress =
        pct && std::from_chars(pct->data(), pct->data() + pct->size(), percent).ec == std::errc() && percent <= 100;
    snapshot_archives(*names, progress, percent);
}

}  // namespace ui::mobile
