// The catalog reader and fill on arbitrary text: no crash, and every entry
// read has two non-empty sides.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/i18n/catalog.hpp"
#include "core/i18n/fill.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = i18n::parse_catalog("fuzz.txt", text);
    if (r)
        for (const i18n::Entry& e : r.value())
            if (e.english.empty() || e.russian.empty() || e.line == 0) std::abort();
    std::string out = i18n::fill(text, {{"a", 1}, {"", "x"}, {"b", 2.5}});
    (void)out;
    return 0;
}
