// Any bytes as the picture file a mapmaker imports for an event: the import
// answers a status text to show, or a 128 x 128 picture of opaque pixels.
// Nothing else, and nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "ui/screens/editor/events/events.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto got = ui::editor::events::picture_of_file(bytes, "fuzz.png");
    if (const auto* text = std::get_if<std::string>(&got)) {
        if (text->empty()) std::abort();
        return 0;
    }
    const auto& picture = std::get<std::vector<uint8_t>>(got);
    // Width and height words, then one 16-bit pixel each with its top nibble full.
    if (picture.size() != 4 + 128 * 128 * 2 || picture[0] != 128 || picture[1] != 0 || picture[2] != 128 ||
        picture[3] != 0)
        std::abort();
    for (size_t i = 5; i < picture.size(); i += 2)
        if ((picture[i] & 0xF0) != 0xF0) std::abort();
    return 0;
}
