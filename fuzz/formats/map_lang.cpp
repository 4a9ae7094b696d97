// The map language: a stored code, the texts' letters and the file name.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz/driver/split.hpp"
#include "formats/qm/text/map_lang.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> texts = fuzz::split(in, '\n');
    auto from_texts = qm::text::map_lang::of_texts(texts);
    auto code = qm::text::map_lang::of_code(texts.front());
    (void)qm::text::map_lang::of_file_name(texts.back());
    auto chosen = qm::text::map_lang::language_of(texts.front(), from_texts, texts.back());
    // A stored code that reads wins over everything else.
    if (code && chosen != code) std::abort();
    return 0;
}
