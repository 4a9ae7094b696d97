// Game archives (zip and 7z): telling them apart, finding the folder that
// holds the game, and unpacking them into a game folder within firm limits on
// member names and sizes, with progress in bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/fd.hpp"
#include "formats/qm/error.hpp"

namespace qm::unpack {

enum class Format { SevenZ, Zip };

struct Entry {
    std::string name;   // as stored in the archive
    uint64_t size = 0;  // declared uncompressed size
    bool is_dir = false;
    bool operator==(const Entry&) const = default;
};

enum class Holds { Game, Patch };

struct Found {
    std::filesystem::path path;
    std::string name;    // the archive's file name, used in every message
    std::string top;     // the archive's folder holding the game; empty at the root
    uint64_t total = 0;  // declared bytes of the files that land in the game folder
    Holds holds = Holds::Game;
    bool operator==(const Found&) const = default;
};

// (bytes written so far, total bytes expected); called on the unpacking thread.
using Progress = std::function<void(uint64_t done, uint64_t total)>;

// One unpacking call's byte counter: takes a chunk length.
using Counter = std::function<base::Result<base::Unit, QmError::Io>(uint64_t n)>;

inline constexpr uint64_t CALL_LIMIT = 4294967296ull;  // 4 GiB

struct Plan {
    std::string top;
    uint64_t total = 0;
    std::optional<Holds> holds;
};

std::optional<Format> format_of(const std::filesystem::path& p);
// By the name's extension, else by the first bytes of the open file (fd).
std::optional<Format> format_for(int fd, std::string_view name);
// The member name's safe components; none when the name is refused.
std::optional<std::vector<std::string>> components(std::string_view name);
// The member's path relative to the game folder; none outside it.
std::optional<std::filesystem::path> target(std::string_view name, std::string_view top);
Plan plan(const std::vector<Entry>& entries);
std::optional<Found> found_from(const std::vector<Entry>& entries, const std::filesystem::path& archive);
// A Found, none when the archive holds nothing of an install, or an error text.
base::Result<std::optional<Found>, std::string> inspect(const std::filesystem::path& archive);
std::vector<Found> find_archives(const std::vector<std::filesystem::path>& folders);

using Done = base::Result<base::Unit, UnpackError>;
Done unpack(const std::vector<Found>& founds, const std::filesystem::path& dest, const Progress& progress);
Done unpack_within(const std::vector<Found>& founds, const std::filesystem::path& dest, const Progress& progress,
                   uint64_t limit);
// An archive the caller has open (fd, read from its start); its Found comes
// from an earlier inspect.
Done unpack_file(int fd, const Found& found, const std::filesystem::path& dest, const Progress& progress);

// One archive (fd read from its start) of a known format into dest; a
// Message here is not yet prefixed with the archive's name.
Done unpack_stream(int fd, Format format, const Found& found, const std::filesystem::path& dest, const Counter& count);

Counter counter(Progress progress, uint64_t limit, uint64_t total);
UnpackError write_error(const QmError::Io& e, const std::filesystem::path& folder);

// One member's data in stored order; a read of 0 bytes is its end.
class MemberReader {
public:
    virtual ~MemberReader() = default;
    virtual base::Result<size_t, QmError::Io> read(char* buf, size_t n) = 0;
    // Up to n bytes, without a copy where the reader holds them already;
    // otherwise read into room (n bytes). Valid until the next call.
    virtual base::Result<std::string_view, QmError::Io> read_view(size_t n, char* room) = 0;
};

using IoDone = base::Result<base::Unit, QmError::Io>;

// Writes one member to dest/rel (rel: plain relative components) at most
// `declared` bytes long, through a temporary file in the same folder that is
// renamed into place only when complete and removed on failure (its name
// with ".unpack-part" appended, or ".unpack-part" alone for names too long
// for that). Folders below dest are created as needed; a link standing at
// any component below dest is refused, never followed, and no link is ever
// created.
IoDone write_file(MemberReader& member, const std::filesystem::path& dest, const std::filesystem::path& rel,
                  uint64_t declared, const Counter& count);

// Members written one after another below one destination, as write_file
// writes each, keeping the folder of the last one open for the next. In a
// staging folder, which the caller removes whole on any failure, `in_place`
// writes each file under its own name at once (a later member of the same
// name still replaces an earlier one).
class Writer {
public:
    Writer(std::filesystem::path dest, bool in_place);
    IoDone file(MemberReader& member, const std::filesystem::path& rel, uint64_t declared, const Counter& count);

private:
    std::filesystem::path dest_;
    bool in_place_;
    std::vector<std::string> folder_;  // the components of the open folder below dest
    platform::Fd fd_;                  // the open folder
};
// Creates the folder dest/rel with the same rule for links.
IoDone make_folders(const std::filesystem::path& dest, const std::filesystem::path& rel);

}  // namespace qm::unpack
