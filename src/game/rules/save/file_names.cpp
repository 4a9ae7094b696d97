#include "game/rules/save/file_names.hpp"

#include "core/text/utf8.hpp"

namespace rules::save {

NameParts split_name(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {text::lossy_utf8(name), std::nullopt};
    return {text::lossy_utf8(name.substr(0, dot)), text::lossy_utf8(name.substr(dot + 1))};
}

std::string numbered_name(std::string_view name, uint32_t n) {
    if (n == 1) return std::string(name);
    NameParts p = split_name(name);
    std::string out = p.stem.value_or("") + " (" + std::to_string(n) + ")";
    if (p.extension) out += "." + *p.extension;
    return out;
}

}  // namespace rules::save
