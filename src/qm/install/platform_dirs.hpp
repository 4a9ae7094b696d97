// The program's data folder and the install roots under HOME, until the
// platform module provides them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace qm::install::standin {

inline std::optional<std::filesystem::path> home() {
    const char* h = std::getenv("HOME");
    if (!h) return std::nullopt;
    return std::filesystem::path(h);
}

inline std::optional<std::filesystem::path> app_dir() {
    auto h = home();
    if (!h) return std::nullopt;
    return *h / "Documents" / "Morvek";
}

inline std::vector<std::filesystem::path> install_roots() {
    auto h = home();
    if (!h) return {};
    return {*h / "Documents" / "Quelmarch", *h / "Documents"};
}

}  // namespace qm::install::standin
