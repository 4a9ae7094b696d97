// A table key together with its hash, so the readers' keys, written as
// literals, are hashed when the program is compiled and each read only
// probes. Keys are short; the hash takes the first and last eight bytes
// and the length. A table's whole list of keys (KeyList) gives each key a
// slot, so a read through the list costs no search at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <array>
#include <string_view>
#include <type_traits>

namespace qm::data {

namespace key_hash {

// n (at most 8) bytes from p, the first lowest.
constexpr uint64_t load(const char* p, size_t n) {
    if (std::is_constant_evaluated()) {
        uint64_t w = 0;
        for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        return w;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// The bytes of a key the hash reads: the first and last eight (or four,
// or three single bytes). For keys of up to 16 bytes they and the length
// are the whole key.
struct Words {
    uint64_t a, b;
};

constexpr Words words_of(std::string_view key) {
    const char* p = key.data();
    const size_t n = key.size();
    if (n >= 8) return {load(p, 8), load(p + n - 8, 8)};
    if (n >= 4) return {load(p, 4), load(p + n - 4, 4)};
    if (n > 0)
        return {static_cast<unsigned char>(p[0]) | uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                    uint64_t(static_cast<unsigned char>(p[n - 1])) << 16,
                0};
    return {0, 0};
}

// One multiply: the high bits, which a KeyList's table takes, depend on
// every bit of the words.
constexpr size_t mix(Words w, size_t n) {
    const uint64_t x = w.a ^ ((w.b << 29) | (w.b >> 35)) ^ (n * 0xBF58476D1CE4E5B9ull);
    const uint64_t h = x * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

// Longer keys that differ only in the middle collide and are told apart by
// comparing.
constexpr size_t hash_of(std::string_view key) { return mix(words_of(key), key.size()); }

// Key equality without a library call for the usual short key.
inline bool same_key(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    if (n >= 8 && n <= 16) return load(p, 8) == load(q, 8) && load(p + n - 8, 8) == load(q + n - 8, 8);
    if (n >= 4 && n < 8) return load(p, 4) == load(q, 4) && load(p + n - 4, 4) == load(q + n - 4, 4);
    return a == b;
}

}  // namespace key_hash

class KeyList;

struct FieldKey {
    std::string_view text;
    size_t hash;
    // Set for a key taken from a KeyList: its slot there, found when the
    // program was compiled.
    const KeyList* list = nullptr;
    uint32_t slot = 0;

    // A literal key, hashed at compile time.
    template <size_t N>
    consteval FieldKey(const char (&literal)[N]) : text(literal, N - 1), hash(key_hash::hash_of(text)) {}
    // Any other key, hashed when made.
    constexpr FieldKey(std::string_view key) : text(key), hash(key_hash::hash_of(key)) {}
    constexpr FieldKey(std::string_view key, const KeyList* from, uint32_t at)
        : text(key), hash(key_hash::hash_of(key)), list(from), slot(at) {}
};

// A whole-number field of a row and the key it is read from.
template <class Row>
struct IntField {
    FieldKey key;
    int32_t Row::*field;
};

// The statistic modifier keys ("d-Hits" ... "f-Vampirizm"), in Stat order
// for each of the prefixes d-, p- and f-.
inline constexpr std::string_view MOD_KEYS[3][13] = {
    {"d-Hits", "d-AttackBlow", "d-DefenceBlow", "d-AttackShot", "d-DefenceShot", "d-MagicPower", "d-Initiative",
     "d-Manevres", "d-ProtectLife", "d-ProtectDeath", "d-ProtectElemental", "d-Regen", "d-Vampirizm"},
    {"p-Hits", "p-AttackBlow", "p-DefenceBlow", "p-AttackShot", "p-DefenceShot", "p-MagicPower", "p-Initiative",
     "p-Manevres", "p-ProtectLife", "p-ProtectDeath", "p-ProtectElemental", "p-Regen", "p-Vampirizm"},
    {"f-Hits", "f-AttackBlow", "f-DefenceBlow", "f-AttackShot", "f-DefenceShot", "f-MagicPower", "f-Initiative",
     "f-Manevres", "f-ProtectLife", "f-ProtectDeath", "f-ProtectElemental", "f-Regen", "f-Vampirizm"},
};

// Every key a table reads, fixed when the program is compiled, each with a
// slot. A section is then indexed by one pass over its entries against
// this list, and a key taken from the list (list["Name"]) needs no search.
class KeyList {
public:
    static constexpr size_t MAX = 64;
    static constexpr uint8_t NONE = 0xFF;

    // The keys, then the thirteen modifier keys of each prefix in mods
    // ("dpf" or a part of it).
    consteval KeyList(std::initializer_list<std::string_view> keys, std::string_view mods = {}) {
        for (std::string_view k : keys) add(k);
        for (char m : mods) {
            const size_t p = m == 'd' ? 0 : m == 'p' ? 1 : m == 'f' ? 2 : throw "unknown modifier prefix";
            mod_base_[p] = static_cast<uint8_t>(count_);
            for (std::string_view k : MOD_KEYS[p]) add(k);
        }
        // The first hash shift that gives every key a place of its own, so
        // a lookup is one probe.
        for (shift_ = 0; shift_ < 58; ++shift_) {
            table_.fill(NONE);
            bool clash = false;
            for (size_t i = 0; i < count_ && !clash; ++i) {
                uint8_t& place = table_[(hashes_[i] >> shift_) & (TABLE - 1)];
                clash = place != NONE;
                place = static_cast<uint8_t>(i);
            }
            if (!clash) return;
        }
        throw "no hash shift places every key apart";
    }

    // The key with its slot; a key not in the list does not compile.
    consteval FieldKey operator[](std::string_view key) const {
        for (size_t i = 0; i < count_; ++i)
            if (keys_[i] == key) return FieldKey(keys_[i], this, static_cast<uint32_t>(i));
        throw "key not in the list";
    }

    size_t size() const { return count_; }
    std::string_view key(size_t slot) const { return keys_[slot]; }
    // The slot of the key, or NONE.
    uint32_t slot_of(std::string_view key, size_t hash) const {
        const uint8_t s = table_[(hash >> shift_) & (TABLE - 1)];
        return s != NONE && hashes_[s] == hash && key_hash::same_key(keys_[s], key) ? s : NONE;
    }
    // The same for a key whose words are at hand: they settle keys of up to
    // 16 bytes without reading the listed key's text.
    uint32_t slot_of(std::string_view key, key_hash::Words w) const {
        const size_t n = key.size();
        const uint8_t s = table_[(key_hash::mix(w, n) >> shift_) & (TABLE - 1)];
        if (s == NONE) return NONE;
        const Listed& k = listed_[s];
        if (((k.words.a ^ w.a) | (k.words.b ^ w.b) | (k.size ^ n)) != 0) return NONE;
        return n <= 16 || keys_[s] == key ? s : NONE;
    }
    // The slot of the first modifier key of the prefix, or NONE.
    uint32_t mods_at(std::string_view prefix) const {
        if (prefix.size() != 2 || prefix[1] != '-') return NONE;
        const char m = prefix[0];
        return m == 'd' ? mod_base_[0] : m == 'p' ? mod_base_[1] : m == 'f' ? mod_base_[2] : NONE;
    }

private:
    static constexpr size_t TABLE = 16 * MAX;

    consteval void add(std::string_view k) {
        if (count_ == MAX) throw "too many keys";
        for (size_t i = 0; i < count_; ++i)
            if (keys_[i] == k) throw "key listed twice";
        keys_[count_] = k;
        hashes_[count_] = key_hash::hash_of(k);
        listed_[count_] = {key_hash::words_of(k), k.size()};
        ++count_;
    }

    std::array<std::string_view, MAX> keys_{};
    std::array<size_t, MAX> hashes_{};
    // What a key is told apart by, together.
    struct Listed {
        key_hash::Words words{};
        size_t size = 0;
    };
    std::array<Listed, MAX> listed_{};
    std::array<uint8_t, TABLE> table_{};
    std::array<uint8_t, 3> mod_base_{NONE, NONE, NONE};
    size_t count_ = 0;
    unsigned shift_ = 0;
};

}  // namespace qm::data
