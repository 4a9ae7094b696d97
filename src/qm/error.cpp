#include "qm/error.hpp"

#include <cstdio>

namespace qm {

namespace {

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

QmError QmError::io(std::string path, std::string os_error) {
    QmError e(Kind::Io);
    e.a_ = std::move(path);
    e.b_ = std::move(os_error);
    return e;
}

QmError QmError::io(const std::filesystem::path& path, const std::error_code& ec) {
    return io(path.string(), ec.message());
}

QmError QmError::no_install() { return QmError(Kind::NoInstall); }

QmError QmError::bad_magic(std::string expected) {
    QmError e(Kind::BadMagic);
    e.a_ = std::move(expected);
    return e;
}

QmError QmError::truncated(std::string what, uint64_t offset) {
    QmError e(Kind::Truncated);
    e.a_ = std::move(what);
    e.offset_ = offset;
    return e;
}

QmError QmError::bzip2(std::string message) {
    QmError e(Kind::Bzip2);
    e.a_ = std::move(message);
    return e;
}

QmError QmError::terrain(std::string message) {
    QmError e(Kind::Terrain);
    e.a_ = std::move(message);
    return e;
}

QmError QmError::trailing_bytes(uint64_t offset, uint64_t count) {
    QmError e(Kind::TrailingBytes);
    e.offset_ = offset;
    e.count_ = count;
    return e;
}

QmError QmError::bad_value(std::string section, std::string key, std::string value) {
    QmError e(Kind::BadValue);
    e.a_ = std::move(section);
    e.b_ = std::move(key);
    e.c_ = std::move(value);
    return e;
}

QmError QmError::missing(std::string section, std::string key) {
    QmError e(Kind::Missing);
    e.a_ = std::move(section);
    e.b_ = std::move(key);
    return e;
}

QmError QmError::bad_data(std::string what, uint64_t offset) {
    QmError e(Kind::BadData);
    e.a_ = std::move(what);
    e.offset_ = offset;
    return e;
}

QmError QmError::sound(std::string message) {
    QmError e(Kind::Sound);
    e.a_ = std::move(message);
    return e;
}

QmError QmError::missing_files(std::vector<std::string> names) {
    QmError e(Kind::MissingFiles);
    e.names_ = std::move(names);
    return e;
}

std::string QmError::text() const {
    switch (kind_) {
        case Kind::Io: return "cannot read " + a_ + ": " + b_;
        case Kind::NoInstall:
            return "no Quelmarch install found (set MORVEK_QM_DIR once, or put the game in ~/Games)";
        case Kind::BadMagic: return "not a " + a_ + " (bad magic bytes)";
        case Kind::Truncated: return a_ + " truncated at offset " + hex(offset_);
        case Kind::Bzip2: return "bzip2: " + a_;
        case Kind::Terrain: return "terrain: " + a_;
        case Kind::TrailingBytes: return std::to_string(count_) + " trailing bytes at " + hex(offset_);
        case Kind::BadValue: return "[" + a_ + "] " + b_ + "=" + c_ + ": bad value";
        case Kind::Missing: return "[" + a_ + "] " + b_ + " is missing";
        case Kind::BadData: return "bad " + a_ + " at offset " + hex(offset_);
        case Kind::Sound: return "sound: " + a_;
        case Kind::MissingFiles: {
            std::string s = "missing game files: ";
            for (size_t i = 0; i < names_.size(); ++i) {
                if (i) s += ", ";
                s += names_[i];
            }
            return s;
        }
    }
    return {};
}

}  // namespace qm
