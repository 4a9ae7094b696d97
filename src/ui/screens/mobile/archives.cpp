#include "ui/screens/mobile/archives.hpp"

#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <algorithm>
#include <optional>
#include <set>
#include <vector>
#include <climits>
#include <string_view>

#include "core/platform/change_watch.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/stored/convert.hpp"
#include "ui/screens/mobile/recheck.hpp"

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
                // Into Morvek's own folder only, marked as its own, so later
                // starts convert the copy as they convert any owned one.
                qm::unpack::Done r = qm::stored::unpack_owned(archives, dest, [&](uint64_t d, uint64_t t) {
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

// What the last search found, and the watch over what it searched: the
// roots and their folders. While nothing moves there the answer stands, and
// after a change only the folder it touched is looked at again, so the
// title's poll costs one read rather than a lookup in every folder of the
// documents. The watch lives as long as the roots (ending one with many
// folders is slow).
struct Listed {
    std::vector<std::filesystem::path> roots;
    std::optional<platform::ChangeWatch> watch;
    // The roots and root folders that are installs.
    std::set<std::filesystem::path> installs;
};
inline constinit local::Local<Listed> LISTED{[] { return Listed(); }};

// Whether a root or a folder directly in one is an install, watching it
// first so a change after this look shows at the next.
void look_at(Listed& l, const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec) && l.watch->watch(folder) && qm::install::is_install(folder))
        l.installs.insert(folder);
    else l.installs.erase(folder);
}

// Each folder is watched before it is read, so a change during the search
// shows at the next look.
void search_installs(Listed& l) {
    l.installs.clear();
    l.watch.emplace();
    for (const std::filesystem::path& root : l.roots) {
        std::error_code ec;
        // A root that is not there yet: the nearest folder above it that is
        // tells when it comes.
        if (!std::filesystem::is_directory(root, ec)) {
            for (std::filesystem::path up = root.parent_path(); !l.watch->watch(up) && up.has_relative_path();)
                up = up.parent_path();
            continue;
        }
        l.watch->watch(root);
        DIR* dir = ::opendir(root.c_str());
        if (!dir) continue;
        const int fd = ::dirfd(dir);
        if (units_beside(fd, {}) && qm::install::is_install(root)) l.installs.insert(root);
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            if (e->d_type == DT_UNKNOWN && !std::filesystem::is_directory(root / name, ec)) continue;
            l.watch->watch(root / name);
            if (units_beside(fd, name) && qm::install::is_install(root / name)) l.installs.insert(root / name);
        }
        ::closedir(dir);
    }
}

bool is_root(const Listed& l, const std::filesystem::path& p) {
    return std::find(l.roots.begin(), l.roots.end(), p) != l.roots.end();
}

// Whether the path is a root or a folder above one.
bool on_the_way_to_a_root(const Listed& l, const std::filesystem::path& p) {
    return std::any_of(l.roots.begin(), l.roots.end(), [&](const std::filesystem::path& r) {
        return std::mismatch(p.begin(), p.end(), r.begin(), r.end()).first == p.end();
    });
}

// Looks again where the changes were: a folder in a root and the root itself
// when an entry of the root changed, the folder when one of its entries did.
// A root (or a folder above it) that came, went or moved has the roots
// searched whole, as has a watch that lost track on the way.
bool look_again(Listed& l, const std::vector<std::filesystem::path>& changes) {
    for (const std::filesystem::path& q : changes) {
        if (on_the_way_to_a_root(l, q) || l.watch->blind()) return false;
        const std::filesystem::path up = q.parent_path();
        if (is_root(l, up)) {
            look_at(l, up);
            look_at(l, q);
        } else if (is_root(l, up.parent_path())) {
            look_at(l, up);
        }
    }
    return !l.watch->blind();
}

}  // namespace

bool install_listed() {
    Listed& l = LISTED.slot();
    std::vector<std::filesystem::path> roots = platform::install_roots();
    bool fresh = !l.watch || l.roots != roots;
    if (fresh) l.roots = std::move(roots);
    else if (const auto changes = l.watch->changes(); !changes || !look_again(l, *changes)) fresh = true;
    if (fresh) search_installs(l);
    return !l.installs.empty();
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
    const bool progress = pct && std::from_chars(pct->data(), pct->data() + pct->size(), percent).ec == std::errc() &&
                          percent <= 100;
    snapshot_archives(*names, progress, percent);
}

}  // namespace ui::mobile
