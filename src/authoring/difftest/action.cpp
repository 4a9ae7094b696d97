// The action-list reader. A line is cut into tokens by the record layer
// (strict JSON, nesting capped) and then read by hand, because an action is
// tagged by a member that may stand anywhere in its object. Messages follow
// the reader's usual words; errors in held-back members are placed at the
// end of the value, where the reader stood when it looked at them.
#include "authoring/difftest/action.hpp"

#include <filesystem>
#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

#include "authoring/difftest/lines.hpp"
#include "core/platform/read_file.hpp"
#include "core/record/reader.hpp"
#include "core/text/utf8.hpp"
#include "game/rules/recording/replay_ref.hpp"

namespace difftest {

namespace {

using record::Kind;
using record::Token;

struct In {
    const record::Tokens& t;
    record::Reader words;  // only for naming what a token holds
    size_t i = 0;
    std::string error;  // the first failure; empty while all is well
    uint32_t at = 0;    // where the failure is reported (byte past it)

    explicit In(const record::Tokens& tokens) : t(tokens), words(tokens) {}
    const Token& cur() const { return t.list[i]; }
    std::string_view str(const Token& tok) const { return {t.arena.data() + tok.s.at, tok.s.len}; }
    std::string what(const Token& tok) const { return words.describe(tok); }
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    bool invalid_type(const Token& tok, std::string_view expected) {
        return fail("invalid type: " + what(tok) + ", expected " + std::string(expected));
    }
    void skip() {
        size_t depth = 0;
        do {
            switch (t.list[i].kind) {
                case Kind::BeginObject:
                case Kind::BeginArray: ++depth; break;
                case Kind::EndObject:
                case Kind::EndArray: --depth; break;
                case Kind::End: return;
                default: break;
            }
            ++i;
        } while (depth != 0);
    }
};

template <class T>
constexpr std::string_view int_name() {
    if constexpr (std::is_same_v<T, uint8_t>) return "u8";
    else if constexpr (std::is_same_v<T, uint32_t>) return "u32";
    else if constexpr (std::is_same_v<T, int32_t>) return "i32";
    else return "usize";
}

template <class T>
bool read_int(In& in, T& out) {
    const Token& tok = in.cur();
    constexpr std::string_view name = int_name<T>();
    if (tok.kind == Kind::Uint) {
        if (tok.u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return in.fail("invalid value: " + in.what(tok) + ", expected " + std::string(name));
        out = static_cast<T>(tok.u);
    } else if (tok.kind == Kind::Int) {
        if constexpr (std::is_signed_v<T>) {
            if (tok.i < std::numeric_limits<T>::min())
                return in.fail("invalid value: " + in.what(tok) + ", expected " + std::string(name));
            out = static_cast<T>(tok.i);
        } else {
            return in.fail("invalid value: " + in.what(tok) + ", expected " + std::string(name));
        }
    } else {
        return in.invalid_type(tok, name);
    }
    ++in.i;
    return true;
}

bool read_value(In& in, uint8_t& v) { return read_int(in, v); }
bool read_value(In& in, uint32_t& v) { return read_int(in, v); }
bool read_value(In& in, int32_t& v) { return read_int(in, v); }
bool read_value(In& in, uint64_t& v) { return read_int(in, v); }

bool read_value(In& in, bool& v) {
    if (in.cur().kind != Kind::Bool) return in.invalid_type(in.cur(), "a boolean");
    v = in.cur().b;
    ++in.i;
    return true;
}

bool read_value(In& in, std::string& v) {
    if (in.cur().kind != Kind::String) return in.invalid_type(in.cur(), "a string");
    v = std::string(in.str(in.cur()));
    ++in.i;
    return true;
}

template <class T>
bool read_value(In& in, std::optional<T>& v) {
    if (in.cur().kind == Kind::Null) {
        v.reset();
        ++in.i;
        return true;
    }
    T x{};
    if (!read_value(in, x)) return false;
    v = std::move(x);
    return true;
}

bool read_value(In& in, std::pair<int32_t, int32_t>& v) {
    constexpr std::string_view expected = "a tuple of size 2";
    if (in.cur().kind != Kind::BeginArray) return in.invalid_type(in.cur(), expected);
    ++in.i;
    size_t n = 0;
    for (int32_t* part : {&v.first, &v.second}) {
        if (in.cur().kind == Kind::EndArray)
            return in.fail("invalid length " + std::to_string(n) + ", expected " + std::string(expected));
        if (!read_int(in, *part)) return false;
        ++n;
    }
    if (in.cur().kind != Kind::EndArray) {
        while (in.cur().kind != Kind::EndArray) {
            in.skip();
            ++n;
        }
        return in.fail("invalid length " + std::to_string(n) + ", expected " + std::string(expected));
    }
    ++in.i;
    return true;
}

template <class T>
bool read_value(In& in, std::vector<T>& v) {
    if (in.cur().kind != Kind::BeginArray) return in.invalid_type(in.cur(), "a sequence");
    ++in.i;
    v.clear();
    while (in.cur().kind != Kind::EndArray) {
        T x{};
        if (!read_value(in, x)) return false;
        v.push_back(std::move(x));
    }
    ++in.i;
    return true;
}

std::string elements(size_t n) { return std::to_string(n) + (n == 1 ? " element" : " elements"); }

// A record's fields: the key, whether it must be given, and its reader.
template <class S>
struct Field {
    std::string_view name;
    bool required;
    bool (*read)(In&, S&);
    bool late;  // added after lines were written: the array form may leave it out
};

template <class M>
struct is_optional : std::false_type {};
template <class M>
struct is_optional<std::optional<M>> : std::true_type {};

template <class S, auto Member>
constexpr Field<S> field(std::string_view name, bool required = true, bool late = false) {
    return {name, required, [](In& in, S& s) { return read_value(in, s.*Member); }, late};
}

// An object's members matched against the fields (unknown ones skipped,
// a field met twice refused), or the array form in field order.
template <class S, size_t N>
bool read_fields(In& in, S& out, const std::array<Field<S>, N>& fields, std::string_view expected,
                 const std::vector<std::pair<std::string_view, size_t>>* held) {
    std::array<bool, N> seen{};
    auto by_member = [&](std::string_view key, size_t value_at) {
        for (size_t f = 0; f < N; ++f) {
            if (fields[f].name != key) continue;
            if (seen[f]) return in.fail("duplicate field `" + std::string(key) + "`");
            seen[f] = true;
            in.i = value_at;
            return fields[f].read(in, out);
        }
        return true;
    };
    if (held) {
        for (const auto& [key, at] : *held)
            if (!by_member(key, at)) return false;
    } else if (in.cur().kind == Kind::BeginObject) {
        ++in.i;
        while (in.cur().kind == Kind::Key) {
            const std::string_view key = in.str(in.cur());
            ++in.i;
            const size_t value_at = in.i;
            if (!by_member(key, value_at)) return false;
            in.i = value_at;
            in.skip();
        }
        ++in.i;
    } else {
        return in.invalid_type(in.cur(), expected);
    }
    for (size_t f = 0; f < N; ++f)
        if (!seen[f] && fields[f].required) return in.fail("missing field `" + std::string(fields[f].name) + "`");
    return true;
}

// The array form: exactly the fields' count of values, in their order.
template <class S, size_t N>
bool read_positional(In& in, S& out, const std::array<Field<S>, N>& fields, std::string_view expected) {
    size_t n = 0;
    while (in.cur().kind != Kind::EndArray) {
        if (n < N) {
            if (!fields[n].read(in, out)) return false;
        } else {
            in.skip();
        }
        ++n;
    }
    ++in.i;
    // Late fields may be left out: a short line names the count without
    // them, as it was written before they came; a long one the whole count.
    size_t least = N;
    while (least > 0 && fields[least - 1].late) --least;
    if (n < least || n > N)
        return in.fail("invalid length " + std::to_string(n) + ", expected " + std::string(expected) + " with " +
                       elements(n < least ? least : N));
    return true;
}

const std::array<Field<Carry>, 9> CARRY_FIELDS{
    field<Carry, &Carry::gold>("gold", false),
    field<Carry, &Carry::mana>("mana", false),
    field<Carry, &Carry::hero_level>("hero_level", false),
    field<Carry, &Carry::units>("units", false),
    field<Carry, &Carry::named>("named", false),
    field<Carry, &Carry::pack>("pack", false),
    field<Carry, &Carry::book>("book", false),
    field<Carry, &Carry::flags>("flags", false),
    field<Carry, &Carry::reveal>("reveal", false),
};

bool read_value(In& in, Carry& c) {
    if (in.cur().kind == Kind::BeginArray) {
        ++in.i;
        return read_positional(in, c, CARRY_FIELDS, "struct Carry");
    }
    return read_fields(in, c, CARRY_FIELDS, "struct Carry", nullptr);
}

struct KindInfo {
    std::string_view op;
    std::string_view name;
};

constexpr std::array<KindInfo, 19> KINDS{{
    {"new_game", "NewGame"},
    {"click_map", "ClickMap"},
    {"wait", "Wait"},
    {"key", "Key"},
    {"answer", "Answer"},
    {"ok", "Ok"},
    {"battle_auto", "BattleAuto"},
    {"battle_act", "BattleAct"},
    {"battle_pass", "BattlePass"},
    {"snapshot", "Snapshot"},
    {"buy", "Buy"},
    {"sell", "Sell"},
    {"hire", "Hire"},
    {"heal", "Heal"},
    {"resurrect", "Resurrect"},
    {"learn", "Learn"},
    {"take", "Take"},
    {"cast", "Cast"},
    {"equip", "Equip"},
}};
static_assert(KINDS.size() == std::variant_size_v<Action>);

template <class S>
struct Fields;
template <>
struct Fields<act::NewGame> {
    static constexpr std::array<Field<act::NewGame>, 4> list{
        field<act::NewGame, &act::NewGame::map>("map"), field<act::NewGame, &act::NewGame::hero>("hero"),
        field<act::NewGame, &act::NewGame::carry>("carry", false),
        field<act::NewGame, &act::NewGame::package>("package", false, true)};
};
template <>
struct Fields<act::ClickMap> {
    static constexpr std::array<Field<act::ClickMap>, 2> list{field<act::ClickMap, &act::ClickMap::x>("x"),
                                                              field<act::ClickMap, &act::ClickMap::y>("y")};
};
template <>
struct Fields<act::Wait> {
    static constexpr std::array<Field<act::Wait>, 1> list{field<act::Wait, &act::Wait::hours>("hours")};
};
template <>
struct Fields<act::Key> {
    static constexpr std::array<Field<act::Key>, 1> list{field<act::Key, &act::Key::key>("key")};
};
template <>
struct Fields<act::Answer> {
    static constexpr std::array<Field<act::Answer>, 1> list{field<act::Answer, &act::Answer::yes>("yes")};
};
template <>
struct Fields<act::BattleAct> {
    static constexpr std::array<Field<act::BattleAct>, 3> list{field<act::BattleAct, &act::BattleAct::side>("side"),
                                                               field<act::BattleAct, &act::BattleAct::row>("row"),
                                                               field<act::BattleAct, &act::BattleAct::col>("col")};
};
template <class S>
requires requires(S s) { s.slot; } &&(!requires(S s) { s.army; }) && (!requires(S s) { s.unit; }) struct Fields<S> {
    static constexpr std::array<Field<S>, 1> list{field<S, &S::slot>("slot")};
};
template <class S>
requires requires(S s) { s.unit; } &&(!requires(S s) { s.slot; }) struct Fields<S> {
    static constexpr std::array<Field<S>, 1> list{field<S, &S::unit>("unit")};
};
template <>
struct Fields<act::Cast> {
    static constexpr std::array<Field<act::Cast>, 2> list{field<act::Cast, &act::Cast::slot>("slot"),
                                                          field<act::Cast, &act::Cast::army>("army", false)};
};
template <>
struct Fields<act::Equip> {
    static constexpr std::array<Field<act::Equip>, 2> list{field<act::Equip, &act::Equip::slot>("slot"),
                                                           field<act::Equip, &act::Equip::unit>("unit")};
};
template <class S>
requires std::is_empty_v<S>
struct Fields<S> {
    static constexpr std::array<Field<S>, 0> list{};
};

template <size_t K>
bool read_kind(In& in, Action& out, const std::vector<std::pair<std::string_view, size_t>>* held) {
    using S = std::variant_alternative_t<K, Action>;
    S s{};
    const std::string expected = "struct variant Action::" + std::string(KINDS[K].name);
    const bool ok = held ? read_fields(in, s, Fields<S>::list, expected, held)
                         : read_positional(in, s, Fields<S>::list, expected);
    if (ok) out = std::move(s);
    return ok;
}

template <size_t... K>
bool read_kind_at(size_t kind, In& in, Action& out, const std::vector<std::pair<std::string_view, size_t>>* held,
                  std::index_sequence<K...>) {
    bool ok = false;
    static_cast<void>(((K == kind ? (ok = read_kind<K>(in, out, held), true) : false) || ...));
    return ok;
}

bool kind_of(In& in, size_t& kind) {
    const Token& tok = in.cur();
    if (tok.kind != Kind::String) return in.invalid_type(tok, "variant identifier");
    const std::string_view name = in.str(tok);
    for (size_t k = 0; k < KINDS.size(); ++k)
        if (KINDS[k].op == name) {
            kind = k;
            ++in.i;
            return true;
        }
    std::string list;
    for (const KindInfo& k : KINDS) list += (list.empty() ? "`" : ", `") + std::string(k.op) + "`";
    return in.fail("unknown variant `" + std::string(name) + "`, expected one of " + list);
}

// Reads the action; on failure `in.at` is the place to report.
bool read_action(In& in, Action& out) {
    const Token& first = in.cur();
    if (first.kind == Kind::BeginArray) {
        ++in.i;
        if (in.cur().kind == Kind::EndArray) {
            in.at = in.cur().pos;
            return in.fail("invalid length 0, expected internally tagged enum Action");
        }
        size_t kind = 0;
        if (!kind_of(in, kind)) {
            in.at = in.cur().pos;
            return false;
        }
        const bool ok = read_kind_at(kind, in, out, nullptr, std::make_index_sequence<KINDS.size()>{});
        in.at = in.t.list[in.t.list.size() - 2].pos;
        return ok;
    }
    if (first.kind != Kind::BeginObject) {
        in.at = first.pos;
        return in.invalid_type(first, "internally tagged enum Action");
    }
    ++in.i;
    std::optional<size_t> kind;
    std::vector<std::pair<std::string_view, size_t>> held;
    while (in.cur().kind == Kind::Key) {
        const Token& key_token = in.cur();
        const std::string_view key = in.str(key_token);
        ++in.i;
        if (key == "op") {
            if (kind) {
                // Refused as soon as the second key is read.
                in.at = key_token.pos;
                return in.fail("duplicate field `op`");
            }
            size_t k = 0;
            if (!kind_of(in, k)) {
                in.at = in.cur().pos;
                return false;
            }
            kind = k;
            continue;
        }
        held.emplace_back(key, in.i);
        in.skip();
    }
    const uint32_t end = in.cur().pos;
    in.at = end;
    if (!kind) return in.fail("missing field `op`");
    return read_kind_at(*kind, in, out, &held, std::make_index_sequence<KINDS.size()>{});
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What the line leaves open where it ends ("an object", "a list", "a
// string", or "a value" when nothing is), and where its first value ends
// (npos while it is open).
struct Scan {
    std::string_view open = "a value";
    size_t first_end = std::string_view::npos;
};

Scan scan_line(std::string_view line) {
    Scan out;
    std::vector<char> open;
    bool in_string = false, escaped = false;
    size_t i = 0;
    while (i < line.size() && json_space(line[i])) ++i;
    const bool scalar = i < line.size() && line[i] != '{' && line[i] != '[' && line[i] != '"';
    for (; i < line.size(); ++i) {
        const char c = line[i];
        const bool first_open = out.first_end == std::string_view::npos;
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') {
                in_string = false;
                if (open.empty() && first_open) out.first_end = i + 1;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            open.push_back(c);
        } else if (c == '}' || c == ']') {
            if (!open.empty()) open.pop_back();
            if (open.empty() && first_open) out.first_end = i + 1;
        } else if (scalar && first_open && (json_space(c) || c == ',' || c == ':')) {
            out.first_end = i;
        }
    }
    if (scalar && out.first_end == std::string_view::npos) out.first_end = line.size();
    if (in_string) out.open = "a string";
    else if (!open.empty()) out.open = open.back() == '{' ? "an object" : "a list";
    return out;
}

// The reader's syntax message; running out of text is named by what was left open.
LineError syntax_error(std::string_view line, const record::Error& e) {
    std::string message = e.message;
    if (message.find("unexpected end of input") != std::string::npos ||
        message.find("missing closing quote") != std::string::npos)
        message = "EOF while parsing " + std::string(scan_line(line).open);
    else if (message.rfind("syntax error: ", 0) == 0) message.erase(0, 14);
    return LineError{std::move(message), e.column};
}

}  // namespace

base::Result<Action, LineError> read_action_line(std::string_view line) {
    record::Tokens tokens;
    record::Error e;
    if (!record::tokenize(line, tokens, e)) {
        // Something after a whole value: the value is read first, so a fault
        // of its own fields is the one reported; else the trailing text is.
        if (e.message.find("; expected end of input") == std::string::npos) return base::err(syntax_error(line, e));
        const LineError trailing{"trailing characters", e.column};
        const size_t end = scan_line(line).first_end;
        record::Error inner;
        if (end == std::string_view::npos || !record::tokenize(line.substr(0, end), tokens, inner))
            return base::err(trailing);
        In in(tokens);
        Action out;
        if (!read_action(in, out)) return base::err(LineError{std::move(in.error), in.at});
        return base::err(trailing);
    }
    In in(tokens);
    Action out;
    if (!read_action(in, out)) return base::err(LineError{std::move(in.error), in.at});
    return out;
}

std::string LineError::text() const { return message + " at line 1 column " + std::to_string(column); }

base::Result<std::vector<Action>, std::string> read_action_list(const std::string& path,
                                                                const std::optional<std::string>& map,
                                                                const std::optional<std::string>& hero) {
    auto bytes = platform::read_file(path);
    // The system's own words after the path, which they do not repeat.
    if (!bytes) return base::err(path + ": " + bytes.error().code.message());
    if (bytes->starts_with(rules::recording::file::MAGIC))
        return base::err(path +
                         ": a recorded game (a .mvreplay file), not an action list: --replay takes a text file of "
                         "JSON lines, one action a line");
    if (!text::is_utf8(*bytes)) return base::err(path + ": stream did not contain valid UTF-8");
    std::vector<Action> list;
    std::string_view rest = *bytes;
    size_t number = 0;
    std::string_view line;
    while (next_line(rest, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view bare = trim(line);
        if (bare.empty() || bare.front() == '#') continue;
        auto a = read_action_line(line);
        if (!a) return base::err("line " + std::to_string(number) + ": " + a.error().text());
        // A package named in the list is found beside the list, wherever it runs from.
        if (auto* n = std::get_if<act::NewGame>(&*a);
            n && n->package && std::filesystem::path(*n->package).is_relative())
            n->package = (std::filesystem::path(path).parent_path() / *n->package).string();
        list.push_back(std::move(*a));
    }
    if (!map) return list;
    std::string_view h = hero ? std::string_view(*hero) : std::string_view("1");
    if (!h.empty() && h.front() == '+') h.remove_prefix(1);
    if (!all_digits(h)) return base::err(std::string("--hero: 1, 2 or 3"));
    uint64_t value = 0;
    for (char c : h) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 255) return base::err(std::string("--hero: 1, 2 or 3"));
    }
    list.insert(list.begin(), act::NewGame{*map, static_cast<uint8_t>(value), std::nullopt, std::nullopt});
    return list;
}

}  // namespace difftest
