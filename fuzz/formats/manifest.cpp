// The manifest reader: any text gives a manifest or an error text, and an
// accepted manifest holds only safe paths and lowercase digests.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/qm/integrity/check.hpp"
#include "formats/qm/integrity/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto m = qm::integrity::parse(in);
    if (!m.ok()) return 0;
    for (const auto& f : m.value().files) {
        if (!qm::integrity::safe_rel(f.path)) std::abort();
        for (char c : f.sha256)
            if (c >= 'A' && c <= 'F') std::abort();
        (void)qm::integrity::needed_to_play(f.path);
    }
    return 0;
}
