// The install's small text files: the remembered install path (any bytes,
// read as the file "install" is) and the play options of the game's own
// settings file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/qm/text/ini.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/locate.hpp"

namespace {

// One file of this process's own, rewritten for every input and removed at
// the end.
struct Remembered {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("morvek-fuzz-install-" + std::to_string(::getpid()));
    ~Remembered() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::filesystem::path& remembered() {
    static const Remembered r;
    return r.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(remembered().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // No variable, no program folder, no roots: only the remembered path.
    auto found = qm::install::locate_with(std::nullopt, std::nullopt, remembered(), {});
    if (found && !qm::install::is_install(*found)) std::abort();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)qm::install::PlayOptions::from_ini(qm::text::ini::Ini::parse(text));
    return 0;
}
