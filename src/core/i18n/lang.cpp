#include "core/i18n/lang.hpp"

#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"

namespace i18n {

std::atomic<uint8_t> LANG{0};

std::optional<Lang> lang_from_code(std::string_view code) {
    code = search::unicode::trim(code);
    if (code.size() != 2) return std::nullopt;
    if (text::ascii::iequals(code, "en")) return Lang::English;
    if (text::ascii::iequals(code, "ru")) return Lang::Russian;
    return std::nullopt;
}

Lang lang() {
    if (const std::optional<Lang>& o = OVERRIDE.slot()) return *o;
    return LANG.load(std::memory_order_relaxed) == 1 ? Lang::Russian : Lang::English;
}

void set_lang(Lang l) { LANG.store(l == Lang::Russian ? 1 : 0, std::memory_order_relaxed); }

}  // namespace i18n
