#include "authoring/difftest/cli.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <system_error>

#include "core/diag/secret.hpp"
#include "authoring/difftest/lines.hpp"
#include "authoring/difftest/runner.hpp"
#include "authoring/difftest/translated_file.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/install/dotenv.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/locate.hpp"
#include "core/record/reader.hpp"
#include "core/record/record.hpp"

namespace difftest {

namespace {

namespace trace = rules::rng::trace;
namespace fs = std::filesystem;

std::optional<size_t> find_flag(const std::vector<std::string>& args, std::string_view flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) return std::nullopt;
    return static_cast<size_t>(it - args.begin());
}

// "ClickMap" as its "op" name, "click_map".
std::string op_of(std::string_view kind) {
    std::string out;
    for (char c : kind) {
        if (c >= 'A' && c <= 'Z') {
            if (!out.empty()) out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

// What the reader found, in plain words: "integer -1" is -1.
std::string found(std::string what) {
    for (std::string_view p : {"integer ", "floating point ", "boolean "})
        if (what.starts_with(p)) return what.substr(p.size());
    if (what.starts_with("string ")) return "the text " + what.substr(7);
    return what;
}

// What the reader expected, in plain words.
std::string wanted(const std::string& t) {
    static const std::pair<std::string_view, std::string_view> WORDS[] = {
        {"u8", "a whole number from 0 to 255"},
        {"u32", "a whole number from 0 to 4294967295"},
        {"i32", "a whole number from -2147483648 to 2147483647"},
        {"usize", "a whole number from 0"},
        {"a boolean", "true or false"},
        {"a string", "a text in quotes"},
        {"a sequence", "a list in [ ]"},
        {"a tuple of size 2", "a pair [unit type, level]"},
        {"struct Carry", "a carry object"},
        {"internally tagged enum Action", "an action (an object with \"op\", or an array)"},
        {"variant identifier", "an action name in quotes"},
    };
    for (const auto& [k, v] : WORDS)
        if (t == k) return std::string(v);
    static const std::regex KIND("struct variant Action::(\\w+)");
    std::smatch m;
    if (std::regex_match(t, m, KIND)) return "the fields of \"" + op_of(m[1].str()) + "\"";
    return t;
}

// A reader message in words a player reads: what is wrong, then where.
std::string plain_reader_message(const std::string& message) {
    static const std::regex AT("^(.*) at (?:line 1 )?column (\\d+)$");
    static const std::regex TYPE("^invalid type: (.*), expected (.*)$");
    static const std::regex VALUE("^invalid value: (.*), expected (.*)$");
    static const std::regex LENGTH("^invalid length (\\d+), expected struct variant Action::(\\w+) with (\\d+) elements?$");
    static const std::regex PAIR("^invalid length (\\d+), expected a tuple of size 2$");
    static const std::regex FIELD("^(missing|duplicate) field `(.*)`$");
    static const std::regex KIND("^unknown variant `(.*)`, expected one of (.*)$");
    std::smatch m;
    std::string what = message, where;
    if (std::regex_match(message, m, AT)) {
        what = m[1].str();
        where = " (column " + m[2].str() + ")";
    }
    std::string out = what;
    if (std::regex_match(what, m, LENGTH)) {
        const std::string n = m[3].str();
        out = "[\"" + op_of(m[2].str()) + "\", ...] gives " + m[1].str() + " value(s) after the name; it takes " + n;
    } else if (std::regex_match(what, m, PAIR)) {
        out = "a unit pair gives " + m[1].str() + " value(s); it takes 2, [unit type, level]";
    } else if (what == "invalid length 0, expected internally tagged enum Action") {
        out = "an empty array is no action";
    } else if (std::regex_match(what, m, TYPE)) {
        out = found(m[1].str()) + " where " + wanted(m[2].str()) + " belongs";
    } else if (std::regex_match(what, m, VALUE)) {
        out = found(m[1].str()) + " is out of range: " + wanted(m[2].str()) + " belongs there";
    } else if (std::regex_match(what, m, FIELD)) {
        out = "the field \"" + m[2].str() + (m[1].str() == "missing" ? "\" is missing" : "\" is given twice");
    } else if (std::regex_match(what, m, KIND)) {
        std::string names = m[2].str();
        names.erase(std::remove(names.begin(), names.end(), '`'), names.end());
        out = "no action is named \"" + m[1].str() + "\" (the actions: " + names + ")";
    } else if (what == "trailing characters") {
        out = "more text follows the action on its line";
    }
    return out + where;
}

}  // namespace

std::string plain_text(const std::string& error, const std::string& path) {
    std::string rest = error;
    const std::string named = path + ": ";
    std::string prefix;
    // The file layer's text names the path; said once is enough.
    while (rest.starts_with(named)) {
        rest.erase(0, named.size());
        prefix = named;
    }
    static const std::regex LINE("^(line \\d+: )(.*)$");
    std::smatch m;
    if (std::regex_match(rest, m, LINE)) rest = m[1].str() + plain_reader_message(m[2].str());
    return prefix + rest;
}

std::string plain_action_error(const std::string& error, const std::vector<Action>& actions,
                               const qm::install::QmInstall* install) {
    static const std::regex NO_MAP("^action (\\d+): map (.*): not in the install \\(or not one map\\)$");
    std::smatch m;
    if (!install || !std::regex_match(error, m, NO_MAP)) return error;
    const size_t step = std::stoul(m[1].str());
    const auto* game = step < actions.size() ? std::get_if<act::NewGame>(&actions[step]) : nullptr;
    if (!game) return error;
    std::string name(trim(game->map));
    for (std::string_view suffix : {".QMm", ".qmm"})
        while (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    std::vector<std::string> like;
    for (const auto& map : install->maps)
        if (map.name.rfind(name, 0) == 0 && !is_translated_file(map.name)) like.push_back(map.name);
    const std::string head = "action " + m[1].str() + ": map " + diag::shown(game->map) + ": ";
    if (like.empty()) return head + "the install has no map of that name (" + std::to_string(install->maps.size()) + " maps)";
    std::string names;
    for (size_t i = 0; i < like.size() && i < 5; ++i) names += (i ? ", " : "") + diag::shown(like[i]);
    if (like.size() > 5) names += ", ...";
    return head + "the name begins " + std::to_string(like.size()) + " map names of the install (" + names +
           "); give one whole name";
}

namespace {

void set_tracing(bool on) {
    trace::DRAWS.with_borrow_mut([&](std::optional<std::vector<trace::Draw>>& d) {
        if (on) d.emplace();
        else d.reset();
    });
}

std::vector<trace::Draw> take_draws() {
    return trace::DRAWS.with_borrow_mut([](std::optional<std::vector<trace::Draw>>& d) {
        std::vector<trace::Draw> out;
        if (d) out = std::exchange(*d, {});
        return out;
    });
}

// Tracing is on only while a replay runs, whichever way it leaves.
struct Tracing {
    Tracing() { set_tracing(true); }
    ~Tracing() { set_tracing(false); }
    Tracing(const Tracing&) = delete;
    Tracing& operator=(const Tracing&) = delete;
};

// The source file from the project's own folders on, so a trace does not
// depend on where the tree was built.
std::string site_text(const trace::Site& s) {
    std::string_view file = s.file_name();
    if (auto at = file.rfind("src/"); at != std::string_view::npos) file.remove_prefix(at);
    return std::string(file) + ":" + std::to_string(s.line());
}

record::Value av_value(const AvLog& log) {
    static constexpr const char* KINDS[] = {"sfx", "music", "anim"};
    record::Array out;
    for (const AvEvent& e : log.events) {
        record::Object o;
        o["k"] = KINDS[static_cast<size_t>(e.kind)];
        o["n"] = e.name;
        if (e.detail) o["t"] = *e.detail;
        out.push_back(std::move(o));
    }
    return out;
}

std::string with_newline(const record::Value& v) { return record::to_text(v) + "\n"; }

std::optional<std::string> write_trace(const std::filesystem::path& path, std::string_view text, const std::string& shown) {
    if (auto w = platform::replace_file(path, text); !w) return shown + ": " + w.error().text;
    return std::nullopt;
}

}  // namespace

base::Result<std::vector<uint32_t>, std::string> read_rng_states(const std::string& path) {
    auto bytes = platform::read_file(path);
    // (The file layer's text names the path already.)
    if (!bytes) return base::err(bytes.error().text);
    std::vector<uint32_t> out;
    std::string_view rest = *bytes;
    size_t n = 0;
    std::string_view line;
    while (next_line(rest, line)) {
        line = trim(line);
        if (line.empty()) continue;
        ++n;
        const std::string at = path + ": line " + std::to_string(n) + ": ";
        auto v = record::read<record::Value>(line);
        if (!v) return base::err(at + v.error().text());
        const record::Value* step = v->find("step");
        if (!step || step->type() != record::Value::Type::Uint) return base::err(at + "no step");
        const record::Value* rng = v->find("rng");
        if (!rng || rng->type() != record::Value::Type::Uint) {
            // The run trace beside the state trace has "step" lines too.
            if (v->find("draws"))
                return base::err(at + "no rng: this is a run trace (" + std::string(RUN_TRACE) +
                                 "); --rng-from takes the state trace (" + std::string(STATE_TRACE) +
                                 "), whose lines carry \"rng\"");
            return base::err(at + "no rng");
        }
        if (step->as_u64() != out.size())
            return base::err(at + "step " + std::to_string(step->as_u64()) + ", expected " + std::to_string(out.size()));
        out.push_back(static_cast<uint32_t>(rng->as_u64()));
    }
    return out;
}

base::Result<Replay, std::string> replay_traced(std::shared_ptr<const qm::install::QmInstall> install,
                                                const std::vector<Action>& actions,
                                                const std::optional<std::vector<uint32_t>>& rng_states) {
    Runner runner(std::move(install));
    Tracing tracing;
    Replay r;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i >= 1 && rng_states && i - 1 < rng_states->size() && runner.has_game())
            runner.game().rng.state = (*rng_states)[i - 1];
        auto failed = runner.apply(actions[i]);
        r.draws.push_back(take_draws());
        if (failed) return base::err("action " + std::to_string(i) + ": " + *failed);
        for (std::string& n : runner.take_notes()) r.notes.push_back("step " + std::to_string(i) + ": " + n);
        if (auto s = runner.state(i)) r.states.push_back(std::move(*s));
        r.meta.push_back(runner.raw());
        r.looks.push_back(runner.look());
        r.av.push_back(runner.take_av());
    }
    return r;
}

std::string state_text(const Replay& r, bool look) {
    std::string out;
    for (const State& s : r.states) {
        record::Value v = to_value(s);
        if (look) v["look"] = s.step < r.looks.size() ? r.looks[s.step] : record::Value();
        out += with_newline(v);
    }
    return out;
}

std::string run_text(const Replay& r) {
    std::string out;
    for (size_t i = 0; i < r.draws.size(); ++i) {
        record::Array draws;
        for (const trace::Draw& d : r.draws[i]) {
            record::Array one;
            one.emplace_back(d.bound);
            one.emplace_back(d.state);
            one.emplace_back(site_text(d.site));
            draws.emplace_back(std::move(one));
        }
        record::Array notes;
        const std::string prefix = "step " + std::to_string(i) + ": ";
        for (const std::string& n : r.notes)
            if (n.rfind(prefix, 0) == 0) notes.push_back(n);
        record::Object line;
        line["av"] = i < r.av.size() ? av_value(r.av[i]) : record::Value();
        line["draws"] = std::move(draws);
        line["meta"] = i < r.meta.size() ? r.meta[i] : record::Value();
        line["notes"] = std::move(notes);
        line["step"] = static_cast<uint64_t>(i);
        out += with_newline(line);
    }
    return out;
}

base::Result<Options, std::string> read_options(const std::vector<std::string>& args) {
    Options o;
    bool listed = false;
    // The program's path comes first.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--look") {
            o.look = true;
            continue;
        }
        std::optional<std::string>* slot = a == "--replay"     ? &o.list
                                           : a == "--map"      ? &o.map
                                           : a == "--hero"     ? &o.hero
                                           : a == "--out"      ? &o.out
                                           : a == "--rng-from" ? &o.rng_from
                                                               : nullptr;
        if (!slot) return base::err("unknown argument " + diag::shown(a));
        if (i + 1 == args.size())
            return base::err(a == "--replay" ? std::string("--replay needs an action list") : a + " needs a value");
        // Only the first of a repeated option counts; its value may look
        // like an option.
        if (!*slot) *slot = args[i + 1];
        listed = listed || a == "--replay";
        ++i;
    }
    if (!listed) return base::err(std::string("--replay needs an action list"));
    if (o.hero && !o.map) return base::err(std::string("--hero needs --map (it is the hero of the new game --map puts first)"));
    return o;
}

std::optional<std::string> run_cli(const Options& o) {
    const std::string& list_path = *o.list;
    auto actions = read_action_list(list_path, o.map, o.hero);
    if (!actions) return plain_text(actions.error(), list_path);
    if (actions->empty())
        std::fprintf(stderr, "note: %s holds no action (only blank and comment lines); nothing is played\n",
                     list_path.c_str());
    std::optional<std::vector<uint32_t>> states;
    if (o.rng_from) {
        auto s = read_rng_states(*o.rng_from);
        if (!s) return plain_text(s.error(), *o.rng_from);
        states = std::move(*s);
    }
    std::shared_ptr<const qm::install::QmInstall> install;
    const bool needs_install = std::any_of(actions->begin(), actions->end(), [](const Action& a) {
        const auto* n = std::get_if<act::NewGame>(&a);
        return n && !n->package && trim(n->map) != "demo";
    });
    if (needs_install) {
        qm::install::load_dotenv();
        auto folder = qm::install::locate();
        if (!folder) return std::string("no Quelmarch install (set MORVEK_QM_DIR)");
        auto loaded = qm::install::QmInstall::load(*folder);
        if (!loaded) return "install " + folder->string() + ": " + loaded.error().text();
        install = std::make_shared<const qm::install::QmInstall>(std::move(*loaded));
    }

    auto replay = replay_traced(install, *actions, states);
    if (!replay) return plain_action_error(replay.error(), *actions, install.get());
    for (const std::string& n : replay->notes) std::fprintf(stderr, "note: %s\n", n.c_str());
    const std::string states_text = state_text(*replay, o.look);
    const auto& out = o.out;
    if (!out) {
        std::fflush(stdout);
        if (auto w = platform::write_all(STDOUT_FILENO, states_text, "standard output"); !w) return w.error().text;
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(*out, ec);
    if (ec) return *out + ": " + ec.message();
    const std::filesystem::path folder(*out);
    const fs::path states_file = folder / STATE_TRACE, run_file = folder / RUN_TRACE;
    if (auto e = write_trace(states_file, states_text, states_file.string())) return e;
    if (auto e = write_trace(run_file, run_text(*replay), run_file.string())) return e;
    return std::nullopt;
}

Handled cli(const std::vector<std::string>& args) {
    if (!find_flag(args, "--replay")) return {false, 0};
    auto options = read_options(args);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", options.error().c_str(), USAGE);
        return {true, 2};
    }
    if (auto e = run_cli(*options)) {
        std::fprintf(stderr, "replay: %s\n", e->c_str());
        return {true, 1};
    }
    return {true, 0};
}

}  // namespace difftest
