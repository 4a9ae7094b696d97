// A new package that starts playable: one map "main" with a hero, one enemy
// army held in its camp by a trigger and the victory for beating it, a 50 by
// 50 meadow, texts in English and Russian; or the user's own copy of the
// shipped example.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace studio::newpkg {

// The package id of a typed name: lower-case ASCII letters and digits joined
// by single hyphens; "new-package" when nothing is left.
std::string slug(std::string_view name);

// The new package folder, or a text ready to show. A failed write leaves no
// folder behind.
base::Result<std::filesystem::path, std::string> create(const std::filesystem::path& parent, std::string_view name);

// The example package's copy in the parent folder, under the example's
// folder name: made when missing (its regular files, links left out; the
// folder appears whole or not at all), else the copy made before, with the
// user's edits in it. A name taken by something that is no package is
// refused with a text ready to show.
base::Result<std::filesystem::path, std::string> copy_example(const std::filesystem::path& parent,
                                                              const std::filesystem::path& example);

}  // namespace studio::newpkg
