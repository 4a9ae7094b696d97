// The depth model file: where the program looks for it, its download into
// the cache folder on the player's request, checked by size and SHA-256,
// and the download's progress for the options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/base/result.hpp"

namespace depth::fetch {

inline constexpr const char* MODEL_NAME = "depth-anything-v2-small-fp16-266.onnx";

// Where the model comes from and what it must be.
struct Source {
    std::string address;
    uint64_t size = 0;
    std::string sha256;
};
// The published file, a release asset of the project's account (no address
// in a build without one).
Source published();
// Whether the source names a file to fetch: an https address, its size and
// its digest. Without them a download could only fail its check.
bool fetchable();
namespace detail {
// A source in place of the published one (a test's local server).
inline std::mutex SOURCE_LOCK;
inline std::optional<Source> SOURCE_GIVEN;
}  // namespace detail

// The depth model file to load, when it is there.
std::optional<std::filesystem::path> model_file();
// (phase, percent): 0 idle, 1 downloading, 2 failed, 3 ready (the file is there).
std::pair<uint8_t, uint8_t> status();
// Starts the download in the background unless the file is there or one runs.
void start();
// How many downloads finished with the file in place in this process.
uint64_t downloads();
base::Status<std::string> check(const std::filesystem::path& path, uint64_t size, const std::string& digest);
// Blocks until the file is in the folder or the download failed.
base::Status<std::string> download(const std::filesystem::path& folder);

// After a model file of the right size failed to load: when its digest is
// not the published one it is moved aside and the status shows failed, so
// the player can fetch it again. Only the copy in the cache folder is
// touched, never a file named by MORVEK_DEPTH_MODEL.
void refuse_broken(const std::filesystem::path& path);

}  // namespace depth::fetch
