// The small vocabularies the rule tables share: unit statistics, natures,
// kinds and directions of magic, spell targets. Each is a class around a
// plain enum, so values read as Nature::Hero and parse as Nature::parse;
// parsing compares names exactly (case-sensitive, no trimming).
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace qm::data {

namespace detail {
inline constexpr std::array<std::string_view, 7> NATURE_NAMES = {
    "Normal", "Undead", "Elemental", "Rogue", "Animal", "Hero", "People",
};
inline constexpr std::array<std::string_view, 3> MAGIC_KIND_NAMES = {"LifeMagic", "ElementalMagic", "DeathMagic"};
inline constexpr std::array<std::string_view, 3> MAGIC_DIRECTION_NAMES = {"ToAll", "ToEnemy", "ToAlly"};
inline constexpr std::array<std::string_view, 3> SPELL_TARGET_NAMES = {"Hero", "Enemy", "OneEnemy"};
}  // namespace detail

// The thirteen unit statistics; keys are spelled as the tables spell them.
class Stat {
public:
    enum Value : uint8_t {
        Hits,
        AttackBlow,
        DefenceBlow,
        AttackShot,
        DefenceShot,
        MagicPower,
        Initiative,
        Manevres,
        ProtectLife,
        ProtectDeath,
        ProtectElemental,
        Regen,
        Vampirizm,
    };
    static constexpr size_t COUNT = 13;
    constexpr Stat(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    // All statistics in order.
    static std::array<Stat, COUNT> all();
    std::string_view key() const;

private:
    Value v_;
};

class Nature {
public:
    enum Value : uint8_t { Normal, Undead, Elemental, Rogue, Animal, Hero, People };
    constexpr Nature(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    // Only Undead, Elemental, Rogue, Animal and Hero are recognised.
    static std::optional<Nature> parse(std::string_view text);

private:
    Value v_;
};

class MagicKind {
public:
    enum Value : uint8_t { LifeMagic, ElementalMagic, DeathMagic };
    constexpr MagicKind(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    static std::optional<MagicKind> parse(std::string_view text);

private:
    Value v_;
};

class MagicDirection {
public:
    enum Value : uint8_t { ToAll, ToEnemy, ToAlly };
    constexpr MagicDirection(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    static std::optional<MagicDirection> parse(std::string_view text);

private:
    Value v_;
};

class SpellTarget {
public:
    enum Value : uint8_t { Hero, Enemy, OneEnemy };
    constexpr SpellTarget(Value v) : v_(v) {}
    constexpr operator Value() const { return v_; }
    static std::optional<SpellTarget> parse(std::string_view text);

private:
    Value v_;
};

// Tests print the values (support/formats/qm/data/vocab.cpp).
std::ostream& operator<<(std::ostream& os, Stat v);
std::ostream& operator<<(std::ostream& os, Nature v);
std::ostream& operator<<(std::ostream& os, MagicKind v);
std::ostream& operator<<(std::ostream& os, MagicDirection v);
std::ostream& operator<<(std::ostream& os, SpellTarget v);

// The value of T whose name, at its place in names, equals text, if any.
template <class T, size_t N>
std::optional<T> parse_name(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == text) return T(static_cast<typename T::Value>(i));
    return std::nullopt;
}

}  // namespace qm::data
