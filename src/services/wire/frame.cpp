#include "services/wire/frame.hpp"

namespace wire::frame {

using namespace wire::error;

base::Result<std::string, WireError> encode_json(std::string_view header, std::string_view body) {
    if (header.size() > MAX_HEADER) return base::err(WireError(TooLong{"frame header", MAX_HEADER, header.size()}));
    std::string out;
    out.reserve(4 + header.size() + body.size());
    const auto n = static_cast<std::uint32_t>(header.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out.append(header);
    out.append(body);
    return out;
}

base::Result<Split, WireError> split(std::string_view bytes) {
    if (bytes.size() < 4) return base::err(WireError(Frame{"shorter than its length prefix"}));
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    if (n > MAX_HEADER) return base::err(WireError(Frame{"header longer than the limit"}));
    if (bytes.size() - 4 < n) return base::err(WireError(Frame{"header cut short"}));
    return Split{bytes.substr(4, n), bytes.substr(4 + n)};
}

}  // namespace wire::frame
