#include "services/mirror/host.hpp"

#include "core/text/ascii.hpp"

namespace mirror {

namespace {

constexpr std::string_view HTTPS = "https://";

// The authority of an address after "https://": up to the first "/", "?" or "#".
std::string_view authority(std::string_view rest) { return rest.substr(0, rest.find_first_of("/?#")); }

// The host inside an authority: after the last "@", before the first ":".
std::string_view host_in(std::string_view auth) {
    if (auto at = auth.rfind('@'); at != std::string_view::npos) auth.remove_prefix(at + 1);
    return auth.substr(0, auth.find(':'));
}

using text::ascii::lower;

bool ends_with_domain(std::string_view host, std::string_view domain) {
    if (host.size() < domain.size() + 1) return false;
    std::string_view tail = host.substr(host.size() - domain.size() - 1);
    return tail[0] == '.' && tail.substr(1) == domain;
}

bool public_repository(std::string_view repository) {
    return repository == "morvek-community" || repository == "morvek";
}

// Splits "a/b/rest" into at most three pieces; fewer than three is none.
struct Three {
    std::string_view account, repository, rest;
};
std::optional<Three> split_three(std::string_view s) {
    auto a = s.find('/');
    if (a == std::string_view::npos) return std::nullopt;
    auto b = s.find('/', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    return Three{s.substr(0, a), s.substr(a + 1, b - a - 1), s.substr(b + 1)};
}

}  // namespace

Host Host::of(std::string_view address, const Identity& id) {
    if (!address.starts_with(HTTPS)) return Other;
    std::string_view rest = address.substr(HTTPS.size());
    std::string_view auth = authority(rest);
    std::string host = lower(host_in(auth));
    if (host.empty()) return Other;
    if (host == lower(id.site_host) || host == lower(id.api_host) || ends_with_domain(host, lower(id.pages_domain)) ||
        host == lower(id.asset_host) || host == lower(id.object_host))
        return GitHub;
    if (host == lower(id.own_host) && rest.substr(auth.size()).starts_with("/hub/")) return Own;
    return Other;
}

std::string_view Host::name() const {
    switch (kind_) {
        case Own: return "own";
        case GitHub: return "github";
        case Other: break;
    }
    return {};
}

std::string host_of(std::string_view address) {
    if (address.starts_with(HTTPS)) address.remove_prefix(HTTPS.size());
    return std::string(host_in(authority(address)));
}

bool mirrored(std::string_view account, std::string_view repository, const Identity& id) {
    return account == id.account && public_repository(repository);
}

std::optional<std::string> github_copy(std::string_view address, const Identity& id) {
    std::string base = id.own_base() + "/";
    if (!address.starts_with(base)) return std::nullopt;
    std::string_view rem = address.substr(base.size());
    if (rem.starts_with("pages/")) {
        rem.remove_prefix(6);
        auto slash = rem.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        std::string_view repository = rem.substr(0, slash);
        if (!public_repository(repository)) return std::nullopt;
        return "https://" + id.pages_host() + "/" + std::string(repository) + "/" + std::string(rem.substr(slash + 1));
    }
    auto t = split_three(rem);
    if (!t || !mirrored(t->account, t->repository, id)) return std::nullopt;
    return "https://" + id.site_host + "/" + std::string(t->account) + "/" + std::string(t->repository) + "/" +
           std::string(t->rest);
}

std::optional<std::string> own_copy(std::string_view address, const Identity& id) {
    if (!address.starts_with(HTTPS)) return std::nullopt;
    std::string_view rest = address.substr(HTTPS.size());
    std::string site = id.site_host + "/";
    if (rest.starts_with(site)) {
        auto t = split_three(rest.substr(site.size()));
        if (!t || !mirrored(t->account, t->repository, id)) return std::nullopt;
        return id.own_base() + "/" + std::string(t->account) + "/" + std::string(t->repository) + "/" +
               std::string(t->rest);
    }
    auto slash = rest.find('/');
    if (slash == std::string_view::npos || rest.substr(0, slash) != id.pages_host()) return std::nullopt;
    std::string_view rem = rest.substr(slash + 1);
    auto split = rem.find('/');
    if (split == std::string_view::npos) return std::nullopt;
    std::string_view repository = rem.substr(0, split);
    if (!public_repository(repository)) return std::nullopt;
    return id.own_base() + "/pages/" + std::string(repository) + "/" + std::string(rem.substr(split + 1));
}

std::vector<std::string> expand(std::string_view address, bool github_first, const Identity& id) {
    std::vector<std::string> out{std::string(address)};
    Host kind = Host::of(address, id);
    std::optional<std::string> copy;
    bool copy_first = false;
    if (kind == Host::GitHub) {
        copy = own_copy(address, id);
        copy_first = !github_first;
    } else if (kind == Host::Own) {
        copy = github_copy(address, id);
        copy_first = github_first;
    }
    if (copy) {
        if (copy_first) out.insert(out.begin(), std::move(*copy));
        else out.push_back(std::move(*copy));
    }
    return out;
}

}  // namespace mirror
