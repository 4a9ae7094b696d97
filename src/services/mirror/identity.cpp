#include "services/mirror/identity.hpp"

#include <charconv>
#include <tuple>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "project_setting.hpp"

namespace mirror {

namespace {

bool hex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Identity make_build_identity() {
    auto id = parse_identity(MORVEK_PROJECT_SETTING);
    if (id) return std::move(id).value();
    diag::log("services: the build's project setting does not read (" + id.error() + "); no project account");
    return Identity{};
}

}  // namespace

base::Result<Identity, std::string> parse_identity(std::string_view setting) {
    Identity id;
    bool any = false;
    std::string game_size, game_sha256, chat, store;
    std::size_t at = 0;
    while (at < setting.size()) {
        if (setting[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(setting.find(' ', at), setting.size());
        const std::string_view word = setting.substr(at, end - at);
        at = end;
        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == word.size())
            return base::err(diag::shown(word) + " is not key=value");
        const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
        std::string* slot = key == "account"       ? &id.account
                            : key == "own"         ? &id.own_host
                            : key == "site"        ? &id.site_host
                            : key == "api"         ? &id.api_host
                            : key == "pages"       ? &id.pages_domain
                            : key == "assets"      ? &id.asset_host
                            : key == "objects"     ? &id.object_host
                            : key == "game_size"   ? &game_size
                            : key == "game_sha256" ? &game_sha256
                            : key == "chat"        ? &chat
                            : key == "store"       ? &store
                                                   : nullptr;
        if (!slot) return base::err("no key " + diag::shown(key));
        if (!slot->empty()) return base::err(diag::shown(key) + " is given twice");
        *slot = std::string(value);
        any = true;
    }
    if (!any) return Identity{};
    if (id.account.empty()) return base::err(std::string("no account"));
    if (id.own_host.empty()) return base::err(std::string("no own server"));
    for (const char c : id.account)
        if (c == '.' || c == ':') return base::err(std::string("an account is one name, without . or :"));
    // The code host's own names, when the setting keeps them.
    if (id.site_host.empty()) id.site_host = "github.com";
    if (id.api_host.empty()) id.api_host = "api.github.com";
    if (id.pages_domain.empty()) id.pages_domain = "github.io";
    if (id.asset_host.empty()) id.asset_host = "objects.githubusercontent.com";
    if (id.object_host.empty()) id.object_host = "raw.githubusercontent.com";
    id.game.name = "quelmarch-hm.zip";
    id.game.addresses = {"https://" + id.site_host + "/" + id.account +
                         "/morvek-community/releases/download/game-hm-1.2/quelmarch-hm.zip"};
    // Placeholders until the archive is published (no file passes as it).
    id.game.size = 1048576;
    if (!game_size.empty()) {
        const auto [p, ec] = std::from_chars(game_size.data(), game_size.data() + game_size.size(), id.game.size);
        if (ec != std::errc() || p != game_size.data() + game_size.size() || id.game.size == 0)
            return base::err("game_size " + diag::shown(game_size) + " is not a size in bytes");
    }
    if (!game_sha256.empty() && !hex64(game_sha256))
        return base::err(std::string("game_sha256 is not 64 lowercase hexadecimal digits"));
    id.game.sha256 = game_sha256.empty() ? std::string(64, '0') : game_sha256;
    for (const auto& [name, value, slot] :
         {std::tuple{"chat", &chat, &id.chat}, std::tuple{"store", &store, &id.store}}) {
        if (value->empty()) continue;
        // A host and a path: the scheme is ours, always https.
        if (value->find("//") != std::string::npos || value->front() == '/')
            return base::err(std::string(name) + " " + diag::shown(*value) + " is not a host and path");
        *slot = "https://" + *value;
    }
    return id;
}

std::string Identity::pages_host() const { return account + "." + pages_domain; }

std::string Identity::own_base() const { return "https://" + own_host + "/hub"; }

std::string Identity::guide_base() const {
    return configured() ? "https://" + pages_host() + "/morvek/" : std::string();
}

const Identity& build_identity() {
    static const Identity id = make_build_identity();
    return id;
}

const Identity& identity() { return detail::CURRENT ? *detail::CURRENT : build_identity(); }

bool project_configured() {
    if (identity().configured()) return true;
    if (!detail::TOLD_UNSET.exchange(true)) diag::log("services: no project account in this build");
    return false;
}

}  // namespace mirror
