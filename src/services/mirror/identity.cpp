#include "services/mirror/identity.hpp"

namespace mirror {

namespace {

// Owner inputs. The own host, the account and the game entry are
// placeholders until the owner supplies the published ones; the game's
// size and digest must be the real archive's (64 lowercase hexadecimal
// digits, 1 to 256 MiB).
Identity make_build_identity() {
    Identity id;
    id.own_host = "morvek.invalid";
    id.account = "morvek-project";
    id.site_host = "github.com";
    id.api_host = "api.github.com";
    id.pages_domain = "github.io";
    id.asset_host = "objects.githubusercontent.com";
    id.object_host = "raw.githubusercontent.com";
    id.game.name = "quelmarch-hm.zip";
    id.game.addresses = {"https://" + id.site_host + "/" + id.account +
                         "/morvek-community/releases/download/game-hm-1.2/quelmarch-hm.zip"};
    id.game.size = 1048576;
    id.game.sha256 = std::string(64, '0');
    return id;
}

const Identity* CURRENT = nullptr;

}  // namespace

std::string Identity::pages_host() const { return account + "." + pages_domain; }

std::string Identity::own_base() const { return "https://" + own_host + "/hub"; }

const Identity& build_identity() {
    static const Identity id = make_build_identity();
    return id;
}

const Identity& identity() { return CURRENT ? *CURRENT : build_identity(); }

UseIdentity::UseIdentity(Identity id) : id_(std::move(id)), old_(CURRENT) { CURRENT = &id_; }

UseIdentity::~UseIdentity() { CURRENT = old_; }

}  // namespace mirror
