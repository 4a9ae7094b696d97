#include "ui/mobile/open_url.hpp"

#include <string>

#include "diag/log.hpp"
#include "diag/secret.hpp"

namespace ui::mobile {

bool https_with_host(std::string_view url) {
    constexpr std::string_view SCHEME = "https://";
    if (url.substr(0, SCHEME.size()) != SCHEME) return false;
    const std::string_view rest = url.substr(SCHEME.size());
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return host.front() != ':' && host.front() != '.';
}

bool open_url(std::string_view url) {
    if (!https_with_host(url)) {
        diag::log("link: not opened, not an https address with a host: " + diag::shown(url));
        return false;
    }
    diag::log("link: " + diag::shown(url) + " (opening links in the browser is not in Morvek yet)");
    return true;
}

}  // namespace ui::mobile
