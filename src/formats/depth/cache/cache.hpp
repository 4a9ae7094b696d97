// The card cache: one compact JSON file per picture, named by the picture's
// key, so the network runs once per picture and install.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/sprites/cards.hpp"

namespace depth::cache {

using Card = qm::sprites::cards::Card;

// Written into every file and required when one is read.
inline constexpr const char* MODEL_TAG = "v2-small-266";
// A larger file is not a card file of ours.
inline constexpr uint64_t MAX_BYTES = uint64_t(4) << 20;

struct CardOut {
    std::array<float, 2> foot{};
    std::vector<float> verts;
    std::vector<uint32_t> tris;
};
struct EntryOut {
    uint32_t w = 0, h = 0;
    std::string model;
    std::vector<CardOut> cards;
};
struct EntryIn {
    uint32_t w = 0, h = 0;
    std::string model;
    std::vector<qm::sprites::cards::RawCard> cards;
};

std::filesystem::path path(const std::filesystem::path& folder, uint64_t key);
// What makes the writers' temporary names unique within the process: each
// write takes the next value (0 for the first). Two workers may write at once.
inline std::atomic<uint64_t> WRITE_COUNTER{0};
// The temporary file a write goes through: "." + the key (16 hex digits) +
// "." + the process id + "." + the counter's next value + ".tmp".
platform::TempName temp_name(uint64_t key);
// The file's text for these cards.
std::string text(uint32_t width, uint32_t height, const std::vector<Card>& cards);
// The cards of a valid file; a missing, malformed or foreign one gives none.
std::optional<std::vector<Card>> read(const std::filesystem::path& folder, uint64_t key, uint32_t width,
                                      uint32_t height);
std::optional<std::vector<Card>> parse(std::string_view text, uint32_t width, uint32_t height);
base::Status<platform::FileError> write(const std::filesystem::path& folder, uint64_t key, uint32_t width,
                                        uint32_t height, const std::vector<Card>& cards);

}  // namespace depth::cache
