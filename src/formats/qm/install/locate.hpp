// Finding the player's copy of the source game. Order: the folder in
// MORVEK_QM_DIR, the program's own folder, the remembered path, then each
// install root searched up to three folder levels deep in name order; the
// first install found wins. Installs found by the variable or the roots are
// remembered for the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/qm/install/problem.hpp"

namespace qm::install {

std::optional<std::filesystem::path> locate();

// What MORVEK_QM_DIR names when that is no install (as the log says it);
// none when the variable is unset or names an install.
std::optional<Refused> refused_qm_dir();

std::optional<std::filesystem::path> locate_with(const std::optional<std::string>& qm_dir,
                                                 const std::optional<std::filesystem::path>& exe_install,
                                                 const std::optional<std::filesystem::path>& config,
                                                 const std::vector<std::filesystem::path>& roots);

// The folder when it is an install, else the first install among its
// non-hidden sub-folders (name order, depth first, depth levels below it).
std::optional<std::filesystem::path> search(const std::filesystem::path& folder, int depth);

// The folder of the running executable, install or not.
std::optional<std::filesystem::path> exe_folder();
// The program's own folder when it is an install.
std::optional<std::filesystem::path> exe_dir();

// The last install folder located (never a mod's folder).
std::optional<std::filesystem::path> base_dir();
void set_located(const std::filesystem::path& folder);

// The remembered-path file "install" in MORVEK_CONFIG_DIR or the program's
// data folder.
std::optional<std::filesystem::path> config_file();
// Writes the found folder into the file through a temporary sibling; failures
// are ignored.
void remember(const std::optional<std::filesystem::path>& file, const std::filesystem::path& found);

}  // namespace qm::install
