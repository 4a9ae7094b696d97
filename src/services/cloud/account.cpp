#include "services/cloud/account.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>
#include <cerrno>

#include "core/digest/sha256.hpp"
#include "core/platform/random.hpp"
#include "core/platform/write_file.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "services/wire/ids.hpp"

namespace cloud::account {

namespace {

// Key files are tiny; a larger one is not a key file.
constexpr std::size_t READ_LIMIT = 4096;

Made random_bytes(std::size_t n) {
    if (Source s = detail::SOURCE.load()) return s(n);
    return platform::secure_random(n);
}

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The first bytes of a file that is no link, or none.
std::optional<std::string> read_small(const fs::path& p) {
    platform::Fd fd(::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string out(READ_LIMIT + 1, '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > READ_LIMIT) return std::nullopt;
    out.resize(got);
    return out;
}

// The cloud folder with its parents; the folder itself for the owner only.
IoStatus make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return base::err(platform::path_error(folder, ec));
    fs::permissions(folder, fs::perms::owner_all, ec);
    if (ec) return base::err(platform::path_error(folder, ec));
    return base::Unit{};
}

// name + ".tmp" made afresh (0600), written, flushed and renamed over name.
IoStatus write_private(const fs::path& folder, std::string_view name, std::string_view text) {
    if (auto made = make_folder(folder); !made) return made;
    const fs::path target = folder / std::string(name);
    const fs::path tmp = folder / (std::string(name) + ".tmp");
    (void)::unlink(tmp.c_str());
    platform::Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return base::err(platform::sys_error(tmp));
    if (auto w = platform::write_all(fd.get(), text, tmp); !w) return w;
    if (::fsync(fd.get()) != 0) return base::err(platform::sys_error(tmp));
    if (!fd.close()) return base::err(platform::sys_error(tmp));
    if (::rename(tmp.c_str(), target.c_str()) != 0) return base::err(platform::sys_error(target));
    (void)platform::sync_folder(folder);
    return base::Unit{};
}

IoStatus unlink_file(const fs::path& p) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return base::err(platform::sys_error(p));
    return base::Unit{};
}

bool is_key(std::string_view s) { return wire::ids::AccountKey::parse(s).ok(); }

bool is_device_id(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> load_key(const fs::path& folder) {
    auto text = read_small(folder / "account.key");
    if (!text) return std::nullopt;
    const std::string_view key = trim(*text);
    if (!is_key(key)) return std::nullopt;
    return std::string(key);
}

IoStatus store_key(const fs::path& folder, std::string_view key) {
    if (!is_key(key)) return write_key_file(folder, "account.key", key);
    if (auto old = load_key(folder); old && *old != key)
        if (auto kept = write_key_file(folder, "account.key.previous", *old); !kept) return kept;
    return write_key_file(folder, "account.key", key);
}

IoStatus write_key_file(const fs::path& folder, std::string_view name, std::string_view key) {
    if (auto k = wire::ids::AccountKey::parse(key); !k)
        return base::err(platform::FileError::invalid_data(k.error().text()));
    return write_private(folder, name, key);
}

IoStatus forget_key(const fs::path& folder) { return unlink_file(folder / "account.key"); }

Made pending_key(const fs::path& folder) {
    if (auto text = read_small(folder / "pending.key")) {
        const std::string_view key = trim(*text);
        if (is_key(key)) return std::string(key);
    }
    auto bytes = random_bytes(32);
    if (!bytes) return base::err("random: " + bytes.error());
    std::string key = platform::hex(*bytes);
    if (auto w = write_key_file(folder, "pending.key", key); !w)
        return base::err("the pending key file: " + w.error().text);
    return key;
}

IoStatus forget_pending(const fs::path& folder) { return unlink_file(folder / "pending.key"); }

Made device_id(const fs::path& folder) {
    if (auto text = read_small(folder / "device.id")) {
        const std::string_view id = trim(*text);
        if (is_device_id(id)) return std::string(id);
    }
    auto bytes = random_bytes(16);
    if (!bytes) return base::err("random: " + bytes.error());
    std::string id = platform::hex(*bytes);
    // Atomic: a torn id would make this device's cloud copies another's.
    if (auto w = write_private(folder, "device.id", id); !w) return base::err(w.error().text);
    return id;
}

std::uint8_t check_digit(std::string_view bytes) {
    const std::string h = digest::sha256(bytes);
    return static_cast<std::uint8_t>((hex_value(h[0]) * 16 + hex_value(h[1])) % 31);
}

Made phrase(std::string_view key) {
    std::string bytes;
    if (key.size() % 2 == 0) {
        for (std::size_t i = 0; i < key.size(); i += 2) {
            const int a = hex_value(key[i]), b = hex_value(key[i + 1]);
            if (a < 0 || b < 0) break;
            bytes.push_back(static_cast<char>(a * 16 + b));
        }
    }
    if (key.empty() || bytes.size() * 2 != key.size() || bytes.size() != 32)
        return base::err(std::string("the key is not 32 bytes"));
    // Long division of the big-endian number by 31, 52 times.
    std::array<std::uint8_t, 32> n{};
    for (std::size_t i = 0; i < 32; ++i) n[i] = static_cast<std::uint8_t>(bytes[i]);
    std::array<std::uint8_t, PHRASE_SYMBOLS> digits{};
    for (std::size_t d = 0; d < 52; ++d) {
        unsigned rem = 0;
        for (auto& b : n) {
            const unsigned cur = rem * 256 + b;
            b = static_cast<std::uint8_t>(cur / 31);
            rem = cur % 31;
        }
        digits[51 - d] = static_cast<std::uint8_t>(rem);
    }
    digits[52] = check_digit(bytes);
    std::string out;
    for (std::size_t i = 0; i < PHRASE_SYMBOLS; ++i) {
        if (i > 0 && i % 4 == 0) out.push_back('-');
        out.push_back(ALPHABET[digits[i]]);
    }
    return out;
}

Made key_from_phrase(std::string_view text) {
    // Characters as UTF-8 pieces, white space and dashes dropped, a-z raised.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = text::next_utf8(text, i);
        if (c == '-' || text::is_white_space(c)) continue;
        std::string piece(text.substr(at, i - at));
        if (c >= 'a' && c <= 'z') piece[0] = static_cast<char>(c - 'a' + 'A');
        chars.push_back(std::move(piece));
    }
    if (chars.size() != PHRASE_SYMBOLS)
        return base::err("the phrase has " + std::to_string(chars.size()) + " characters, " +
                         std::to_string(PHRASE_SYMBOLS) + " expected");
    std::array<std::uint8_t, PHRASE_SYMBOLS> values{};
    for (std::size_t i = 0; i < PHRASE_SYMBOLS; ++i) {
        const std::size_t at = chars[i].size() == 1 ? ALPHABET.find(chars[i][0]) : std::string_view::npos;
        if (at == std::string_view::npos) return base::err("'" + chars[i] + "' is not in a phrase");
        values[i] = static_cast<std::uint8_t>(at);
    }
    // number = number * 31 + value, in 33 bytes, so 2^256 and above shows.
    std::array<std::uint8_t, 33> n{};
    for (std::size_t i = 0; i < 52; ++i) {
        unsigned carry = values[i];
        for (std::size_t b = n.size(); b-- > 0;) {
            const unsigned cur = n[b] * 31u + carry;
            n[b] = static_cast<std::uint8_t>(cur & 0xFF);
            carry = cur >> 8;
        }
        if (carry != 0 || n[0] != 0) return base::err(std::string("the phrase is out of range"));
    }
    const std::string bytes(reinterpret_cast<const char*>(n.data() + 1), 32);
    if (check_digit(bytes) != values[52])
        return base::err(std::string("the phrase has a typo (its check digit does not match)"));
    return platform::hex(bytes);
}

}  // namespace cloud::account
