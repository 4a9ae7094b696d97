#include "remote_config/good_address.hpp"

#include <mutex>

#include "search/unicode.hpp"
#include "text/utf8.hpp"

namespace remote_config {

bool good_address(std::string_view address) {
    if (!address.starts_with("https://") || address.size() < 9) return false;
    for (size_t i = 0; i < address.size();) {
        const char32_t c = text::next_utf8(address, i);
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '\\' || search::unicode::is_white_space(c)) return false;
    }
    return true;
}

namespace {
std::mutex lock;
std::optional<std::vector<std::string>> given;
}  // namespace

std::vector<std::string> hub() {
    std::lock_guard g(lock);
    return given.value_or(std::vector<std::string>{});
}

void use_hub(std::optional<std::vector<std::string>> list) {
    std::lock_guard g(lock);
    given = std::move(list);
}

}  // namespace remote_config
