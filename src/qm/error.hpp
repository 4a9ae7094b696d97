// The error of every source-game reader: ini tables, texts, pictures, sounds,
// map files and the install. Callers show or log text().
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/result.hpp"

namespace qm {

class QmError {
public:
    enum class Kind : uint8_t {
        Io,
        NoInstall,
        BadMagic,
        Truncated,
        Bzip2,
        Terrain,
        TrailingBytes,
        BadValue,
        Missing,
        BadData,
        Sound,
        MissingFiles,
    };

    static QmError io(std::string path, std::string os_error);
    static QmError io(const std::filesystem::path& path, const std::error_code& ec);
    static QmError no_install();
    static QmError bad_magic(std::string expected);
    static QmError truncated(std::string what, uint64_t offset);
    static QmError bzip2(std::string message);
    static QmError terrain(std::string message);
    static QmError trailing_bytes(uint64_t offset, uint64_t count);
    static QmError bad_value(std::string section, std::string key, std::string value);
    static QmError missing(std::string section, std::string key);
    static QmError bad_data(std::string what, uint64_t offset);
    static QmError sound(std::string message);
    static QmError missing_files(std::vector<std::string> names);

    Kind kind() const { return kind_; }
    // The display text, as callers show or log it.
    std::string text() const;

    // What the case carries: a is the path, name, message or section; b the
    // operating system's error or the key; c the value.
    const std::string& a() const { return a_; }
    const std::string& b() const { return b_; }
    const std::string& c() const { return c_; }
    uint64_t offset() const { return offset_; }
    uint64_t count() const { return count_; }
    const std::vector<std::string>& names() const { return names_; }

    bool operator==(const QmError&) const = default;

private:
    explicit QmError(Kind k) : kind_(k) {}
    Kind kind_;
    std::string a_, b_, c_;
    uint64_t offset_ = 0;
    uint64_t count_ = 0;
    std::vector<std::string> names_;
};

template <class T>
using QmResult = base::Result<T, QmError>;

}  // namespace qm
