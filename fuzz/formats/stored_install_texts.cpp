// The small readers of the install's own files: the executable's section
// table, the .env lines and map names never fail loudly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/diag/secret.hpp"
#include "formats/qm/install/dotenv.hpp"
#include "formats/qm/install/maps.hpp"
#include "formats/qm/install/pe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    (void)qm::install::pe_file_offset(in, 0x484466);
    for (const auto& p : qm::install::parse_env(in)) {
        if (p.key.empty()) std::abort();
        (void)diag::shown(p.value);
    }
    auto stem = qm::install::map_stem(in);
    if (stem.size() > in.size()) std::abort();
    return 0;
}
