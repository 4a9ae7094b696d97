#include "ui/language/language.hpp"

#include <mutex>

#include "i18n/lang.hpp"

namespace ui::language {

namespace {
std::mutex MUTEX;
std::optional<std::string> CHOSEN;
}  // namespace

void set(std::optional<std::string> prefix) {
    i18n::set_lang(prefix ? i18n::Lang::English : i18n::Lang::Russian);
    std::lock_guard<std::mutex> lock(MUTEX);
    CHOSEN = std::move(prefix);
}

std::optional<std::string> data_prefix() {
    std::lock_guard<std::mutex> lock(MUTEX);
    return CHOSEN;
}

}  // namespace ui::language
