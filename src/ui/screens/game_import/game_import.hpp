// Putting the source game into the program's own game folder and keeping it
// whole: the download of the game archive and its import, the repair of
// missing or damaged game files from a fresh download, the import of an
// archive the player supplies (its path typed into the window on a
// desktop), and the start-up decision about an automatic download. Each job
// runs on a worker thread, polled once per frame; its outcome becomes a
// notice, the start screen's failure text or a run-log line.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/diag/thread.hpp"
#include "services/gdrive/archive.hpp"
#include "services/gdrive/net.hpp"
#include "services/gdrive/progress.hpp"
#include "core/local/local.hpp"
#include "formats/qm/install/game_import.hpp"

namespace ui::game_import {

// The archive an import works from. A copy belongs to the import and is
// deleted when the value goes; a path or an open file owns nothing.
class Archive {
public:
    struct Copy {
        std::filesystem::path path;
    };
    struct Path {
        std::filesystem::path path;
    };
    struct Open {
        int fd = -1;
    };
    explicit Archive(std::variant<Copy, Path, Open> form) : form_(std::move(form)) {}
    Archive(Archive&& o) noexcept : form_(std::exchange(o.form_, Path{})) {}
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive();
    const std::variant<Copy, Path, Open>& form() const { return form_; }

private:
    void drop();
    std::variant<Copy, Path, Open> form_;
};

struct Pending {
    std::string name;
    qm::unpack::Found found;
    std::filesystem::path folder;
    uint64_t total = 0;
    std::shared_ptr<Archive> archive;
};

struct Notice {
    std::string title;
    std::vector<std::string> lines;
};
using Modal = std::variant<Notice, Pending>;

using Outcome = qm::game_import::Outcome;

struct Job {
    std::string name;
    std::shared_ptr<std::atomic<uint64_t>> done, total;
    std::string label;
    diag::Thread worker;
    std::shared_ptr<std::atomic<bool>> finished;
    std::shared_ptr<std::optional<Outcome>> outcome;
    std::shared_ptr<gdrive::Progress> progress;
    uint64_t size = 0;
    bool automatic = false;
    bool repair = false;
    // The folder held no game when the job began: its end installs, not updates.
    bool fresh = false;
};

// Whether the folder holds nothing (or is not there).
bool no_game_in(const std::filesystem::path& folder);

enum class Auto : uint8_t { WaitingForCatalog, CatalogShown, Undecided, Decided };

// The picker's path field.
inline constexpr std::string_view PATH_FIELD = "game_import:path";

// The desktop's archive picker: the path typed so far and what went wrong.
struct Picker {
    std::string path;
    std::optional<std::string> message;
};

inline constinit local::Local<std::optional<std::filesystem::path>> FOLDER{
    [] { return std::optional<std::filesystem::path>(); }};
inline constinit local::Local<bool> IMPORT_ASKED{[] { return false; }};
inline constinit local::Local<bool> DOWNLOAD_ASKED{[] { return false; }};
inline constinit local::Local<bool> REPAIR_ASKED{[] { return false; }};
inline constinit local::Local<Auto> AUTO{[] { return Auto::Undecided; }};
inline constinit local::Local<local::Cell<std::optional<Job>>> JOB{[] { return local::Cell<std::optional<Job>>(); }};
inline constinit local::Local<local::Cell<std::optional<Modal>>> MODAL{
    [] { return local::Cell<std::optional<Modal>>(); }};
inline constinit local::Local<std::optional<Picker>> PICKER{[] { return std::optional<Picker>(); }};
inline constinit local::Local<std::optional<std::string>> DOWNLOAD_FAILURE{[] { return std::optional<std::string>(); }};
inline constinit local::Local<bool> REPAIR_FAILED{[] { return false; }};
// The download's transport. The program sets none, so the game is never
// fetched by itself; tests give one that serves from memory.
inline constinit local::Local<std::shared_ptr<gdrive::Net>> TRANSPORT{[] { return std::shared_ptr<gdrive::Net>(); }};

bool tick(const std::optional<std::filesystem::path>& install, bool usable);
void request_repair();
bool repair_offered();
std::optional<std::string> download_failure();
void start_archive(const gdrive::Archive& archive, bool automatic);
void start_auto(const gdrive::Archive& archive);
std::string error_text(const qm::game_import::Error& e);
void notice(std::vector<std::string> lines);
std::optional<std::filesystem::path> archive_file();

// The windows (one a frame) and the shell's questions.
void modal();
bool busy();
// A window of the import shows, the typed-path picker too.
bool open();
bool automatic();
void download_window(uint64_t done, uint64_t all, const std::shared_ptr<gdrive::Progress>& progress,
                     std::string_view title);
void unpack_window(uint64_t done, uint64_t all, std::string_view title);
void settings_row(float x, float y, bool flag);
std::optional<uint64_t> snapshot_download_bytes();
std::optional<uint64_t> snapshot_unpacking();
// "Downloading the game: {mb} / {all} MB, {pct}%." for the byte counts.
std::string download_text(uint64_t done, uint64_t all);
// done x 100 / all in whole per cents, at most 100; 0 when all is 0.
uint64_t percent(uint64_t done, uint64_t all);
// A staged scene's switch: the variable's text under MORVEK_SNAPSHOT only.
std::optional<std::string> scene(const char* name);
// A scene's whole number: digits after at most one "+".
std::optional<uint64_t> scene_number(std::string_view text);

// Turns a typed archive path into the replace question (a copy of the file
// examined), or the text of why not.
std::optional<std::string> pick(const std::filesystem::path& path);

}  // namespace ui::game_import
