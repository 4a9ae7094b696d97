#include "formats/qm/install/game_import.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/visit.hpp"
#include "core/diag/log.hpp"
#include "core/platform/file_error.hpp"
#include "core/platform/folders.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/stored.hpp"

namespace qm::install::game_import {

namespace fs = std::filesystem;
using qm::unpack::Found;

namespace {

using base::Visit;

Outcome fail(auto variant) { return base::err(Error{std::move(variant)}); }

// "/x/Quelmarch/" is the folder "/x/Quelmarch": its siblings stand beside it.
fs::path folder_path(const fs::path& p) {
    if (!p.has_filename() && p.has_relative_path()) return p.parent_path();
    return p;
}

bool exists_here(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string mb_up(uint64_t bytes) { return std::to_string(bytes / 1048576 + (bytes % 1048576 ? 1 : 0)); }

// Creates the folders of `rel` below `base` one by one; anything but a real
// folder standing on the way (a link above all) stops the walk.
base::Status<QmError::Io> make_folders(const fs::path& base, const fs::path& rel) {
    fs::path at = base;
    for (const auto& part : rel) {
        at /= part;
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return base::err(platform::sys_error(at));
            if (::mkdir(at.c_str(), 0777) != 0 && errno != EEXIST) return base::err(platform::sys_error(at));
            if (::lstat(at.c_str(), &st) != 0) return base::err(platform::sys_error(at));
        }
        if (!S_ISDIR(st.st_mode))
            return base::err(QmError::Io{.path = at.string(),
                                         .op = IoOp::Write,
                                         .code = std::make_error_code(std::errc::not_a_directory),
                                         .cause = "not a folder (links are not followed)"});
    }
    return base::Unit{};
}

Outcome merge_patch(const fs::path& staging, const fs::path& target) {
    std::vector<fs::path> files;
    if (auto c = collect_files(staging, staging, files); !c) return fail(Error::Failed{c.error().detail()});
    for (const auto& rel : files) {
        if (auto m = make_folders(target, rel.parent_path()); !m) return fail(Error::Failed{m.error().detail()});
        const fs::path from = staging / rel;
        const fs::path to = target / rel;
        // rename replaces a link standing at the destination, never its target.
        if (::rename(from.c_str(), to.c_str()) == 0) continue;
        if (auto c = qm::stored::copy_file(from, to); !c) return fail(Error::Failed{c.error().detail()});
        if (::unlink(from.c_str()) != 0) return fail(Error::Failed{platform::sys_error(from).text});
    }
    return Done{files.size()};
}

}  // namespace

std::string Error::text() const {
    return std::visit(
        Visit{
            [](const NotGame& e) { return "«" + e.name + "» holds neither the game nor a patch for it."; },
            [](const Unreadable& e) { return "The archive cannot be read: " + e.why + "."; },
            [](const TooBig& e) { return "«" + e.name + "» is too big for the game."; },
            [](const PatchWithoutGame&) {
                return std::string(
                    "A patch goes over the game, and there is no game yet: import the whole game archive first.");
            },
            [](const NotInstall&) {
                return std::string("The archive does not hold a Quelmarch install: the game is not changed.");
            },
            [](const Unpack& e) { return "Could not unpack: " + e.error.text(); },
            [](const NotArchive&) { return std::string("That is not a 7z or zip archive."); },
            [](const Failed& e) { return "The update failed: " + e.why + "."; },
            [](const NoSpace& e) {
                return "Not enough free space: the game needs room for " + mb_up(e.need) + " MB (with a reserve), " +
                       std::to_string(e.free / 1048576) + " MB are free.";
            },
            [](const Download& e) { return "Download failed: " + e.why + "."; },
            [](const NoMirror&) {
                return std::string(
                    "The game could not be downloaded from any address. Check the internet or try a VPN, or install "
                    "the game from an archive by hand.");
            },
            [](const Cancelled&) { return std::string("The download was cancelled."); },
            [](const NotOwned& e) {
                return "The folder " + e.folder.string() +
                       " holds a game Morvek did not write (your own copy?): Morvek does not write over it.";
            },
        },
        what);
}

std::optional<uint64_t> free_space(const fs::path& path) {
    const std::string& s = path.native();
    if (s.find('\0') != std::string::npos) return std::nullopt;
    struct statvfs st;
    if (::statvfs(s.c_str(), &st) != 0) return std::nullopt;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t(st.f_bavail), uint64_t(st.f_frsize), &bytes)) return UINT64_MAX;
    return bytes;
}

std::optional<fs::path> target(const std::optional<fs::path>& current, const std::optional<fs::path>& owned) {
    if (!owned) return std::nullopt;
    if (!current) return owned;
    if (qm::stored::same_dir(*current, *owned)) return owned;
    return std::nullopt;
}

bool repair_allowed(const fs::path& install, const std::optional<fs::path>& owned) {
    // The install itself must be the program's own folder.
    return owned && qm::stored::same_dir(install, *owned) && qm::stored::may_write_game(*owned);
}

base::Result<Found, Error> examine(const fs::path& source, std::string_view display_name) {
    struct stat st;
    if (::stat(source.c_str(), &st) != 0) return base::err(Error{Error::Unreadable{std::strerror(errno)}});
    return classify(qm::unpack::inspect(source), static_cast<uint64_t>(st.st_size), display_name);
}

base::Result<Found, Error> classify(const Inspection& inspection, uint64_t archive_size,
                                    std::string_view display_name) {
    if (!inspection) return base::err(Error{Error::Unreadable{inspection.error()}});
    if (!*inspection) return base::err(Error{Error::NotGame{std::string(display_name)}});
    Found plan = **inspection;
    plan.name = std::string(display_name);
    if (archive_size > ARCHIVE_LIMIT || plan.total > TOTAL_LIMIT)
        return base::err(Error{Error::TooBig{std::string(display_name)}});
    return plan;
}

Outcome import(const Found& plan, const fs::path& target, const qm::unpack::Progress& progress) {
    return stage_and_apply(plan, target, progress, [&](const fs::path& staging, const qm::unpack::Progress& p) {
        return qm::unpack::unpack_within({plan}, staging, p, std::min(plan.total, TOTAL_LIMIT));
    });
}

Outcome import_file(int fd, const Found& plan, const fs::path& target, const qm::unpack::Progress& progress) {
    return stage_and_apply(plan, target, progress, [&](const fs::path& staging, const qm::unpack::Progress& p) {
        return qm::unpack::unpack_file(fd, plan, staging, p);
    });
}

Outcome stage_and_apply(const Found& plan, const fs::path& given, const qm::unpack::Progress& progress,
                        const UnpackStep& step) {
    const fs::path target = folder_path(given);
    const bool patch = plan.holds == qm::unpack::Holds::Patch;
    if (plan.total > TOTAL_LIMIT) return fail(Error::TooBig{plan.name});
    std::error_code ec;
    if (patch && !fs::is_directory(target, ec)) return fail(Error::PatchWithoutGame{});
    if (!qm::stored::may_write_game(target)) return fail(Error::NotOwned{target});
    fs::path parent = target.parent_path();
    if (parent.empty()) parent = ".";
    if (auto e = space_error(plan.total, free_space(parent))) return base::err(std::move(*e));

    const fs::path staging = sibling(target, "new");
    (void)qm::stored::remove_tree(staging);

    Outcome result = Done{};
    if (auto unpacked = step(staging, progress); !unpacked) {
        result = fail(Error::Unpack{unpacked.error()});
    } else if (patch) {
        result = merge_patch(staging, target);
    } else {
        auto own = platform::unpack_dir();
        if (own && qm::stored::same_dir(*own, target)) {
            if (auto m = qm::stored::mark_owned(staging); !m)
                diag::log("game import: the owned marker is not written: " + m.error().detail());
        }
        result = import_folder(staging, target);
    }
    (void)qm::stored::remove_tree(staging);
    if (result) qm::stored::compress_owned(target);
    return result;
}

Outcome import_folder(const fs::path& staging, const fs::path& target) {
    if (!qm::install::is_install(staging)) return fail(Error::NotInstall{});
    if (auto s = swap_in(target, staging); !s) return fail(Error::Failed{s.error().detail()});
    return Done{};
}

base::Status<QmError::Io> swap_in(const fs::path& given, const fs::path& staging) {
    const fs::path target = folder_path(given);
    const fs::path old = sibling(target, "old");
    if (exists_here(old)) {
        if (auto r = qm::stored::remove_tree(old); !r) return r;
    }
    bool moved = false;
    if (exists_here(target)) {
        if (::rename(target.c_str(), old.c_str()) != 0) return base::err(platform::sys_error(target));
        moved = true;
    }
    if (::rename(staging.c_str(), target.c_str()) != 0) {
        QmError::Io e = platform::sys_error(target);
        if (moved) (void)::rename(old.c_str(), target.c_str());
        return base::err(std::move(e));
    }
    if (moved) {
        if (auto r = qm::stored::remove_tree(old); !r)
            diag::log("game import: the old install " + old.string() + " is not removed: " + r.error().code.message());
    }
    return base::Unit{};
}

void recover(const fs::path& given) {
    const fs::path target = folder_path(given);
    const fs::path old = sibling(target, "old");
    const fs::path fresh = sibling(target, "new");
    std::error_code ec;
    if (exists_here(target)) return;
    const bool old_here = fs::symlink_status(old, ec).type() == fs::file_type::directory;
    const bool new_here = fs::symlink_status(fresh, ec).type() == fs::file_type::directory;
    if (!old_here && !new_here) return;
    // The previous game first: the swap had moved it aside and not yet put
    // the new one in its place.
    const fs::path& back = old_here ? old : fresh;
    const std::string what = old_here ? "the previous game " : "the imported game ";
    // Only a folder the program wrote is put in the game's place; the new
    // one carries the owned marker only once it is unpacked whole.
    const bool whole = old_here || qm::stored::has_owned_marker(fresh);
    if (!qm::stored::may_write_game(back) || !whole || (!old_here && !qm::install::is_install(back))) {
        diag::log("game import: a game swap into " + target.string() + " was cut off; " + what + back.string() +
                  " is left as it is (" +
                  (whole ? "not a Quelmarch install Morvek wrote" : "its unpacking did not finish") + ")");
        return;
    }
    if (::rename(back.c_str(), target.c_str()) != 0) {
        diag::log("game import: " + back.string() + " is not put back: " + std::strerror(errno));
        return;
    }
    diag::log("game import: a game swap into " + target.string() + " was cut off; " + what + back.string() +
              " is put in its place");
}

fs::path sibling(const fs::path& path, std::string_view tag) {
    fs::path name = path.filename();
    name += ".";
    name += std::string(tag);
    fs::path out = path;
    out.replace_filename(name);
    return out;
}

base::Status<QmError::Io> collect_files(const fs::path& base, const fs::path& folder, std::vector<fs::path>& list) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    auto error = [](const fs::path& p, std::error_code e) { return base::err(platform::path_error(p, e)); };
    if (ec) return error(folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return error(folder, ec);
        const auto type = it->symlink_status(ec).type();
        if (ec) return error(it->path(), ec);
        if (type == fs::file_type::directory) {
            if (auto r = collect_files(base, it->path(), list); !r) return r;
        } else {
            list.push_back(it->path().lexically_relative(base));
        }
    }
    if (ec) return error(folder, ec);
    return base::Unit{};
}

}  // namespace qm::install::game_import
