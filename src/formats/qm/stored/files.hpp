// File operations of the program's own game folder that never follow a link
// standing in their way: new files are created fresh (a link at the name is
// removed, not written through) and trees are removed with their links
// removed as links, so a planted link cannot turn a write or a delete onto
// files elsewhere.
#pragma once

#include <filesystem>

#include "core/base/result.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/stored/io_error.hpp"

namespace qm::stored {

// Copies the file (not followed when it is a link) to `to` through a fresh
// sibling work file that a rename then puts in place.
base::Status<IoError> copy_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the path and, for a folder, everything below it; a link is removed
// as a link. Missing is an error of the not-found kind.
base::Status<IoError> remove_tree(const std::filesystem::path& p);

}  // namespace qm::stored
