// The dotenv-style file of install variables (".env"): each variable it
// names that is not yet set enters the process environment. (Stand-in until
// the install subsystem arrives; it keeps this name and contract.)
#pragma once

#include <filesystem>
#include <optional>

namespace qm::install {

// Reads ".env" from MORVEK_CONFIG_DIR, else the data folder, and logs what
// it did. Called once by the entry before any other thread starts.
void load_dotenv();
// The same for one given file; false when it cannot be read.
bool load_dotenv_file(const std::filesystem::path& path);

}  // namespace qm::install
