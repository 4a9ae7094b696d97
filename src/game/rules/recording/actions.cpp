#include "game/rules/recording/actions.hpp"

#include <bit>
#include <cmath>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/hook.hpp"
#include "core/text/utf8.hpp"

namespace rules::recording::actions {

namespace {

using stream::put_u;
using stream::Reader;
template <class T>
using Got = base::Result<T, std::string>;

std::string numbered(const char* what, uint64_t n) { return what + std::to_string(n); }

void put_slot(std::string& b, const formation::Slot& s) {
    put_u(b, static_cast<uint8_t>(s.row));
    put_u(b, s.col);
}

void put_field(std::string& b, int32_t v) { stream::put_i(b, v); }
void put_field(std::string& b, uint32_t v) { put_u(b, v); }
void put_field(std::string& b, uint16_t v) { put_u(b, v); }
void put_field(std::string& b, uint8_t v) { put_u(b, v); }
void put_field(std::string& b, bool v) { put_u(b, v ? 1 : 0); }
void put_field(std::string& b, const formation::Slot& s) { put_slot(b, s); }
void put_field(std::string& b, const std::optional<formation::Slot>& s) { put_opt_slot(b, s); }
void put_field(std::string& b, const Target& t) {
    if (t) {
        put_u(b, 1);
        put_u(b, *t);
    } else {
        put_u(b, 0);
    }
}
void put_field(std::string& b, const std::string& text) {
    put_u(b, text.size());
    b += text;
}
void put_field(std::string& b, const snapshot::Settings& s) {
    for (bool f : {s.improved_ai, s.max_ai, s.max_guard, s.keep_xp_on_promotion, s.keep_formation,
                   s.allow_unit_benching, s.pursue})
        put_field(b, f);
    put_u(b, std::bit_cast<uint32_t>(s.walk_pace));
}
void put_field(std::string& b, const BattleAct& a) { put_battle_act(b, a); }

// Unsigned action fields keep the low bits of what was written.
template <class T>
requires std::is_unsigned_v<T> &&(!std::is_same_v<T, bool>)bool get_field(Reader& r, T& out, std::string& error) {
    auto n = r.u();
    if (!n) return error = std::move(n).error(), false;
    out = static_cast<T>(*n);
    return true;
}
bool get_field(Reader& r, int32_t& out, std::string& error) {
    auto n = r.i();
    if (!n) return error = std::move(n).error(), false;
    out = static_cast<int32_t>(*n);
    return true;
}
template <class T>
bool take(Got<T> got, T& out, std::string& error) {
    if (!got) return error = std::move(got).error(), false;
    out = std::move(got).value();
    return true;
}
bool get_field(Reader& r, bool& out, std::string& e) { return take(get_flag(r), out, e); }
bool get_field(Reader& r, formation::Slot& out, std::string& e) { return take(get_slot(r), out, e); }
bool get_field(Reader& r, std::optional<formation::Slot>& out, std::string& e) { return take(get_opt_slot(r), out, e); }
bool get_field(Reader& r, Target& out, std::string& e) { return take(get_target(r), out, e); }
bool get_field(Reader& r, std::string& out, std::string& e) {
    auto n = r.u();
    if (!n) return e = std::move(n).error(), false;
    auto bytes = r.bytes(*n);
    if (!bytes) return e = std::move(bytes).error(), false;
    if (!text::is_utf8(*bytes)) return e = "invalid utf-8 in a text", false;
    out = std::move(bytes).value();
    return true;
}
bool get_field(Reader& r, snapshot::Settings& s, std::string& e) {
    for (bool* f : {&s.improved_ai, &s.max_ai, &s.max_guard, &s.keep_xp_on_promotion, &s.keep_formation,
                    &s.allow_unit_benching, &s.pursue})
        if (!get_field(r, *f, e)) return false;
    uint32_t bits = 0;
    if (!get_field(r, bits, e)) return false;
    s.walk_pace = std::bit_cast<float>(bits);
    // The pace scales the game's clock: NaN or infinity would stop or run it away.
    if (!std::isfinite(s.walk_pace)) return e = "a walk pace that is not a finite number", false;
    return true;
}
bool get_field(Reader& r, BattleAct& out, std::string& e) { return take(get_battle_act(r), out, e); }

template <class V>
void put_fields(std::string& b, const V& v) {
    std::apply([&](const auto&... f) { (put_field(b, f), ...); }, v.fields());
}

// Builds the alternative at `index` of a variant and reads its fields.
template <class Variant, size_t... I>
Got<Variant> get_alternative(Reader& r, size_t index, std::index_sequence<I...>) {
    Got<Variant> out = base::err(std::string());
    auto one = [&]<size_t K>(std::integral_constant<size_t, K>) {
        if (K != index) return;
        std::variant_alternative_t<K, Variant> v{};
        std::string error;
        const bool ok = std::apply([&](auto&... f) { return (get_field(r, f, error) && ...); }, v.fields());
        if (ok) out = Variant(std::move(v));
        else out = base::err(std::move(error));
    };
    (one(std::integral_constant<size_t, I>{}), ...);
    return out;
}

template <size_t N>
std::optional<size_t> index_of(const std::array<uint8_t, N>& table, uint64_t code) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == code) return i;
    return std::nullopt;
}

}  // namespace

void put_opt_slot(std::string& b, const std::optional<formation::Slot>& s) {
    if (s) {
        put_u(b, 1);
        put_slot(b, *s);
    } else {
        put_u(b, 0);
    }
}

Got<bool> get_flag(Reader& r) {
    auto n = r.u();
    if (!n) return base::err(std::move(n).error());
    if (*n > 1) return base::err(numbered("a flag of ", *n));
    return *n == 1;
}

Got<formation::Slot> get_slot(Reader& r) {
    auto row = r.u();
    if (!row) return base::err(std::move(row).error());
    if (*row > 2) return base::err(numbered("a row of ", *row));
    auto col = r.u();
    if (!col) return base::err(std::move(col).error());
    return formation::Slot{static_cast<formation::Row>(*row), static_cast<uint8_t>(*col)};
}

Got<std::optional<formation::Slot>> get_opt_slot(Reader& r) {
    auto present = r.u();
    if (!present) return base::err(std::move(present).error());
    if (*present == 0) return std::optional<formation::Slot>();
    auto s = get_slot(r);
    if (!s) return base::err(std::move(s).error());
    return std::optional<formation::Slot>(*s);
}

Got<Target> get_target(Reader& r) {
    auto kind = r.u();
    if (!kind) return base::err(std::move(kind).error());
    if (*kind == 0) return Target();
    if (*kind != 1) return base::err(numbered("a target of ", *kind));
    auto army = r.u();
    if (!army) return base::err(std::move(army).error());
    return Target(static_cast<uint32_t>(*army));
}

void put_battle_act(std::string& b, const BattleAct& act) {
    put_u(b, ACT_KINDS[act.index()]);
    std::visit([&](const auto& a) { put_fields(b, a); }, act);
}

Got<BattleAct> get_battle_act(Reader& r) {
    auto kind = r.u();
    if (!kind) return base::err(std::move(kind).error());
    const auto index = index_of(ACT_KINDS, *kind);
    if (!index) return base::err(numbered("a battle action of ", *kind));
    return get_alternative<BattleAct>(r, *index, std::make_index_sequence<std::variant_size_v<BattleAct>>{});
}

void put_action(std::string& b, const PlayerAction& action) {
    put_u(b, TAGS[action.index()]);
    std::visit([&](const auto& a) { put_fields(b, a); }, action);
}

Got<PlayerAction> get_action(Reader& r) {
    auto tag = r.u();
    if (!tag) return base::err(std::move(tag).error());
    const auto index = index_of(TAGS, *tag);
    if (!index) return base::err(numbered("an action of ", *tag));
    return get_alternative<PlayerAction>(r, *index, std::make_index_sequence<std::variant_size_v<PlayerAction>>{});
}

Scope scope(playthrough::Game& game, PlayerAction action) {
    using hook::HOOK;
    const bool outer = HOOK.with_borrow_mut([](hook::Hook& h) { return h.depth++ == 0 && h.engine == 0; });
    if (!outer) return Scope();
    game.finish_pause();
    const stream::Stamp stamp{game.stretches, game.asks};
    const bool listening = HOOK.with_borrow_mut([&](hook::Hook& h) {
        h.stamp = stamp;
        return h.read_only == 0 && (h.recorder || h.tap_armed);
    });
    if (listening) hook::record_input(stream::Input(std::move(action)), stamp);
    return Scope();
}

Scope battle_scope(BattleAct act) {
    using hook::HOOK;
    const bool listening = HOOK.with_borrow_mut([](hook::Hook& h) {
        return h.depth++ == 0 && h.read_only == 0 && (h.recorder || h.tap_armed) && h.engine == 0;
    });
    if (listening) hook::record_input(stream::Input(PlayerAction(Battle{std::move(act)})));
    return Scope();
}

Scope::~Scope() {
    hook::HOOK.with_borrow_mut([](hook::Hook& h) {
        if (h.depth > 0) --h.depth;
    });
}

}  // namespace rules::recording::actions
