#include "formats/qm/qmm/cursor.hpp"

#include <cstring>

#include "formats/qm/text/text.hpp"

namespace qm::qmm {

QmResult<std::span<const uint8_t>> Cursor::take(uint64_t length, const char* name) {
    if (pos > bytes.size() || length > bytes.size() - pos) return base::err(QmError::Truncated{name, pos});
    auto s = bytes.subspan(pos, length);
    pos += length;
    return s;
}

QmResult<Records> Cursor::records(uint64_t length, size_t record_size, const char* name) {
    auto s = take(length, name);
    if (!s) return base::err(std::move(s).error());
    return Records{*s, record_size};
}

std::string Cursor::cstr() {
    if (pos >= bytes.size()) return {};
    const auto* start = bytes.data() + pos;
    const size_t left = bytes.size() - pos;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(start, 0, left));
    const size_t len = nul ? size_t(nul - start) : left;
    pos += nul ? len + 1 : len;
    return text::decode(std::string_view(reinterpret_cast<const char*>(start), len));
}

}  // namespace qm::qmm
