#include "services/update/net/transport.hpp"

#include <cstdlib>

#include "services/cloud/http_dev.hpp"
#include "core/diag/secret.hpp"
#include "services/update/net/curl.hpp"

namespace update {

bool sane_validator(std::string_view v) {
    if (v.empty() || v.size() > 256) return false;
    for (char c : v)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

Validators sane(Validators v) {
    if (v.etag && !sane_validator(*v.etag)) v.etag.reset();
    if (v.last_modified && !sane_validator(*v.last_modified)) v.last_modified.reset();
    return v;
}

}  // namespace update

namespace update::net {

namespace {

// The address for a failure text: credentials withheld, control bytes shown
// as \xNN so the log keeps one line.
std::string shown_address(std::string_view address) {
    std::string out;
    for (unsigned char c : diag::redact(address)) {
        if (c < 0x20 || c == 0x7f) {
            static const char* const HEX = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string over_size(std::uint64_t limit) { return "the file is over " + std::to_string(limit) + " bytes"; }

std::shared_ptr<Transport> current() {
    std::lock_guard guard(detail::SLOT_LOCK);
    auto& t = detail::SLOT;
    // Developer services take the downloads too: the feed and the
    // configuration then come from the local services tool.
    if (!t) t = std::make_shared<Curl>(cloud::http::run_developer_config().value_or(Config{}));
    return t;
}

std::optional<std::string> address_error(std::string_view address) {
    if (!address.starts_with("https://")) return "not an https address: " + shown_address(address);
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return "not a URL: " + shown_address(address);
    return std::nullopt;
}

}  // namespace update::net
