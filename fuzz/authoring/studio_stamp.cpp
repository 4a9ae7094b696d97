// Any stamp pair through the stamp reader: the text up to the first 0x01
// byte, the picture after it. A pair is read or left out, never crashes;
// nothing larger than the shared PNG decoder's 4,096 a side is made; a read
// stamp holds codes and a mask of its size, codes 0 to 15 and map tables
// only, and written again reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/studio/region/region.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const size_t cut = in.find('\x01');
    const std::string_view text = in.substr(0, cut);
    const std::string_view picture = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
    const std::optional<studio::region::Clip> clip = studio::region::read_stamp(text, picture);
    if (!clip) return 0;
    const uint64_t cells = uint64_t(clip->width) * clip->height;
    if (clip->width > 4096 || clip->height > 4096 || clip->codes.size() != cells) std::abort();
    if (clip->mask && clip->mask->size() != cells) std::abort();
    for (uint8_t c : clip->codes)
        if (c > 15) std::abort();
    for (const auto& e : clip->entries)
        if (e.table < 1 || e.table > 4 || e.text.empty() || e.text.back() != '\n') std::abort();
    const auto again_picture = studio::region::stamp_picture(*clip);
    if (!again_picture) std::abort();
    const std::optional<studio::region::Clip> again =
        studio::region::read_stamp(studio::region::stamp_text(*clip), again_picture.value());
    if (!again || again->codes != clip->codes || again->mask != clip->mask || again->width != clip->width ||
        again->height != clip->height || again->entries.size() != clip->entries.size())
        std::abort();
    return 0;
}
