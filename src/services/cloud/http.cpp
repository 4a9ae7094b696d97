#include "services/cloud/http.hpp"

#include "build_info.hpp"
#include "services/cloud/http_dev.hpp"

namespace cloud::http {

std::string commit7(std::string_view rev) {
    if (rev.size() < 7) return "0000000";
    for (char c : rev.substr(0, 7))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return "0000000";
    return std::string(rev.substr(0, 7));
}

std::vector<std::pair<std::string, std::string>> build_headers() {
    return {{"x-morvek-version", std::string(VERSION)}, {"x-morvek-commit", commit7(MORVEK_REV)}};
}

std::shared_ptr<Net> platform_net() {
    std::lock_guard lock(detail::NET_LOCK);
    if (detail::PUT_IN) return detail::PUT_IN;
    static const std::shared_ptr<Net> NET =
        std::make_shared<Curl>(run_developer_config().value_or(update::net::Config{}));
    return NET;
}

bool developer_services() { return run_developer_config().has_value(); }

}  // namespace cloud::http
