// The remote configuration document on arbitrary bytes: a configuration or
// one error, and every field of a configuration usable. The fuzz build names
// no project account, so the target puts in the tests' own: without one
// every service address is dropped before it is judged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/hub/guards.hpp"
#include "core/text/ascii.hpp"
#include "services/mirror/host.hpp"
#include "services/mirror/identity.hpp"
#include "services/remote_config/config.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const morvek_test::UseIdentity account{morvek_test::net::test_identity()};
    if (!mirror::project_configured()) std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto c = remote_config::Config::parse(text);
    if (!c) {
        if (c.error().empty()) std::abort();
        return 0;
    }
    for (const auto* list : {&c->update_feed, &c->hub, &c->api})
        for (const auto& a : *list)
            if (!remote_config::good_address(a)) std::abort();
    // Only the own server takes the services' requests.
    for (const auto& a : c->api)
        if (text::ascii::lower(mirror::host_of(a)) != text::ascii::lower(mirror::identity().own_host)) std::abort();
    if (c->cloud_saves_per_device < 1 || c->cloud_saves_per_device > 100) std::abort();
    if (c->holiday_window && (c->holiday_window->first.month < 1 || c->holiday_window->second.month > 12)) std::abort();
    const auto& g = c->game;
    if (g != remote_config::Config::builtin().game) {
        if (g.links.empty() || g.size < 1 || g.size > (256u << 20) || g.sha256.size() != 64 || !hub::safe_name(g.name))
            std::abort();
        for (char ch : g.sha256)
            if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) std::abort();
    }
    (void)remote_config::parse_date(text);
    return 0;
}
