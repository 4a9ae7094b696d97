// Unpacking any bytes as a mod's zip: nothing lands outside the
// destination, and every name returned is one a mod may use.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/hub/guards.hpp"
#include "services/hub/mods/unpack.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("morvek-fuzz-mod-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "in" / "out", ec);
    const fs::path zip = root / "in" / "a.zip";
    std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto names = hub::mods::unpack_zip_within(zip, root / "in" / "out", 64, 1 << 20);
    // Only whole "." and ".." parts climb; "..ta/a.txt" is an ordinary name.
    if (names)
        for (const auto& n : *names) {
            if (n.empty() || n.front() == '/') std::abort();
            for (const auto& part : fs::path(n))
                if (part == "." || part == "..") std::abort();
        }
    // Only the archive and the destination may stand in the folder.
    for (const auto& e : fs::directory_iterator(root / "in"))
        if (e.path() != zip && e.path() != root / "in" / "out") std::abort();
    for (const auto& e : fs::directory_iterator(root))
        if (e.path() != root / "in") std::abort();
    return 0;
}
