// Taking one file out of a ZIP archive (hub downloads): only a plain
// relative member name, at most a fixed number of bytes, and every failure
// as one sentence the caller shows or logs as it is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace archive {

// The most bytes a member may have.
inline constexpr size_t MEMBER_LIMIT = 268435456;

// Not empty, no ':' or '\', not absolute, and no empty, "." or ".." piece.
bool plain_member(std::string_view name);

// The bytes of the member stored under exactly this name.
base::Result<std::string, std::string> member(const std::filesystem::path& zip, std::string_view name);

// The same with another limit (tests use a small one).
base::Result<std::string, std::string> member_within(const std::filesystem::path& zip, std::string_view name,
                                                     size_t limit);

}  // namespace archive
