// The release feed on arbitrary bytes: none, an error, or a release newer
// than the program whose notes begin with its version.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/update/feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const update::Version own{1, 7, 1};
    auto r = update::parse_releases(text, own, "morvek");
    if (r && *r) {
        const update::Release& rel = **r;
        if (!(rel.version > own)) std::abort();
        if (rel.notes.empty() || rel.notes.front().kind != update::Note::Version ||
            rel.notes.front().version != rel.version)
            std::abort();
    }
    (void)update::Version::parse(text);
    return 0;
}
