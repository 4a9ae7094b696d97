#include "services/update/fetch.hpp"

#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "services/mirror/pauses.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/text/utf8.hpp"
#include "services/update/phone/get.hpp"

namespace update {

namespace {

bool never() { return false; }

// A failure for the host pauses: a status reply as "HTTP {status}" with its
// retry-after, anything else as it is.
void note(std::string_view address, const std::string& failure) {
    if (auto reply = mirror::http_reply(failure))
        mirror::note_failure(address, "HTTP " + std::to_string(reply->first), reply->second);
    else mirror::note_failure(address, failure, std::nullopt);
}

}  // namespace

std::optional<StoredCopy> read_stored_copy(const std::filesystem::path& path) {
    auto text = platform::read_file(path);
    if (!text) return std::nullopt;
    auto copy = record::read<StoredCopy>(*text);
    if (!copy) return std::nullopt;
    return std::move(copy).value();
}

base::Result<std::string, std::string> fetch(std::string_view address, std::uint32_t time_limit, std::uint64_t cap) {
    mirror::wait_host(address, never);
    auto r = phone::get(address, time_limit, cap);
    if (!r) {
        note(address, r.error());
    } else {
        mirror::answered(address);
    }
    return r;
}

base::Result<Conditional, std::string> fetch_conditional(std::string_view address, std::uint32_t time_limit,
                                                         const Validators& validators, std::uint64_t cap) {
    if (auto e = net::address_error(address)) return base::err(*e);
    Validators sent = sane(validators);
    auto r = net::current()->get(net::Get{address, time_limit, cap, sent.any() ? &sent : nullptr});
    if (!r) return base::err(std::move(r).error());
    if (r->not_modified) return Conditional(NotModified{});
    return Conditional(Fresh{std::move(r->body), sane(std::move(r->validators))});
}

base::Result<std::string, std::string> fetch_cached(std::string_view address, std::uint32_t time_limit,
                                                    const std::optional<std::filesystem::path>& path,
                                                    const Accept& accept, std::uint64_t cap) {
    if (!path) return fetch(address, time_limit, cap);
    std::optional<StoredCopy> stored = read_stored_copy(*path);
    if (stored && stored->url != address) stored.reset();
    Validators kept;
    if (stored) kept = sane(Validators{stored->etag, stored->last_modified});

    mirror::wait_host(address, never);
    auto r = fetch_conditional(address, time_limit, kept, cap);
    if (!r) {
        note(address, r.error());
        return base::err(std::move(r).error());
    }
    mirror::answered(address);
    if (auto* fresh = std::get_if<Fresh>(&*r)) {
        if (fresh->validators.any() && accept(fresh->body) && text::is_utf8(fresh->body)) {
            StoredCopy copy{std::string(address), fresh->validators.etag, fresh->validators.last_modified, fresh->body};
            std::error_code ec;
            std::filesystem::create_directories(path->parent_path(), ec);
            auto w = platform::replace_file(*path, record::to_text(copy));
            if (!w) diag::log("http: the copy of " + diag::redact(address) + " is not kept: " + w.error().text);
        }
        return std::move(fresh->body);
    }
    if (stored && kept.any() && accept(stored->body)) return std::move(stored->body);
    return fetch(address, time_limit, cap);
}

}  // namespace update
