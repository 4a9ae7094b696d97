// The frame: a little-endian u32 header length N (at most 65,536), the
// header as compact JSON, then the raw body to the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/wire/json.hpp"

namespace wire::frame {

inline constexpr std::size_t MAX_HEADER = 65536;

template <class H>
struct Decoded {
    H header;
    std::string_view body;  // a view into the decoded bytes
};

// The frame of an already written header.
base::Result<std::string, WireError> encode_json(std::string_view header, std::string_view body);

template <class H>
base::Result<std::string, WireError> encode(const H& header, std::string_view body) {
    return encode_json(to_json(header), body);
}

// Splits bytes into the header text and the body.
struct Split {
    std::string_view header, body;
};
base::Result<Split, WireError> split(std::string_view bytes);

template <class H>
base::Result<Decoded<H>, WireError> decode(std::string_view bytes) {
    auto s = split(bytes);
    if (!s) return base::err(s.error());
    auto h = read<H>(s->header);
    if (!h) return base::err(h.error());
    return Decoded<H>{std::move(h).value(), s->body};
}

}  // namespace wire::frame
