#include "rules/save/date_name.hpp"

#include "i18n/i18n.hpp"

namespace rules::save {

std::string date_name(const clock::Clock& c) {
    if (c.minutes < 60.0) return std::string(i18n::tr("Less than an hour"));
    return c.label();
}

}  // namespace rules::save
