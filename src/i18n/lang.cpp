#include "i18n/lang.hpp"

#include <cctype>

#include "search/unicode.hpp"

namespace i18n {

std::atomic<uint8_t> LANG{0};

std::optional<Lang> lang_from_code(std::string_view code) {
    code = search::unicode::trim(code);
    if (code.size() != 2) return std::nullopt;
    char a = static_cast<char>(std::tolower(static_cast<unsigned char>(code[0])));
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])));
    if (a == 'e' && b == 'n') return Lang::English;
    if (a == 'r' && b == 'u') return Lang::Russian;
    return std::nullopt;
}

Lang lang() {
    if (const std::optional<Lang>& o = OVERRIDE.slot()) return *o;
    return LANG.load(std::memory_order_relaxed) == 1 ? Lang::Russian : Lang::English;
}

void set_lang(Lang l) { LANG.store(l == Lang::Russian ? 1 : 0, std::memory_order_relaxed); }

}  // namespace i18n
