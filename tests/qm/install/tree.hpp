// Small file trees for the install tests: a fresh temporary folder, files
// written in one call, environment variables set for one test, and the run
// log's lines captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testtree {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("morvek-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
        path_ = fs::canonical(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& rel) const { return path_ / rel; }

private:
    fs::path path_;
};

inline void write(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The two things that make a folder an install.
inline void make_install(const fs::path& dir) {
    fs::create_directories(dir / "Maps_Rus");
    write(dir / "Rus_Units.ini", "[Unit1]\r\n");
}

// Sets (or unsets) a variable for the life of the guard.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The log lines written while the guard lives, without their time prefix.
class LogLines {
public:
    LogLines() { testing::internal::CaptureStderr(); }
    ~LogLines() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> take() {
        taken_ = true;
        std::string all = testing::internal::GetCapturedStderr();
        std::vector<std::string> out;
        size_t i = 0;
        while (i < all.size()) {
            size_t j = all.find('\n', i);
            if (j == std::string::npos) j = all.size();
            std::string line = all.substr(i, j - i);
            if (line.size() > 11 && line[0] == '[' && line[9] == ']') line = line.substr(11);
            out.push_back(line);
            i = j + 1;
        }
        return out;
    }

private:
    bool taken_ = false;
};

}  // namespace testtree
