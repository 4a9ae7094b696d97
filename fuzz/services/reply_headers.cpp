// Reply header lines on arbitrary bytes, one line per input line: no crash,
// and only sane validators are ever kept.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/update/net/reply_headers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    update::net::ReplyHeaders h;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        h.take(line, 1700000000);
        if (h.validators.etag && !update::sane_validator(*h.validators.etag)) std::abort();
        if (h.validators.last_modified && !update::sane_validator(*h.validators.last_modified)) std::abort();
        if (h.status && (*h.status < 100 || *h.status > 999)) std::abort();
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    (void)update::net::retry_after_of(text, 1700000000);
    return 0;
}
