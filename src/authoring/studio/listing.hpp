// Which files of an open package the studio shows and touches: the walk of
// the package folder, the text-file test and the admission of package paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace studio {

// An entry the walk could not read: its package path ("maps/" for a
// folder) and the system's reason.
struct Unreadable {
    std::string path, why;
    bool operator==(const Unreadable&) const = default;
};

// Hidden names are skipped at every level; links are listed under their own
// name only when they lead to a regular file inside the package, and folders
// deeper than 32 levels below the top are not entered. Only an unreadable
// `folder` itself is an error: an entry below it that cannot be read goes
// to `unreadable` and the walk lists the rest.
std::optional<std::string> list(const std::filesystem::path& canonical_root, const std::filesystem::path& folder,
                                const std::string& prefix, std::uint32_t depth, std::vector<std::string>& out,
                                std::vector<Unreadable>& unreadable);

bool is_text(std::string_view path);

// The path unchanged when it is a plain relative package path.
base::Result<std::filesystem::path, std::string> safe_rel(std::string_view path);

// Component-wise: `inner` is `outer` or lies below it (both canonical).
bool is_inside(const std::filesystem::path& outer, const std::filesystem::path& inner);

// A path or name as messages quote it: double quotes, with quotes,
// backslashes and control characters escaped.
std::string quoted(std::string_view text);

}  // namespace studio
