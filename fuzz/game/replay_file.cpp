// The replay file reader on arbitrary bytes: no crash, the reported end
// lies inside the input at a record boundary the reader reached, and a
// record that did not decode ends a read only past the first keyframe.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/recording/file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules::recording;
    auto r = file::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r) return 0;
    if (r->end < 8 || r->end > size) std::abort();
    if (!r->stop.empty() && (r->segments.empty() || r->end == size)) std::abort();
    for (const auto& s : r->segments)
        for (const auto& k : s.checkpoints)
            if (k.at == 0 || k.at > s.entries.size()) std::abort();
    return 0;
}
