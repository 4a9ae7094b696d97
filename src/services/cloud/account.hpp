// The device's identity for the cloud service, in three small files of the
// cloud folder: "account.key" (the account's only credential),
// "pending.key" (the key of a creation not yet confirmed, so a retry sends
// the same key) and "device.id". Also the recovery phrase: the key as 53
// symbols a person can write down and type on another device.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"

namespace cloud::account {

namespace fs = std::filesystem;

inline constexpr std::string_view ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t PHRASE_SYMBOLS = 53;

using IoStatus = base::Status<platform::FileError>;
using Made = base::Result<std::string, std::string>;

// The key of "account.key" when it reads and passes the account-key rule.
std::optional<std::string> load_key(const fs::path& folder);
// Writes "account.key"; a different key already there is kept first as
// "account.key.previous", so a replaced account stays reachable.
IoStatus store_key(const fs::path& folder, std::string_view key);
// The key as the file `name`, 0600, through "name.tmp" and a rename.
IoStatus write_key_file(const fs::path& folder, std::string_view name, std::string_view key);
IoStatus forget_key(const fs::path& folder);
// The pending key, made and stored when there is none.
Made pending_key(const fs::path& folder);
IoStatus forget_pending(const fs::path& folder);
Made device_id(const fs::path& folder);

Made phrase(std::string_view key);
Made key_from_phrase(std::string_view text);
// The first byte of SHA-256 of the bytes, modulo 31.
std::uint8_t check_digit(std::string_view bytes);

// Where the secure random bytes come from: the system's unless a test put
// in another (a failing one).
using Source = Made (*)(std::size_t n);
namespace detail {
inline std::atomic<Source> SOURCE{nullptr};
}  // namespace detail

}  // namespace cloud::account
