#include "services/telemetry/transport.hpp"

#include "services/cloud/http.hpp"

namespace telemetry::transport {

// The services' transport keeps its own time limit.
base::Result<Answer, std::string> Live::post(std::string_view url, std::string_view body, std::uint32_t) {
    auto net = cloud::http::platform_net();
    if (!net) return base::err(std::string("post: no transport"));
    cloud::http::Request r{"POST", url, std::nullopt, body, cloud::http::build_headers()};
    r.headers.emplace_back("content-type", "application/octet-stream");
    auto got = net->send(r);
    if (!got) return base::err(std::string(got.error()));
    return Answer{got->status, std::move(got->body), got->retry_after};
}

}  // namespace telemetry::transport
