// The studio's start page, in the studio's own look: the packages opened
// lately, the packages folder, the example package and a form for a new
// package, with a way back to the menu. The App makes the page when the
// studio opens with no package to reopen, runs `show` once a frame inside
// the toolkit's frame, and acts on its result: open the studio on a folder,
// or go back to the menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/kit/base/settings/settings.hpp"

namespace ui::studio::start {

// The studio guide's page beside the install guide on the project's pages
// host, in the interface language; empty in a build that names no project,
// which then offers no link.
std::string guide_address();

struct Entry {
    std::filesystem::path path;
    // The folder's last component (bad UTF-8 replaced), else the whole path.
    std::string name;
    uint32_t maps = 0;
    // Seconds since 1970 (UTC) of the last opening; 0 for a listed folder.
    uint64_t opened = 0;
    bool operator==(const Entry&) const = default;
};

// The folder "packages" in the program's data folder, made when missing;
// none without a data folder or when it cannot be made.
std::optional<std::filesystem::path> packages_folder();
// The entries of the package's "maps" folder that hold a map.toml.
uint32_t map_count(const std::filesystem::path& package);
// The entry of a package folder.
Entry entry_of(const std::filesystem::path& folder, uint64_t opened);
// "YYYY-MM-DD HH:MM" in UTC.
std::string utc_minute(uint64_t seconds);

struct Open {
    std::filesystem::path folder;
    bool operator==(const Open&) const = default;
};
struct Back {
    bool operator==(const Back&) const = default;
};
// A frame's result: nothing, open a package folder, or back to the menu.
using Result = std::variant<std::monostate, Open, Back>;

// A folder the platform's folder chooser delivered, and what it was for.
struct FolderChoice {
    std::filesystem::path folder;
    enum Purpose : uint8_t { OpenIt, Where } purpose = OpenIt;
};

// The example package: its folder and its title in each language.
struct Example {
    std::filesystem::path folder;
    std::string title_en, title_ru;
};
// The first of the folders that holds a package.toml, with its titles.
std::optional<Example> find_example(const std::vector<std::filesystem::path>& candidates);

// The page's footer row: "Back to the menu" (sets the choice to Back), the
// studio guide's link where the build has one, and the program's name and
// version at the right end.
void footer_row(Result& choice);

struct StartPage {
    std::vector<Entry> recent;
    // The packages folder's packages, read at each "Open package folder…".
    std::vector<Entry> listed;
    bool form_open = false;
    bool list_open = false;
    std::string folder_name = "my-package";
    // Where new packages and the example's copy go.
    std::optional<std::filesystem::path> where_folder;
    std::optional<std::string> error_line;
    std::optional<Example> example;
    std::optional<FolderChoice> pending;

    // The page as the studio's entry makes it: the recent packages that
    // still hold a package.toml, the packages folder as the place for new
    // ones, the example from the first candidate folder that has it.
    static StartPage create(const std::vector<ui::settings::RecentPackage>& recent,
                            const std::vector<std::filesystem::path>& example_candidates);

    // One frame of the page inside the toolkit's frame.
    Result show();
};

}  // namespace ui::studio::start
