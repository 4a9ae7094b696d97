// Archives made at test time: a small game tree packed with the zip and 7z
// tools, and zips written by python3's zipfile for names and sizes those
// tools will not write.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/qm/install/tree.hpp"

namespace unpacktest {

namespace fs = std::filesystem;

inline bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command in a folder; true when it succeeded.
inline bool sh(const fs::path& dir, const std::string& cmd) {
    return std::system(("cd " + quoted(dir) + " && " + cmd + " >/dev/null 2>&1").c_str()) == 0;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A game of the smallest kind, with a picture big enough for several chunks.
inline Files game_files() {
    std::string picture;
    for (uint32_t i = 0; i < 700000; ++i) picture += static_cast<char>((i * 7919u) >> 5);
    return {
        {"Maps_Rus/Map1.qmm", "map one"},
        {"Maps_Rus/Map2.qmm", "map two"},
        {"Rus_Units.ini", "[Unit1]\r\nName=Knight\r\n"},
        {"Graphics/Big.lit", picture},
        {"Graphics/Empty.ugs", ""},
    };
}

inline uint64_t total_of(const Files& files) {
    uint64_t n = 0;
    for (const auto& f : files) n += f.second.size();
    return n;
}

inline void write_tree(const fs::path& root, const Files& files) {
    for (const auto& [rel, bytes] : files) testtree::write(root / rel, bytes);
}

// Runs a python3 script (zipfile is imported) in a folder.
inline bool python(const fs::path& dir, const std::string& body) {
    testtree::write(dir / "make.py", "import zipfile, struct\n" + body);
    return sh(dir, "python3 make.py");
}

// Python helpers: zip(path, [(name, bytes)], method) writes a zip; lie(path,
// name, size) sets the uncompressed size that both directories declare for
// a member; rename(path, old, new) replaces a name's bytes (same length) in
// both directories.
inline constexpr const char* PY_HELPERS = R"(
def zip(path, members, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, 'w', method) as z:
        for n, d in members:
            z.writestr(n, d)
def lie(path, name, size):
    b = bytearray(open(path, 'rb').read())
    nb = name.encode()
    for sig, name_at, len_at, size_at in ((b'PK\x03\x04', 30, 26, 22), (b'PK\x01\x02', 46, 28, 24)):
        i = b.find(sig)
        while i >= 0:
            nl, = struct.unpack_from('<H', b, i + len_at)
            if bytes(b[i + name_at:i + name_at + nl]) == nb:
                struct.pack_into('<I', b, i + size_at, size)
            i = b.find(sig, i + 4)
    open(path, 'wb').write(b)
def rename(path, old, new):
    b = open(path, 'rb').read()
    assert len(old) == len(new) and b.count(old) == 2
    open(path, 'wb').write(b.replace(old, new))
)";

}  // namespace unpacktest
