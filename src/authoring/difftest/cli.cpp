#include "authoring/difftest/cli.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "authoring/difftest/lines.hpp"
#include "authoring/difftest/runner.hpp"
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

std::optional<std::string> write_trace(const std::filesystem::path& path, std::string_view text,
                                       const std::string& shown) {
    if (auto w = platform::replace_file(path, text); !w) return shown + ": " + w.error().text;
    return std::nullopt;
}

}  // namespace

base::Result<std::vector<uint32_t>, std::string> read_rng_states(const std::string& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(path + ": " + bytes.error().code.message());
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
        if (!rng || rng->type() != record::Value::Type::Uint) return base::err(at + "no rng");
        if (step->as_u64() != out.size())
            return base::err(at + "step " + std::to_string(step->as_u64()) + ", expected " +
                             std::to_string(out.size()));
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

Options read_options(const std::vector<std::string>& args) {
    // The first exact match anywhere, the program's path included; its
    // value is the next argument as it stands. A flag that ends the list
    // has no value.
    const auto value = [&](std::string_view flag) -> std::optional<std::string> {
        const auto at = find_flag(args, flag);
        if (!at || *at + 1 >= args.size()) return std::nullopt;
        return args[*at + 1];
    };
    Options o;
    o.list = value("--replay");
    o.look = find_flag(args, "--look").has_value();
    o.map = value("--map");
    o.hero = value("--hero");
    o.out = value("--out");
    o.rng_from = value("--rng-from");
    return o;
}

std::optional<std::string> run_cli(const Options& o) {
    const std::string& list_path = *o.list;
    // The list reader ignores the hero without a map.
    auto actions = read_action_list(list_path, o.map, o.hero);
    if (!actions) return actions.error();
    std::optional<std::vector<uint32_t>> states;
    if (o.rng_from) {
        auto s = read_rng_states(*o.rng_from);
        if (!s) return s.error();
        states = std::move(*s);
    }
    std::shared_ptr<const qm::install::QmInstall> install;
    const bool needs_install = std::any_of(actions->begin(), actions->end(), [](const Action& a) {
        const auto* n = std::get_if<act::NewGame>(&a);
        return n && !n->package && map_name(n->map) != "demo";
    });
    if (needs_install) qm::install::load_dotenv();
    // Without an install the list plays up to the new game that needs one,
    // which the runner refuses with its own line.
    if (const auto folder = needs_install ? qm::install::locate() : std::nullopt) {
        auto loaded = qm::install::QmInstall::load(*folder);
        if (!loaded) return "install " + folder->string() + ": " + loaded.error().text();
        install = std::make_shared<const qm::install::QmInstall>(std::move(*loaded));
    }

    auto replay = replay_traced(install, *actions, states);
    if (!replay) return replay.error();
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
    const auto at = find_flag(args, "--replay");
    if (!at) return {false, 0};
    if (*at + 1 == args.size()) {
        std::fprintf(stderr, "--replay needs an action list\n");
        return {true, 2};
    }
    if (auto e = run_cli(read_options(args))) {
        std::fprintf(stderr, "replay: %s\n", e->c_str());
        return {true, 1};
    }
    return {true, 0};
}

}  // namespace difftest
