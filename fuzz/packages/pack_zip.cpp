// A .mvpack archive into the file set: any bytes give a set within the
// limits or one message, and never more than 64 MiB of entries held.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "packages/pack/files/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    auto f = pack::files::Files::from_zip(in);
    if (!f.ok()) {
        if (f.error().empty()) std::abort();
        return 0;
    }
    if (f->files.size() > pack::files::MAX_FILES) std::abort();
    std::uint64_t total = 0;
    for (const auto& [path, bytes] : f->files) {
        if (pack::files::safe_path(path) != path || pack::files::is_skipped_top(path)) std::abort();
        if (bytes.size() > pack::files::MAX_FILE) std::abort();
        total += bytes.size();
    }
    if (total > pack::files::MAX_TOTAL) std::abort();
    for (const auto& d : f->refused.diagnostics)
        if (d.message != "unsafe path in the archive: absolute paths, `..` and backslashes are not allowed")
            std::abort();
    return 0;
}
