// The tests' one temporary folder: new and private for each guard, removed
// with everything in it when the guard goes.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace morvek_test {

// A new folder under the temporary folder. Canonical, so tests can compare
// it with paths the code resolves itself.
inline std::filesystem::path make_temp_dir(std::string_view tag = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("morvek-" + std::string(tag) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return std::filesystem::canonical(pattern);
}

class TempDir {
public:
    explicit TempDir(std::string_view tag = "test") : path_(make_temp_dir(tag)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

}  // namespace morvek_test
