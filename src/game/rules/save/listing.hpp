// Listing saves with their metadata. Every record read is kept in a
// process-wide cache keyed by the file's path, size and modification time;
// files whose metadata could not be read are remembered too; missing
// metadata is read by background readers, the newest request first.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/meta.hpp"

namespace rules::save {

namespace fs = std::filesystem;

struct FileTime {
    std::int64_t seconds = 0;
    std::uint32_t nanos = 0;
    auto operator<=>(const FileTime&) const = default;
};

struct FileStamp {
    std::uint64_t size = 0;
    std::optional<FileTime> modified;
    bool operator==(const FileStamp&) const = default;
};

// None when the file's metadata cannot be read.
std::optional<FileStamp> stamp_of(const fs::path& path);

struct SaveEntry {
    SaveMeta meta;
    fs::path path;
    bool pinned = false;
};

struct ListedSave {
    enum class Fill : std::uint8_t { Ready, Waiting, Failed };
    std::optional<SaveMeta> meta;
    fs::path path;
    FileStamp stamp;
    std::uint64_t time = 0;  // whole seconds of the modification time
    bool pinned = false;

    Fill fill();
};

using StampedPath = std::pair<fs::path, FileStamp>;

// The ".mvsave" files of a folder, newest modification first.
std::vector<StampedPath> files_in(const fs::path& folder);
std::vector<StampedPath> files_of(const fs::path& games, SaveKind kind);
std::vector<SaveEntry> by_time(const fs::path& games, SaveKind kind);
std::vector<SaveEntry> by_time_in(const fs::path& folder);
std::vector<SaveEntry> list(const fs::path& games, SaveKind kind);
std::vector<ListedSave> list_files(const fs::path& games, SaveKind kind);
void sort_listed(std::vector<ListedSave>& rows);

SaveResult<SaveMeta> read_meta(const fs::path& path);
SaveResult<SaveMeta> read_meta_uncached(const fs::path& path);
std::optional<SaveMeta> cached_meta(const fs::path& path, const FileStamp& stamp);
bool failed_meta(const fs::path& path, const FileStamp& stamp);
void remember_meta(const fs::path& path, const FileStamp& stamp, SaveMeta meta);

void request_metas(std::vector<StampedPath> requests);
void want_metas(std::span<const ListedSave> rows);
// Puts the requests at the front of a queue in their order, dropping the
// equal ones waiting further back.
void push_front_requests(std::deque<StampedPath>& queue, const std::vector<StampedPath>& requests);
void warm_meta_cache();
[[noreturn]] void meta_reader();

// Deletes the save, its pin, and its replay file when no other save of the
// games folder names it.
base::Status<platform::FileError> delete_save(const fs::path& path);
std::optional<std::pair<fs::path, SaveMeta>> map_slot(const fs::path& games, std::string_view key);

}  // namespace rules::save
