#include "services/update/phone/get.hpp"

namespace update::phone {

base::Result<std::string, std::string> get(std::string_view address, std::uint32_t time_limit, std::uint64_t cap) {
    if (auto e = net::address_error(address)) return base::err(*e);
    auto t = net::current();
    auto r = t->get(net::Get{address, time_limit, cap, nullptr});
    if (!r) return base::err(std::move(r).error());
    // An unconditional request never hears "not modified"; a transport that
    // says so anyway answered nothing usable.
    if (r->not_modified) return base::err(std::string("HTTP 304"));
    return std::move(r->body);
}

}  // namespace update::phone
