// Account and device-link records of the cloud service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/record/record.hpp"
#include "services/wire/error.hpp"

namespace wire::cloud {

// Creates an account; "key" is left out when absent.
struct AccountNew {
    std::uint32_t schema = 1;
    std::optional<std::string> key;
    bool operator==(const AccountNew&) const = default;
};

struct AccountCreated {
    std::string key;
    bool operator==(const AccountCreated&) const = default;
};

struct LinkIssued {
    std::string code;
    std::uint64_t expires_at = 0;
    bool operator==(const LinkIssued&) const = default;
};

// The code is sent as the player typed it.
struct LinkRedeem {
    std::uint32_t schema = 1;
    std::string code;
    bool operator==(const LinkRedeem&) const = default;
};

struct LinkRedeemed {
    std::string key;
    bool operator==(const LinkRedeemed&) const = default;
};

inline const auto& describe(record::Of<AccountNew>) {
    using record::field;
    static const auto d = record::fields<AccountNew>("AccountNew", field("schema", &AccountNew::schema),
                                                     field("key", &AccountNew::key).skip_if(record::when_none));
    return d;
}
inline const auto& describe(record::Of<AccountCreated>) {
    static const auto d = record::fields<AccountCreated>("AccountCreated", record::field("key", &AccountCreated::key));
    return d;
}
inline const auto& describe(record::Of<LinkIssued>) {
    using record::field;
    static const auto d = record::fields<LinkIssued>("LinkIssued", field("code", &LinkIssued::code),
                                                     field("expires_at", &LinkIssued::expires_at));
    return d;
}
inline const auto& describe(record::Of<LinkRedeem>) {
    using record::field;
    static const auto d = record::fields<LinkRedeem>("LinkRedeem", field("schema", &LinkRedeem::schema),
                                                     field("code", &LinkRedeem::code));
    return d;
}
inline const auto& describe(record::Of<LinkRedeemed>) {
    static const auto d = record::fields<LinkRedeemed>("LinkRedeemed", record::field("key", &LinkRedeemed::key));
    return d;
}

Checked validate(const AccountNew& v);
Checked validate(const AccountCreated& v);
Checked validate(const LinkIssued& v);
Checked validate(const LinkRedeem& v);
Checked validate(const LinkRedeemed& v);

}  // namespace wire::cloud
