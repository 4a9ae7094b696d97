#include "services/wire/paths.hpp"

namespace wire::paths {

std::string save(std::string_view id) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out = "/v1/saves/";
    for (unsigned char c : id) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '~' || (c == '.' && id != "." && id != "..");
        if (plain) out.push_back(static_cast<char>(c));
        else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

}  // namespace wire::paths
