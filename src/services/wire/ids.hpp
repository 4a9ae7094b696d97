// The three identifiers the services use; each holds its own text, made
// only by parse from a text that passes its rule.
#pragma once

#include <string>
#include <string_view>

#include "services/wire/error.hpp"

namespace wire::ids {

// An install's anonymous id: 32 lowercase hex characters.
class InstallId {
public:
    static base::Result<InstallId, WireError> parse(std::string_view text);
    const std::string& text() const { return text_; }
    bool operator==(const InstallId&) const = default;

private:
    std::string text_;
};

// A cloud account's key: 32 to 64 lowercase hex characters. Never logged.
class AccountKey {
public:
    static base::Result<AccountKey, WireError> parse(std::string_view text);
    const std::string& text() const { return text_; }
    bool operator==(const AccountKey&) const = default;

private:
    std::string text_;
};

// A device-link code, "XXXX-XXXX" over 31 unambiguous characters.
class LinkCode {
public:
    // Takes a code as typed: any case, blanks and dashes anywhere.
    static base::Result<LinkCode, WireError> parse(std::string_view text);
    const std::string& text() const { return text_; }
    bool operator==(const LinkCode&) const = default;

private:
    std::string text_;
};

// The check of a code text already in its final form.
Checked validate_link_code(std::string_view code);
inline Checked validate(const LinkCode& c) { return validate_link_code(c.text()); }

// Whether the character is a code character.
bool code_char(char c);

}  // namespace wire::ids
