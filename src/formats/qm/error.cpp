#include "formats/qm/error.hpp"
#include "formats/qm/install/advice.hpp"

#include <cstdio>

namespace qm {

namespace {

using E = QmError;

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

const char* verb(IoOp op) {
    switch (op) {
        case IoOp::Read: return "read";
        case IoOp::Write: return "write";
        case IoOp::Remove: return "remove";
    }
    return "read";
}

std::string show(const E::Io& e) {
    // A file-layer error carries its path in its cause.
    if (e.path.empty()) return std::string("cannot ") + verb(e.op) + " " + e.reason();
    return std::string("cannot ") + verb(e.op) + " " + e.path.string() + ": " + e.reason();
}
std::string show(const E::NoInstall&) { return std::string("no Quelmarch install found: ") + install::ADVICE; }
std::string show(const E::BadMagic& e) { return "not a " + e.what + " (bad magic bytes)"; }
std::string show(const E::Truncated& e) { return e.what + " truncated at offset " + hex(e.offset); }
std::string show(const E::Bzip2& e) { return "bzip2: " + e.message; }
std::string show(const E::Terrain& e) { return "terrain: " + e.message; }
std::string show(const E::Trailing& e) { return std::to_string(e.count) + " trailing bytes at " + hex(e.offset); }
std::string show(const E::BadIniValue& e) { return "[" + e.section + "] " + e.key + "=" + e.value + ": bad value"; }
std::string show(const E::MissingIniKey& e) { return "[" + e.section + "] " + e.key + " is missing"; }
std::string show(const E::BadValue& e) { return "bad " + e.what + " at offset " + hex(e.offset); }
std::string show(const E::Sound& e) { return "sound: " + e.message; }
std::string show(const E::MissingGameFiles& e) {
    std::string s = "missing game files: ";
    for (size_t i = 0; i < e.paths.size(); ++i) {
        if (i) s += ", ";
        s += e.paths[i];
    }
    return s;
}
std::string show(const E::Unpack& e) { return e.error.text(); }
std::string show(const E::Import& e) { return e.error.text(); }

}  // namespace

std::string QmError::text() const {
    return std::visit([](const auto& c) { return show(c); }, case_);
}

}  // namespace qm
