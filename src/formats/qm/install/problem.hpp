// What stopped the last load of the install, kept for the start and import
// screens to explain, and the import screen's player-copy switch.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::install {

// A MORVEK_QM_DIR that names no install: its value as the log shows it, and
// why the folder is none ("no such folder", "missing Rus_Units.ini", ...).
struct Refused {
    std::string value, why;
    bool operator==(const Refused&) const = default;
};

struct Problem {
    enum class Kind { NotFound, LoadFailed, MissingFiles };

    Kind kind = Kind::NotFound;
    // NotFound: the program's own folder; MissingFiles: the install.
    std::filesystem::path folder;
    // NotFound: what the folder lacks to be an install; MissingFiles: the
    // required game files the install lacks, as manifest paths.
    std::vector<std::string> files;
    // LoadFailed: the load error's text.
    std::string text;
    // NotFound: the variable's folder, when it named one that is no install.
    std::optional<Refused> qm_dir;

    static Problem not_found(std::filesystem::path folder, std::vector<std::string> lacks,
                             std::optional<Refused> qm_dir);
    static Problem load_failed(std::string text);
    static Problem missing_files(std::filesystem::path install, std::vector<std::string> files);

    bool operator==(const Problem&) const = default;
};

void set_problem(std::optional<Problem> p);
std::optional<Problem> problem();

// Whether the player's own copy of the game may be taken: the game import
// allows it once its automatic way of getting the game cannot start or ends
// without one. The program never takes it back; tests put it back as they
// found it (`allowed` false).
void allow_player_copy(bool allowed = true);
bool player_copy_allowed();

}  // namespace qm::install
