// Address classification, the mirror copies and the failure texts on
// arbitrary text: no crash; a copy's copy is the address; an expansion
// holds the address and at most one other; a status reply reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/mirror/host.hpp"
#include "services/mirror/pauses.hpp"

namespace {

const mirror::Identity& id() {
    static const mirror::Identity i = [] {
        mirror::Identity x;
        x.own_host = "own.test";
        x.account = "acct";
        x.site_host = "site.test";
        x.api_host = "api.site.test";
        x.pages_domain = "pages.test";
        x.asset_host = "assets.test";
        x.object_host = "objects.test";
        return x;
    }();
    return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)mirror::Host::of(text, id());
    std::string host = mirror::host_of(text);
    if (host.size() > text.size()) std::abort();
    if (auto own = mirror::own_copy(text, id()))
        if (mirror::github_copy(*own, id()) != text) std::abort();
    if (auto gh = mirror::github_copy(text, id()))
        if (mirror::own_copy(*gh, id()) != text) std::abort();
    for (bool first : {true, false}) {
        auto e = mirror::expand(text, first, id());
        if (e.empty() || e.size() > 2 || (e[0] != text && (e.size() < 2 || e[1] != text))) std::abort();
    }
    (void)mirror::is_throttle(text);
    if (auto reply = mirror::http_reply(text)) {
        std::string again = "HTTP " + std::to_string(reply->first);
        if (reply->second) again += " retry-after " + std::to_string(*reply->second);
        if (mirror::http_reply(again) != reply) std::abort();
    }
    return 0;
}
