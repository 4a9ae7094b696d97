// The on-disk cache of decoded pictures ("MVPC" files): one file per source
// picture file, found by a key of the source's path, length and modification
// time and of the cache and program versions. Purely an accelerator: every
// failure means "decode the source", never an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/diag/thread.hpp"
#include "formats/qm/gfx/image.hpp"
#include "program_version.hpp"

namespace qm::gfx::picture_cache {

namespace fs = std::filesystem;

inline constexpr uint32_t FORMAT_VERSION = 3;
// The program version the cache is bound to; the versioned folder name and
// every source key are made from this one constant.
inline constexpr const char* PROGRAM_VERSION = MORVEK_RELEASE;
inline constexpr uint64_t CAP_BYTES = 268435456;  // 256 MiB

// Bytes the cache folder is known to hold; unknown until the first write.
struct Budget {
    std::mutex mutex;
    std::optional<uint64_t> total;
};
extern Budget BUDGET;

// FNV-1a 64 a little-endian word at a time, then XOR of the length.
uint64_t cache_hash(const uint8_t* data, size_t n);

std::optional<fs::path> root_dir();
std::optional<fs::path> cache_dir();
// "1.7.1-f3"
std::string versioned_name();

uint64_t key_for(const std::string& name, uint64_t size, unsigned __int128 mtime_ns);
std::optional<uint64_t> source_key(const fs::path& path);
fs::path entry_path(const fs::path& folder, uint64_t key);

std::vector<uint8_t> encode(uint64_t key, const std::vector<gfx::Image>& pictures);
std::optional<std::vector<gfx::Image>> decode(uint64_t expected_key, std::span<const uint8_t> bytes);

std::optional<std::vector<gfx::Image>> read(const fs::path& folder, uint64_t key);
void write(const fs::path& folder, uint64_t key, const std::vector<gfx::Image>& pictures);

void prune();
void prune_in(const fs::path& root, const std::string& keep);
// Starts `prune` on its own thread (reported as "unnamed"), for the start-up
// to detach; an empty thread when none could be started (the old files then
// wait for the next run).
diag::Thread spawn_prune();

}  // namespace qm::gfx::picture_cache
