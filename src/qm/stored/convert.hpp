// The background conversion of the program's own game folder. Until the
// conversion job is in place, its entry point leaves every folder as it is.
#pragma once

#include <filesystem>

namespace qm::stored {

void compress_owned_in_background(const std::filesystem::path& folder);

}  // namespace qm::stored
