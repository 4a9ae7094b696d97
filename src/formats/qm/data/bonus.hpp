// A unit type's or item's special ability, written in the tables as one
// token (the value of the key Bonus). The known tokens keep the source
// game's spelling; Other carries any other token text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qm::data {

class Bonus {
public:
    enum Kind : uint8_t {
        SpearDefense,
        HorseAtack,
        ArmorIgnore,
        ArmyMedic,
        Merchant,
        DeathCurse,
        GodAnger,
        GodStrike,
        Unvulnerabe,
        VampirsGist,
        OldVampirsGist,
        Evasive,
        Ghost,
        Artillery,
        Garrison,
        AddPayment,
        Poison,
        Dead,
        FastDead,
        Counterblow,
        FlankStrike,
        Hunger,
        Berserk,
        Exhaustion,
        Drying,
        CtrPoison,
        Suicide,
        Caster,
        Splash,
        Fortify,
        Dominate,
        PoisonS,
        Concentration,
        Potent,
        Stun,
        FirstShot,
        Bastion,
        Flying,
        Bleed,
        PreventiveStrike,
        Flock,
        ArmorBreaker,
        NoHeal,
        FasterAttack,
        PoisonArmorIgnore,
        HoldLine,
        Neutralize,
        KillingStrike,
        BloodThrist,
        Assault,
        EternalGift,
        FateGift,
        Other,
    };
    static constexpr size_t KNOWN_COUNT = 52;

    Bonus(Kind k) : kind_(k) {}
    static Bonus other(std::string token) {
        Bonus b(Kind::Other);
        b.other_ = std::move(token);
        return b;
    }

    Kind kind() const { return kind_; }
    // The token text: the known name, or the carried text for Other.
    std::string_view token() const;
    // The known bonus with exactly this token; never Other.
    static std::optional<Bonus> known_token(std::string_view text);
    // All known bonuses in their fixed order.
    static std::array<Bonus, KNOWN_COUNT> known();

    bool operator==(const Bonus&) const = default;

private:
    Kind kind_;
    std::string other_;
};

// Diagnostic text: the name, or Other("text").
std::ostream& operator<<(std::ostream& os, const Bonus& b);

}  // namespace qm::data
