// A mod's folder under the hub folder and its manifest: every file as
// installed (logical path, size and digest) and the hub files it came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"
#include "core/record/record.hpp"

namespace hub::mods {

struct ManifestFile {
    std::string path;
    std::uint64_t size = 0;
    std::string sha256;
    bool operator==(const ManifestFile&) const = default;
};

struct Manifest {
    std::vector<ManifestFile> files;
    std::vector<FileRef> sources;
    bool operator==(const Manifest&) const = default;
};

template <class = void>
const auto& describe(record::Of<ManifestFile>) {
    using record::field;
    static const auto d = record::fields<ManifestFile>("ManifestFile", field("path", &ManifestFile::path),
                                                       field("size", &ManifestFile::size),
                                                       field("sha256", &ManifestFile::sha256));
    return d;
}
template <class = void>
const auto& describe(record::Of<Manifest>) {
    using record::field;
    static const auto d =
        record::fields<Manifest>("Manifest", field("files", &Manifest::files), field("sources", &Manifest::sources));
    return d;
}

std::filesystem::path mod_dir(const std::filesystem::path& hub, std::string_view id);
std::filesystem::path mod_files_dir(const std::filesystem::path& hub, std::string_view id);

std::optional<Manifest> read_manifest(const std::filesystem::path& hub, std::string_view id);
base::Result<base::Unit, std::string> write_manifest(const std::filesystem::path& hub, std::string_view id,
                                                     const Manifest& manifest);

// One entry per listed file of the folder, logical sizes and digests.
base::Result<std::vector<ManifestFile>, std::string> manifest_entries(const std::filesystem::path& files);

// Whether the file the entry names is there with its size and digest.
bool matches_entry(const std::filesystem::path& files, const ManifestFile& entry);

// The paths of the mod's files that are missing or damaged: by the
// manifest, else those of its listed files that do not read through.
base::Result<std::vector<std::string>, std::string> damaged_files(const std::filesystem::path& hub,
                                                                  std::string_view id);

// The mod's prepared game folder, built again when next played.
void drop_game_folder(const std::filesystem::path& hub, std::string_view id);

}  // namespace hub::mods
