#include "game/rules/recording/numbers.hpp"

namespace rules::recording::stream {

void put_u(std::string& buffer, uint64_t value) {
    while (value >= 128) {
        buffer.push_back(static_cast<char>((value & 127) | 128));
        value >>= 7;
    }
    buffer.push_back(static_cast<char>(value));
}

void put_i(std::string& buffer, int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    put_u(buffer, (v << 1) ^ static_cast<uint64_t>(value >> 63));
}

base::Result<uint64_t, std::string> Reader::u() {
    uint64_t out = 0;
    for (int k = 0; k < 10; ++k) {
        if (pos_ >= bytes_.size()) return base::err(std::string("the stream ends inside a number"));
        const uint8_t b = static_cast<uint8_t>(bytes_[pos_++]);
        if (k == 9) {
            if (b >= 128) return base::err(std::string("a number longer than 64 bits"));
            return out | (static_cast<uint64_t>(b & 1) << 63);
        }
        out |= static_cast<uint64_t>(b & 127) << (7 * k);
        if (b < 128) return out;
    }
    return out;  // not reached
}

base::Result<int64_t, std::string> Reader::i() {
    auto n = u();
    if (!n) return base::err(std::move(n).error());
    return static_cast<int64_t>((*n >> 1) ^ (0 - (*n & 1)));
}

base::Result<std::string, std::string> Reader::bytes(uint64_t n) {
    if (n > bytes_.size() - pos_) return base::err(std::string("the stream ends inside a name"));
    std::string out(bytes_.substr(pos_, n));
    pos_ += n;
    return out;
}

}  // namespace rules::recording::stream
