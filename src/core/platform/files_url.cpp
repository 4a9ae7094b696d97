#include "core/platform/files_url.hpp"

namespace platform {

std::string ios_files_url(std::string_view path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = "shareddocuments://";
    for (char c : path) {
        auto b = static_cast<unsigned char>(c);
        bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                     b == '.' || b == '/' || b == '_' || b == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
    }
    return out;
}

}  // namespace platform
