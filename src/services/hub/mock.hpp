// The mock hub: a fixed catalog with its files, written into a folder so
// that staged screens show a filled hub without any network.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/catalog.hpp"

namespace hub::mock {

struct MockMap {
    std::string name;
    Text title;
    Text text;
    std::uint32_t size = 0;
    std::uint8_t terrain = 0;
};

struct Out {
    std::vector<Entry> entries;
    std::filesystem::path root;

    base::Result<FileRef, std::string> file(const std::string& path, const std::string& name,
                                            const std::optional<std::string>& lang, const std::string& bytes);
    base::Result<base::Unit, std::string> maps(const std::string& id, bool campaign, const Text& title,
                                               const std::string& author, const Text& description,
                                               const std::vector<std::string>& langs,
                                               const std::vector<std::string>& requires_, const std::string& added,
                                               const std::vector<MockMap>& list);
    base::Result<base::Unit, std::string> a_mod(const std::string& id, const Text& title, const std::string& version,
                                                const Text& description, const std::vector<std::string>& requires_,
                                                const std::string& added);
};

// The gradient picture: red across, green down, blue 120, opaque.
std::string preview_png(std::uint32_t width, std::uint32_t height);

// Writes the mock into the folder, its "index.json" last.
base::Result<base::Unit, std::string> build(const std::filesystem::path& root);

}  // namespace hub::mock
