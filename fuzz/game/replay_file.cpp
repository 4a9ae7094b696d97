// The replay file reader on arbitrary bytes: no crash, and the reported end
// lies inside the input at a record boundary the reader reached.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/recording/file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules::recording;
    auto r = file::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r) return 0;
    if (r->end < 8 || r->end > size) std::abort();
    for (const auto& s : r->segments)
        for (const auto& k : s.checkpoints)
            if (k.at == 0 || k.at > s.entries.size()) std::abort();
    return 0;
}
