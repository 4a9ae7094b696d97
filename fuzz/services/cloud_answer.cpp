// Every answer reader of the cloud client on arbitrary bytes: the first
// byte picks the operation, the second the status; each answer is a value
// or a CloudError, and an accepted record has passed its check.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "services/cloud/api.hpp"

namespace {

class Canned final : public cloud::http::Net {
public:
    std::uint16_t status = 200;
    std::string body;
    base::Result<cloud::http::Reply, std::string> send(const cloud::http::Request&) override {
        return cloud::http::Reply{status, body, status == 429 ? std::optional<std::uint64_t>(7) : std::nullopt};
    }
};

constexpr std::uint16_t STATUSES[] = {200, 201, 204, 302, 304, 400, 401, 404, 408, 409, 413, 429, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    auto net = std::make_shared<Canned>();
    net->status = STATUSES[data[1] % (sizeof STATUSES / sizeof STATUSES[0])];
    net->body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    const cloud::api::Api api(net, "https://own.test/api", std::string(64, 'a'));
    const std::string key(64, 'b');
    switch (data[0] % 14) {
        case 0: (void)api.create_account(key); break;
        case 1: (void)api.delete_account(); break;
        case 2:
            if (auto l = api.link_issue(); l && !validate(*l)) std::abort();
            break;
        case 3:
            if (auto k = api.link_redeem("R8TP-6JWC"); k && k->size() < 32) std::abort();
            break;
        case 4:
            if (auto l = api.list_saves(); l && !validate(*l)) std::abort();
            break;
        case 5:
            if (auto g = api.get_save("abc"); g && g->body.size() != g->meta.size) std::abort();
            break;
        case 6: (void)api.put_save({}, "x"); break;
        case 7: (void)api.delete_save("abc"); break;
        case 8: (void)api.get_settings(); break;
        case 9: (void)api.put_settings({}); break;
        case 10: (void)api.get_marks(); break;
        case 11: (void)api.put_marks({}); break;
        case 12: (void)api.get_hub(); break;
        default: (void)cloud::api::confirmed(net->body); break;
    }
    (void)cloud::api::message(net->body);
    return 0;
}
