// Scrubbing the user's folders out of texts that leave the device: the home
// folder becomes "<home>", the source-game folder "<qm>", the saves folder
// "<saves>" and given save names "<save>". Longest folders first, both slash
// directions, ASCII letters matched without regard to case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry::sanitize {

class Paths {
public:
    struct Entry {
        std::string path;
        std::string_view placeholder;
    };

    static Paths make(const std::optional<std::filesystem::path>& home, const std::optional<std::filesystem::path>& qm,
                      const std::optional<std::filesystem::path>& saves, const std::vector<std::string>& save_names);
    // The folders of this run: the home, source-game and saves folders, and
    // the program's own folders and the located install, which may lie
    // outside the home folder; each also in its links-resolved form.
    static Paths of_run(const std::optional<std::filesystem::path>& qm);

    std::string clean(std::string_view text) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add(std::string text, std::string_view placeholder);
    void sort();
    std::vector<Entry> entries_;
};

}  // namespace telemetry::sanitize
