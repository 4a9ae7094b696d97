// The studio's own files under a package's ".editor" folder. The folder may
// come from anywhere, so it is walked part by part, no link is followed, and
// files are written through a temporary and a rename.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/local/local.hpp"

namespace studio::guarded {

base::Result<std::vector<std::string>, std::string> parts_of(std::string_view path);
base::Result<std::pair<std::filesystem::path, std::filesystem::path>, std::string> canonical(
    const std::filesystem::path& root);
base::Result<bool, std::string> real_dir(const std::filesystem::path& folder, bool create);
bool real_folder(const std::filesystem::path& root, std::string_view path);
std::optional<std::string> read(const std::filesystem::path& root, std::string_view path);
// Several files, each to a temporary beside it first; only when every one
// is written are they renamed over their targets, in order. A failure before
// the renames leaves every target as it was. The failing file's place in the
// list and the error.
std::optional<std::pair<std::size_t, std::string>> write_all(
    const std::filesystem::path& root, const std::vector<std::pair<std::string_view, std::string_view>>& files);

// Tests refuse a write: asked with each path before its bytes go out; a
// text answer fails that write with it.
using WriteHook = std::function<std::optional<std::string>(std::string_view path)>;
inline constinit local::Local<WriteHook> WRITE_HOOK{[] { return WriteHook(); }};

}  // namespace studio::guarded
