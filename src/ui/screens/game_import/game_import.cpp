#include "ui/screens/game_import/game_import.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/visit.hpp"
#include "core/diag/log.hpp"
#include "services/gdrive/download.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/problem.hpp"
#include "services/hub/hub.hpp"
#include "ui/screens/launch/launch.hpp"
#include "formats/qm/integrity/check.hpp"
#include "formats/qm/integrity/manifest.hpp"
#include "formats/qm/integrity/repair.hpp"
#include "core/text/file_name.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::game_import {

namespace fs = std::filesystem;

namespace {

// The platform as the log names it to its player.
constexpr const char* THIS_PLATFORM =
#if defined(__APPLE__)
    "iPhone";
#elif defined(__ANDROID__)
    "Android";
#elif defined(__linux__)
    "Linux";
#else
    "This platform";
#endif

}  // namespace

bool no_game_in(const fs::path& folder) {
    std::error_code ec;
    return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}
using qm::game_import::Error;

constexpr std::string_view MOVE_WAITS = "saves move: the start waits until the folder is read";

Archive::~Archive() { drop(); }

void Archive::drop() {
    if (const auto* c = std::get_if<Copy>(&form_)) {
        std::error_code ec;
        fs::remove(c->path, ec);
    } else if (const auto* o = std::get_if<Open>(&form_); o && o->fd >= 0) {
        ::close(o->fd);
    }
    form_ = Path{};
}

namespace {

using base::Visit;

std::string cannot_start(std::string_view e) {
    return i18n::fill(i18n::tr("The download cannot start: {e}."), {{"e", std::string(e)}});
}

bool window_or_job() { return open(); }

std::string mb_up(uint64_t bytes) { return std::to_string(bytes / 1048576 + (bytes % 1048576 ? 1 : 0)); }

// The worker's two counters as the unpacking's progress.
qm::unpack::Progress counting(const std::shared_ptr<std::atomic<uint64_t>>& done,
                              const std::shared_ptr<std::atomic<uint64_t>>& total) {
    return [done, total](uint64_t d, uint64_t t) {
        done->store(d, std::memory_order_relaxed);
        total->store(t, std::memory_order_relaxed);
    };
}

Outcome downloaded_error(const gdrive::Outcome& o) {
    return std::visit(Visit{
                          [](const gdrive::Cancelled&) -> Outcome { return base::err(Error{Error::Cancelled{}}); },
                          [](const gdrive::Failed& f) -> Outcome { return base::err(Error{Error::Download{f.text}}); },
                          [](const gdrive::Unavailable&) -> Outcome { return base::err(Error{Error::NoMirror{}}); },
                          [](const gdrive::Done&) -> Outcome { return qm::game_import::Done{}; },
                      },
                      o);
}

struct Started {
    diag::Thread worker;
    std::shared_ptr<std::atomic<bool>> finished;
    std::shared_ptr<std::optional<Outcome>> outcome;
};

// A worker whose outcome and end the main thread reads; throws when the
// thread cannot start.
template <class F>
Started run(std::string name, F body) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<std::optional<Outcome>>();
    diag::Thread t = diag::spawn(std::move(name), [finished, outcome, body = std::move(body)]() mutable {
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag.store(true, std::memory_order_release); }
        } done{*finished};
        *outcome = body();
    });
    return {std::move(t), std::move(finished), std::move(outcome)};
}

Outcome download_worker(const std::shared_ptr<gdrive::Net>& net, const gdrive::Archive& archive, const fs::path& file,
                        const fs::path& folder, gdrive::Progress& progress, const qm::unpack::Progress& count) {
    const gdrive::Outcome got = gdrive::download_game(*net, archive, file, progress);
    if (!std::holds_alternative<gdrive::Done>(got)) return downloaded_error(got);
    progress.set_downloaded();
    auto found = qm::game_import::examine(file, archive.name);
    Outcome out = found ? qm::game_import::import(*found, folder, count) : Outcome(base::err(found.error()));
    std::error_code ec;
    fs::remove(file, ec);
    return out;
}

Outcome repair_worker(const std::shared_ptr<gdrive::Net>& net, const fs::path& install, const fs::path& file,
                      gdrive::Progress& progress, std::atomic<uint64_t>& done, std::atomic<uint64_t>& total) {
    auto manifest = qm::integrity::builtin();
    if (!manifest) return base::err(Error{Error::Failed{manifest.error()}});
    const std::vector<std::string> names = qm::integrity::missing_files(install, *manifest);
    if (names.empty()) return qm::game_import::Done{uint64_t(0)};
    total.store(names.size());
    const gdrive::Outcome got = gdrive::download_game(*net, gdrive::game(), file, progress);
    if (!std::holds_alternative<gdrive::Done>(got)) return downloaded_error(got);
    progress.set_downloaded();
    auto repaired = qm::integrity::repair(install, *manifest, file, names);
    done.store(names.size());
    std::error_code ec;
    fs::remove(file, ec);
    if (!repaired) return base::err(Error{Error::Failed{repaired.error()}});
    return qm::game_import::Done{*repaired};
}

// The job's end: its notice, failure text or log line.
void finish(Job job) {
    const bool whole = job.worker.join();
    enum class End { Stopped, Failed, Installed, Patched } end = End::Stopped;
    std::optional<Error> error;
    uint64_t files = 0;
    if (whole && *job.outcome) {
        if (!**job.outcome) {
            end = End::Failed;
            error = (*job.outcome)->error();
        } else if (const auto merged = (**job.outcome)->merged) {
            end = End::Patched;
            files = *merged;
        } else {
            end = End::Installed;
        }
    }
    if (job.automatic) {
        const std::string what = end == End::Stopped     ? "the thread stopped"
                                 : end == End::Failed    ? error_text(*error)
                                 : end == End::Installed ? "installed"
                                                         : "patched " + std::to_string(files) + " files";
        diag::log("game download: ended: " + what);
        if (end != End::Installed) qm::install::allow_player_copy();
    }
    const std::string updated =
        job.fresh ? i18n::fill(i18n::tr("The game is installed: «{name}»."), {{"name", job.name}})
                  : i18n::fill(i18n::tr("The game is updated: «{name}». The saves stay."), {{"name", job.name}});
    if (job.progress) {
        const bool cancelled = error && std::holds_alternative<Error::Cancelled>(error->what);
        if (job.repair && (end == End::Stopped || (end == End::Failed && !cancelled))) REPAIR_FAILED.slot() = true;
        if (end == End::Stopped) DOWNLOAD_FAILURE.slot() = std::string(i18n::tr("The download stopped unexpectedly."));
        else if (end == End::Failed && !cancelled) DOWNLOAD_FAILURE.slot() = error_text(*error);
        else if (end == End::Patched)
            notice({i18n::fill(i18n::tr("The game files are restored: {n} files."), {{"n", files}})});
        else if (end == End::Installed && !job.automatic) notice({updated});
        return;
    }
    if (end == End::Stopped) notice({std::string(i18n::tr("The update stopped unexpectedly."))});
    else if (end == End::Failed) notice({error_text(*error)});
    else if (end == End::Patched) notice({i18n::fill(i18n::tr("Written over the game: {n} files."), {{"n", files}})});
    else notice({updated});
}

// Both downloads: a file for the archive and a transport, then the worker
// `work(net, file, progress, done, total)` on its own thread as the job.
template <class Work>
void start_job(const char* thread, std::string_view label, uint64_t size, bool automatic, bool repair, Work work) {
    DOWNLOAD_FAILURE.slot().reset();
    const std::optional<fs::path> file = archive_file();
    if (!file) {
        DOWNLOAD_FAILURE.slot() = cannot_start("no folder for it");
        return;
    }
    const std::shared_ptr<gdrive::Net> net = TRANSPORT.slot();
    if (!net) {
        DOWNLOAD_FAILURE.slot() = cannot_start(i18n::tr("this build downloads nothing"));
        return;
    }
    auto progress = std::make_shared<gdrive::Progress>();
    auto done = std::make_shared<std::atomic<uint64_t>>(0), total = std::make_shared<std::atomic<uint64_t>>(0);
    try {
        Started s = run(thread, [work = std::move(work), net, file = *file, progress, done, total] {
            return work(net, file, *progress, done, total);
        });
        JOB.with_borrow_mut([&](std::optional<Job>& j) {
            j = Job{"Quelmarch",
                    done,
                    total,
                    std::string(label),
                    std::move(s.worker),
                    s.finished,
                    s.outcome,
                    progress,
                    size,
                    automatic,
                    repair,
                    FOLDER.slot() && no_game_in(*FOLDER.slot())};
        });
    } catch (const std::system_error& e) {
        DOWNLOAD_FAILURE.slot() = cannot_start(e.what());
    }
}

void start_repair() {
    const std::optional<fs::path> install = qm::install::base_dir();
    if (!install) {
        DOWNLOAD_FAILURE.slot() = cannot_start("no install folder");
        return;
    }
    start_job("game-repair", i18n::tr("Restoring the game files"), gdrive::game().size, false, true,
              [install = *install](const std::shared_ptr<gdrive::Net>& net, const fs::path& file,
                                   gdrive::Progress& progress, const auto& done, const auto& total) {
                  return repair_worker(net, install, file, progress, *done, *total);
              });
}

}  // namespace

std::optional<std::string> scene(const char* name) {
    if (!std::getenv("MORVEK_SNAPSHOT")) return std::nullopt;
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string error_text(const Error& e) {
    using i18n::fill, i18n::tr;
    return std::visit(
        Visit{
            [&](const Error::Unpack& u) {
                if (const auto* f = std::get_if<qm::unpack::UnpackError::Folder>(&u.error.what))
                    return fill(tr("Could not unpack: no room or no access to the folder {dir}"),
                                {{"dir", f->folder.string()}});
                return fill(tr("Could not unpack: {error}"), {{"error", u.error.text()}});
            },
            [&](const Error::NotGame& x) {
                return fill(tr("«{name}» holds neither the game nor a patch for it."), {{"name", x.name}});
            },
            [&](const Error::Unreadable& x) {
                return fill(tr("The archive cannot be read: {why}."), {{"why", x.why}});
            },
            [&](const Error::TooBig& x) {
                return fill(tr("«{name}» is too big for the game."), {{"name", x.name}});
            },
            [&](const Error::PatchWithoutGame&) {
                return std::string(
                    tr("A patch goes over the game, and there is no game yet: import the whole game archive first."));
            },
            [&](const Error::NotInstall&) {
                return std::string(tr("The archive does not hold a Quelmarch install: the game is not changed."));
            },
            [&](const Error::NotArchive&) { return std::string(tr("That is not a 7z or zip archive.")); },
            [&](const Error::Failed& x) {
                return fill(tr("The update failed: {why}."), {{"why", x.why}});
            },
            [&](const Error::NoSpace& x) {
                return fill(tr("Not enough free space: the game needs room for {need} MB (with a reserve), {free} MB "
                               "are free."),
                            {{"need", mb_up(x.need)}, {"free", std::to_string(x.free / 1048576)}});
            },
            [&](const Error::Download& x) {
                if (x.why == "stalled")
                    return fill(tr("The download stopped: no data for {seconds} seconds. Check the internet or try a "
                                   "VPN, or install the game from the archive by hand."),
                                {{"seconds", 30}});
                return fill(tr("Download failed: {why}."), {{"why", x.why}});
            },
            [&](const Error::NoMirror&) {
                return std::string(
                    tr("The game could not be downloaded from any address. Check the internet or try a "
                       "VPN, or install the game from an archive by hand."));
            },
            [&](const Error::Cancelled&) { return std::string(tr("The download was cancelled.")); },
            [&](const Error::NotOwned&) { return e.text(); },
        },
        e.what);
}

void notice(std::vector<std::string> lines) {
    MODAL.with_borrow_mut([&](std::optional<Modal>& m) {
        m = Notice{std::string(i18n::tr("Update the game")), std::move(lines)};
    });
}

std::optional<fs::path> archive_file() {
    const std::optional<fs::path> cache = platform::cache_dir();
    if (!cache) return std::nullopt;
    std::error_code ec;
    fs::create_directories(*cache, ec);
    return *cache / "game-download.zip";
}

void request_repair() { REPAIR_ASKED.slot() = true; }

bool repair_offered() {
    const std::optional<fs::path> install = qm::install::base_dir();
    return install && qm::game_import::repair_allowed(*install, platform::unpack_dir());
}

std::optional<std::string> download_failure() {
    if (scene("MORVEK_SCENE_DOWNLOAD_FAILED"))
        return i18n::fill(i18n::tr("Download failed: {why}."),
                          {{"why", std::string(i18n::tr("could not resolve the host"))}});
    return DOWNLOAD_FAILURE.slot();
}

void start_archive(const gdrive::Archive& archive, bool automatic) {
    const std::optional<fs::path> folder = FOLDER.slot();
    if (!folder) {
        notice({std::string(i18n::tr("Only the game in Morvek's own folder can be updated here."))});
        return;
    }
    start_job("game-download", i18n::tr("Loading the game"), archive.size, automatic, false,
              [archive, folder = *folder](const std::shared_ptr<gdrive::Net>& net, const fs::path& file,
                                          gdrive::Progress& progress, const auto& done, const auto& total) {
                  return download_worker(net, archive, file, folder, progress, counting(done, total));
              });
}

void start_auto(const gdrive::Archive& archive) {
    if (FOLDER.slot() && !window_or_job()) {
        diag::log("game download: the catalog offers " + archive.name + " (" + std::to_string(archive.size) +
                  " bytes)");
        start_archive(archive, true);
        return;
    }
    diag::log("game download: not started (no folder for it, or something runs)");
    qm::install::allow_player_copy();
}

namespace {

// What FOLDER was worked out from, and what it became. The folder checks
// behind it (the home folder, both folders made canonical) cost file-system
// calls, so they run again only when one of these changes, FOLDER was set
// from elsewhere, or a job has ended (an import makes and swaps folders).
struct FolderKey {
    std::optional<fs::path> install;
    bool usable = false;
    std::string home;
    std::optional<fs::path> folder;
};
constinit local::Local<std::optional<FolderKey>> FOLDER_KEY{[] { return std::optional<FolderKey>(); }};

}  // namespace

namespace {

// Waiting for the launch's catalog: once it is read, its game's archive
// (when every address of it is https), else the built-in one, is offered.
void catalog_offer() {
    const std::optional<launch::Fetched> fetched = launch::CATALOG.get();
    if (!fetched) {
        AUTO.slot() = Auto::WaitingForCatalog;
        return;
    }
    const std::optional<hub::GameRef> entry = *fetched ? (*fetched)->game : std::nullopt;
    diag::log(*fetched ? std::string("game download: catalog read, game in it: ") + (entry ? "yes" : "no")
                       : "game download: catalog not read (" + fetched->error() + ")");
    if (std::holds_alternative<hub::Source::Folder>(hub::Source::from_env().is)) {
        diag::log("game download: a folder hub offers no download");
        qm::install::allow_player_copy();
        return;
    }
    gdrive::Archive archive = gdrive::game();
    if (entry) {
        std::vector<std::string> addresses = {entry->url};
        addresses.insert(addresses.end(), entry->mirrors.begin(), entry->mirrors.end());
        if (std::all_of(addresses.begin(), addresses.end(),
                        [](const std::string& a) { return a.starts_with("https://"); }))
            archive = gdrive::Archive{std::move(addresses), entry->sha256, entry->name, entry->size};
    }
    start_auto(archive);
}

}  // namespace

bool tick(const std::optional<fs::path>& install, bool usable) {
    // 1.
    const char* env = std::getenv("HOME");
    const std::string_view home = env ? env : "";
    const std::optional<FolderKey>& last = FOLDER_KEY.slot();
    if (!last || last->install != install || last->usable != usable || last->home != home ||
        last->folder != FOLDER.slot()) {
        if (usable) FOLDER.slot() = qm::game_import::target(install, platform::unpack_dir());
        else FOLDER.slot() = platform::unpack_dir();
        FOLDER_KEY.slot() = FolderKey{install, usable, std::string(home), FOLDER.slot()};
    }
    // 2. A desktop's picker is the typed path of its window.
    if (std::exchange(IMPORT_ASKED.slot(), false) && !window_or_job()) {
        PICKER.slot() = Picker{};
        // The window is for typing its path: the field has the keys at once.
        widgets::take_focus(PATH_FIELD);
    }
    // 3.
    if (std::exchange(DOWNLOAD_ASKED.slot(), false) && !window_or_job()) {
        if (saves_move::busy()) diag::log(std::string(MOVE_WAITS));
        else start_archive(gdrive::game(), false);
    }
    // 4.
    if (std::exchange(REPAIR_ASKED.slot(), false) && !window_or_job()) {
        if (saves_move::busy()) diag::log(std::string(MOVE_WAITS));
        else if (repair_offered() && !REPAIR_FAILED.slot()) start_repair();
    }
    // 5.
    bool ended = false;
    std::optional<Job> job = JOB.with_borrow_mut([](std::optional<Job>& j) -> std::optional<Job> {
        if (!j || !j->finished->load(std::memory_order_acquire)) return std::nullopt;
        return std::exchange(j, std::nullopt);
    });
    if (job) {
        finish(std::move(*job));
        ended = true;
        FOLDER_KEY.slot().reset();
    }
    // 6.
    const bool allowed = qm::install::player_copy_allowed();
    const Auto state = std::exchange(AUTO.slot(), Auto::Decided);
    if (state == Auto::Decided) {
    } else if (usable) {
        diag::log("game download: no start, a usable install is loaded");
    } else if (state == Auto::Undecided) {
        const auto problem = qm::install::problem();
        if (scene("MORVEK_SCENE_CATALOG") == "checking") {
            AUTO.slot() = Auto::CatalogShown;
        } else if (repair_offered() && problem && problem->kind == qm::install::Problem::Kind::MissingFiles) {
            diag::log("game download: no start, Morvek's own folder is damaged (the repair is offered)");
        } else {
            diag::log(std::string("game download: no start (") + THIS_PLATFORM + " has no download)");
            qm::install::allow_player_copy();
        }
    } else if (state == Auto::CatalogShown) {
        AUTO.slot() = state;
    } else {
        catalog_offer();
    }
    // 7.
    return ended || (!allowed && qm::install::player_copy_allowed());
}

std::optional<std::string> pick(const fs::path& path) {
    const std::optional<fs::path> folder = FOLDER.slot();
    if (!folder) return std::string(i18n::tr("Only the game in Morvek's own folder can be updated here."));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return error_text(Error{Error::NotArchive{}});
    const std::optional<fs::path> cache = platform::cache_dir();
    if (!cache) return cannot_start("no folder for it");
    fs::create_directories(*cache, ec);
    // The import reads its own copy: the player's file may go meanwhile.
    const fs::path copy = *cache / ("game-import" + path.extension().string());
    fs::remove(copy, ec);
    if (!fs::copy_file(path, copy, ec)) return error_text(Error{Error::Unreadable{ec.message()}});
    auto archive = std::make_shared<Archive>(Archive::Copy{copy});
    const std::string name = text::name_text(path.filename());
    auto found = qm::game_import::examine(copy, name);
    if (!found) return error_text(found.error());
    const uint64_t total = found->total;
    MODAL.with_borrow_mut([&](std::optional<Modal>& m) {
        m = Pending{name, std::move(*found), *folder, total, std::move(archive)};
    });
    return std::nullopt;
}

}  // namespace ui::game_import
