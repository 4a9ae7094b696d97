#include "support/services/net/phone_like.hpp"

#include <thread>

#include "core/platform/write_file.hpp"

namespace morvek_test::net {

void PhoneLike::page(const std::string& address, Page p) {
    std::lock_guard guard(lock_);
    pages_[address] = std::move(p);
}

base::Result<update::net::Answer, std::string> PhoneLike::get(const update::net::Get& request) {
    ++requests_;
    // The phone's call can't be interrupted: it takes its time whatever happens.
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
    if (auto e = update::net::address_error(request.address)) return base::err(*e);
    Page p;
    {
        std::lock_guard guard(lock_);
        auto it = pages_.find(std::string(request.address));
        if (it == pages_.end()) return base::err(std::string("no answer"));
        p = it->second;
    }
    if (p.failure) return base::err(*p.failure);
    if (p.body.empty()) return base::err(std::string("an empty answer"));
    update::net::Answer a;
    a.body = std::move(p.body);
    return a;
}

base::Result<std::uint16_t, std::string> PhoneLike::stream(const update::net::Stream& request) {
    if (request.offset != 0) return base::err(std::string("the phone's downloader cannot continue a file"));
    auto r = get(update::net::Get{request.address, request.time_limit, UINT64_MAX, nullptr});
    if (!r) return base::err(std::move(r).error());
    auto w = platform::write_new_file(request.path, r->body, true);
    if (!w) return base::err(request.path.string() + ": " + w.error().text);
    return static_cast<std::uint16_t>(200);
}

}  // namespace morvek_test::net
