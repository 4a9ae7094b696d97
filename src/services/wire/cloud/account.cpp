#include "services/wire/cloud/account.hpp"

#include "services/wire/check.hpp"
#include "services/wire/ids.hpp"

namespace wire::cloud {

namespace {
Checked account_key(const std::string& key) { return check::hex("account_key", key, 32, 64); }
}  // namespace

Checked validate(const AccountNew& v) {
    WIRE_TRY(check::schema(v.schema));
    if (v.key) WIRE_TRY(account_key(*v.key));
    return ok();
}

Checked validate(const AccountCreated& v) { return account_key(v.key); }
Checked validate(const LinkRedeemed& v) { return account_key(v.key); }

Checked validate(const LinkIssued& v) {
    WIRE_TRY(ids::validate_link_code(v.code));
    return check::time("expires_at", v.expires_at);
}

Checked validate(const LinkRedeem& v) {
    WIRE_TRY(check::schema(v.schema));
    if (auto c = ids::LinkCode::parse(v.code); !c) return base::err(c.error());
    return ok();
}

}  // namespace wire::cloud
