// Writing and reading battle codes.
#include "game/rules/custom_code/code.hpp"

#include <algorithm>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/content/content.hpp"

namespace rules::custom_code {

namespace {

constexpr std::string_view ALPHABET = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr size_t MIN_BYTES = 7;
constexpr uint8_t MAX_FLAGS = 23;
constexpr uint8_t MAX_UNITS = 12;

// The digit value of a Base58 character; -1 outside the alphabet.
constexpr std::array<int8_t, 256> DIGITS = [] {
    std::array<int8_t, 256> d{};
    d.fill(-1);
    for (size_t i = 0; i < ALPHABET.size(); ++i) d[static_cast<uint8_t>(ALPHABET[i])] = static_cast<int8_t>(i);
    return d;
}();

DecodeError damaged() { return {DecodeError::Kind::Damaged, 0}; }

void feed(uint32_t& h, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
}

struct Found {
    std::optional<size_t> body;     // where a version-1 code's body starts
    std::optional<uint32_t> newer;  // the first other version
};

Found find_prefix(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    Found f;
    size_t from = 0;
    while (true) {
        const size_t at = lower.find("mvb", from);
        if (at == std::string::npos) return f;
        from = at + 3;
        size_t i = from;
        uint64_t version = 0;
        while (i < lower.size() && lower[i] >= '0' && lower[i] <= '9') {
            version = std::min<uint64_t>(version * 10 + static_cast<uint64_t>(lower[i] - '0'), UINT32_MAX + 1ull);
            ++i;
        }
        if (i == from || i >= lower.size() || lower[i] != ':') continue;
        const uint32_t v = static_cast<uint32_t>(std::min<uint64_t>(version, UINT32_MAX));
        if (v == 1) {
            f.body = i + 1;
            return f;
        }
        if (v != 0 && !f.newer) f.newer = v;
    }
}

}  // namespace

base::Result<uint8_t, DecodeError> Reader::byte() {
    if (pos >= end) return base::err(damaged());
    return bytes[pos++];
}

base::Result<uint32_t, DecodeError> Reader::varint() {
    uint64_t value = 0;
    for (int k = 0; k < 5; ++k) {
        if (pos >= end) return base::err(damaged());
        const uint8_t b = bytes[pos++];
        value |= uint64_t{b & 0x7Fu} << (7 * k);
        if (!(b & 0x80)) {
            if (value > UINT32_MAX) return base::err(damaged());
            return static_cast<uint32_t>(value);
        }
    }
    return base::err(damaged());  // a fifth byte with its high bit set
}

uint16_t crc16(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string base58(const std::vector<uint8_t>& bytes) {
    size_t zeros = 0;
    while (zeros < bytes.size() && bytes[zeros] == 0) ++zeros;
    std::vector<uint8_t> digits;  // base 58, least significant first
    for (size_t i = zeros; i < bytes.size(); ++i) {
        uint32_t carry = bytes[i];
        for (auto& d : digits) {
            carry += uint32_t{d} << 8;
            d = static_cast<uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry) {
            digits.push_back(static_cast<uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string out(zeros, '1');
    for (size_t i = digits.size(); i-- > 0;) out += ALPHABET[digits[i]];
    return out;
}

// The body holds only alphabet characters (the reader stopped at any other).
std::vector<uint8_t> from_base58(std::string_view body) {
    size_t ones = 0;
    while (ones < body.size() && body[ones] == '1') ++ones;
    std::vector<uint8_t> number;  // base 256, least significant first
    for (size_t i = ones; i < body.size(); ++i) {
        uint32_t carry = static_cast<uint32_t>(DIGITS[static_cast<uint8_t>(body[i])]);
        for (auto& b : number) {
            carry += uint32_t{b} * 58;
            b = static_cast<uint8_t>(carry & 0xFF);
            carry >>= 8;
        }
        while (carry) {
            number.push_back(static_cast<uint8_t>(carry & 0xFF));
            carry >>= 8;
        }
    }
    std::vector<uint8_t> out(ones, 0);
    out.insert(out.end(), number.rbegin(), number.rend());
    return out;
}

uint32_t fingerprint(const content::Content& c) {
    uint32_t h = 2166136261u;
    for (const auto& u : c.units) {
        feed(h, u.global_index);
        feed(h, static_cast<uint32_t>(u.hits));
    }
    feed(h, 0xFFFFFFFFu);
    for (const auto& it : c.items) {
        feed(h, it.global_index);
        feed(h, static_cast<uint8_t>(it.type));
        feed(h, static_cast<uint32_t>(it.cost));
    }
    return h ^ (h >> 16);
}

std::string encode(const custom::Setup& setup, const content::Content& c, uint8_t ai_level) {
    const uint32_t fp = fingerprint(c);
    std::vector<uint8_t> b{static_cast<uint8_t>(fp & 0xFF), static_cast<uint8_t>((fp >> 8) & 0xFF)};
    const uint8_t level = ai_level > 1 ? 2 : ai_level;
    b.push_back(static_cast<uint8_t>((setup.wide ? 1 : 0) | (setup.ai_played[0] ? 2 : 0) |
                                     (setup.ai_played[1] ? 4 : 0) | level << 3));
    for (const auto& side : setup.sides) {
        const size_t n = std::min<size_t>(side.size(), MAX_UNITS);
        b.push_back(static_cast<uint8_t>(n));
        for (size_t i = 0; i < n; ++i) {
            const custom::Pick& p = side[i];
            put_varint(b, p.unit);
            b.push_back(static_cast<uint8_t>(custom::clamp_level(p.level)));
            const size_t items = std::min<size_t>(p.items.size(), MAX_ITEMS);
            b.push_back(static_cast<uint8_t>(items));
            for (size_t k = 0; k < items; ++k) put_varint(b, p.items[k]);
        }
    }
    const uint16_t crc = crc16(b.data(), b.size());
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return std::string(PREFIX) + base58(b);
}

base::Result<Decoded, DecodeError> decode(std::string_view text, const content::Content& c) {
    const Found found = find_prefix(text);
    if (!found.body) {
        if (found.newer) return base::err(DecodeError{DecodeError::Kind::Newer, *found.newer});
        return base::err(DecodeError{});
    }
    std::string body;
    for (size_t i = *found.body; i < text.size() && body.size() <= MAX_BODY; ++i) {
        const char ch = text[i];
        if (ch == '\n' || ch == '\r') continue;
        if (DIGITS[static_cast<uint8_t>(ch)] < 0) break;
        body += ch;
    }
    if (body.empty() || body.size() > MAX_BODY) return base::err(damaged());
    const std::vector<uint8_t> bytes = from_base58(body);
    if (bytes.size() < MIN_BYTES) return base::err(damaged());
    const size_t end = bytes.size() - 2;
    if (crc16(bytes.data(), end) != static_cast<uint16_t>(bytes[end] | bytes[end + 1] << 8))
        return base::err(damaged());

    Decoded d;
    Reader r{bytes, end, 3};
    d.other_content = static_cast<uint32_t>(bytes[0] | bytes[1] << 8) != (fingerprint(c) & 0xFFFF);
    const uint8_t flags = bytes[2];
    if (flags > MAX_FLAGS) return base::err(damaged());
    d.wide = flags & 1;
    d.ai_played = {(flags & 2) != 0, (flags & 4) != 0};
    d.ai_level = flags >> 3;
    for (auto& side : d.sides) {
        auto count = r.byte();
        if (!count.ok() || *count > MAX_UNITS) return base::err(damaged());
        for (uint8_t u = 0; u < *count; ++u) {
            auto unit = r.varint();
            if (!unit.ok()) return base::err(unit.error());
            auto level = r.byte();
            if (!level.ok() || *level == 0 || *level > custom::MAX_LEVEL) return base::err(damaged());
            auto items = r.byte();
            if (!items.ok() || *items > MAX_ITEMS) return base::err(damaged());
            custom::Pick p{{}, *unit, *level};
            for (uint8_t k = 0; k < *items; ++k) {
                auto item = r.varint();
                if (!item.ok()) return base::err(item.error());
                p.items.push_back(*item);
            }
            if (!c.try_unit(p.unit)) {
                ++d.missing_units;
                continue;
            }
            const size_t before = p.items.size();
            std::erase_if(p.items, [&](uint32_t id) { return c.try_item(id) == nullptr; });
            d.missing_items += static_cast<uint32_t>(before - p.items.size());
            side.push_back(std::move(p));
        }
    }
    if (r.pos != end) return base::err(damaged());
    return d;
}

std::string empty_clipboard_message() {
    return std::string(i18n::tr("The clipboard is empty: copy a battle code first."));
}

std::string message(const base::Result<Decoded, DecodeError>& r) {
    if (!r.ok()) {
        switch (r.error().kind) {
            case DecodeError::Kind::NotFound:
                return std::string(i18n::tr("The clipboard holds no battle code (it starts with MVB1:)."));
            case DecodeError::Kind::Newer:
                return std::string(i18n::tr("This battle code was made by a newer Morvek: update the game."));
            case DecodeError::Kind::Damaged:
                return std::string(i18n::tr("The battle code is damaged: copy it whole and try again."));
        }
    }
    if (r->missing_units > 0 || r->missing_items > 0)
        return i18n::fill(i18n::tr("Battle loaded without {units} units and {items} items this game lacks: the code "
                                   "was made on another install or mod."),
                          {{"units", r->missing_units}, {"items", r->missing_items}});
    if (r->other_content)
        return std::string(i18n::tr("Battle loaded. The code was made on another install or mod: units may differ."));
    return std::string(i18n::tr("Battle loaded from the code."));
}

}  // namespace rules::custom_code
