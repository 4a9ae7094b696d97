// Release notes on arbitrary text: no version notes and no backquotes in
// any note.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/update/feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& n : update::parse_notes(text)) {
        if (n.kind == update::Note::Version) std::abort();
        if (n.text.find('`') != std::string::npos) std::abort();
    }
    return 0;
}
