#include "authoring/difftest/translated_file.hpp"

#include "game/rules/save/file_names.hpp"

namespace difftest {

bool is_translated_file(std::string_view path) {
    auto stem = rules::save::split_name(path).stem;
    if (!stem) return false;
    size_t us = stem->rfind('_');
    if (us == std::string::npos) return false;
    std::string_view base = std::string_view(*stem).substr(0, us);
    std::string_view suffix = std::string_view(*stem).substr(us + 1);
    if (suffix.size() < 2 || suffix.size() > 27) return false;  // ASCII only, so bytes are characters
    for (char c : suffix)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    for (char c : base)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace difftest
