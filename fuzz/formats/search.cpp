// Search on arbitrary bytes: a found range lies inside the text, and folding
// keeps the number of characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/qm/text/text.hpp"
#include "core/search/search.hpp"
#include "core/text/utf8.hpp"

namespace {
size_t chars(std::string_view s) {
    size_t n = 0, i = 0;
    while (i < s.size()) text::next_utf8(s, i), ++n;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t cut = all.find('\0');
    std::string_view query = all.substr(0, cut);
    std::string_view text = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
    if (auto r = search::find(text, query))
        if (r->start >= r->end || r->end > text.size()) std::abort();
    if (chars(search::fold(text)) != chars(text)) std::abort();
    std::string_view further[] = {query};
    if (auto m = search::matches(query, text, further); m && m->range && m->range->end > text.size()) std::abort();
    return 0;
}
