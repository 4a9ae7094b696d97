#include "core/i18n/tr.hpp"

#include "core/i18n/ru_catalog.hpp"

namespace i18n {

std::string_view tr_in(Lang l, std::string_view english) {
    if (l == Lang::English) return english;
    const ru_catalog::Map& ru = ru_catalog::ru();
    auto it = ru.find(english);
    return it == ru.end() ? english : it->second;
}

}  // namespace i18n
