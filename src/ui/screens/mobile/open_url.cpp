#include "ui/screens/mobile/open_url.hpp"

#include <mutex>
#include <string>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/open_link.hpp"

namespace ui::mobile {

namespace {

bool hand_over(const std::string& target) {
    Opener o;
    {
        std::lock_guard guard(detail::OPENER_LOCK);
        o = detail::OPENER;
    }
    return o ? o(target) : platform::open_link(target);
}

void refused(std::string_view link) { diag::log("could not open " + diag::shown(link)); }

}  // namespace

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
    // A link comes from configuration: nothing but a plain web address may
    // reach the opener.
    if (url.size() > MAX_LINK || url.find('\0') != std::string_view::npos || !https_with_host(url)) {
        refused(url.substr(0, MAX_LINK));
        return false;
    }
    if (!hand_over(std::string(url))) {
        refused(url);
        return false;
    }
    return true;
}

}  // namespace ui::mobile
