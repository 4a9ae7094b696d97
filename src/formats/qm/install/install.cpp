#include "formats/qm/install/install.hpp"

#include <fcntl.h>

#include <mutex>
#include <variant>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/data/build.hpp"
#include "formats/qm/install/find.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/install/game_files.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/pe.hpp"
#include "formats/qm/install/problem.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/stored.hpp"

namespace qm::install {

namespace fs = std::filesystem;

namespace {

// The search begin_load ran ahead for the next from_env.
struct NotComputed {};
struct NothingFound {};
using Pending = std::variant<NotComputed, NothingFound, fs::path>;

std::mutex PENDING_LOCK;
Pending PENDING_LOCATE = NotComputed{};

constexpr uint64_t BUILD_PROBE_ADDRESS = 0x484466;
constexpr unsigned char NEAR_JUMP = 0xE9;

// Every read of a game file goes through the stored-file access.
base::Result<std::string, qm::QmError::Io> read_file(const fs::path& p) { return qm::stored::Stored{p, false}.read(); }

// The program file's byte at the loaded address. Its headers sit at the
// start, so the first 64 KiB and the one byte are read, not the megabytes
// between; headers reaching further take the whole file.
std::optional<unsigned char> exe_byte(const fs::path& exe, uint64_t address) {
    constexpr size_t HEAD = size_t{1} << 16;
    platform::Fd fd(::open(exe.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    auto head = platform::read_at(fd.get(), 0, HEAD, exe);
    if (!head) return std::nullopt;
    if (auto at = pe_file_offset(*head, address)) {
        if (*at < head->size()) return static_cast<unsigned char>((*head)[*at]);
        auto byte = platform::read_at(fd.get(), *at, 1, exe);
        if (!byte || byte->empty()) return std::nullopt;
        return static_cast<unsigned char>((*byte)[0]);
    }
    if (head->size() < HEAD) return std::nullopt;
    auto bytes = read_file(exe);
    if (!bytes) return std::nullopt;
    const std::string& b = bytes.value();
    if (auto at = pe_file_offset(b, address); at && *at < b.size()) return static_cast<unsigned char>(b[*at]);
    return std::nullopt;
}

void log_warnings(std::string_view file, const std::vector<std::string>& warnings) {
    for (const auto& w : warnings) diag::log("install: " + std::string(file) + ": " + w);
}

}  // namespace

QmResult<qm::text::ini::Ini> read_ini(const fs::path& folder, std::string_view name) {
    auto path = find(folder, name);
    if (!path) return base::err(path.error());
    auto bytes = read_file(*path);
    if (!bytes)
        return base::err(QmError::Io{.path = *path, .code = bytes.error().code, .cause = bytes.error().detail()});
    return qm::text::ini::Ini::from_cp1251(std::move(bytes).value());
}

PlayOptions PlayOptions::from_ini(const qm::text::ini::Ini& ini) {
    PlayOptions p;
    const qm::text::ini::Section* s = ini.section("Options");
    if (!s || s->entries.empty()) return p;
    if (const std::string_view* v = s->get("OptValue11"))
        p.six_columns = !v->empty() && qm::text::ini::loose_int(*v) == 1;
    if (const std::string_view* v = s->get("OptValue10"))
        p.full_sale_price = !v->empty() && qm::text::ini::loose_int(*v) == 1;
    if (const std::string_view* v = s->get("OptValue9"))
        p.improved_ai = !v->empty() && qm::text::ini::loose_int(*v) == 1;
    return p;
}

PlayOptions PlayOptions::read(const fs::path& folder) {
    auto ini = read_ini(folder, "Rus_Quelmarch.ini");
    if (!ini) return PlayOptions{};
    return from_ini(ini.value());
}

bool drain_rule(const fs::path& folder, const qm::text::ini::Ini& global) {
    if (auto exe = find(folder, "Quelmarch.exe")) {
        if (auto probe = exe_byte(*exe, BUILD_PROBE_ADDRESS)) return *probe != NEAR_JUMP;
    }
    const qm::text::ini::Section* s = global.section("GlobalOptions");
    if (s && s->get("MinSpellLife")) return false;
    return true;
}

QmResult<std::pair<std::vector<qm::data::UnitDef>, std::vector<qm::data::ArtefactDef>>> read_tables(
    const fs::path& folder, const TableReader& reader) {
    auto global_bytes = reader("_Global.ini");
    if (!global_bytes) return base::err(not_found(folder / "_Global.ini"));
    const auto global = qm::text::ini::Ini::from_cp1251(std::move(*global_bytes));
    (void)qm::data::GlobalOptions::from_ini(global);
    const bool drain = drain_rule(folder, global);
    auto unit_bytes = reader("Rus_Units.ini");
    if (!unit_bytes) return base::err(not_found(folder / "Rus_Units.ini"));
    auto units = qm::data::parse_units(qm::text::ini::Ini::from_cp1251(std::move(*unit_bytes)));
    auto item_bytes = reader("Rus_Artefacts.ini");
    if (!item_bytes) return base::err(not_found(folder / "Rus_Artefacts.ini"));
    auto items = qm::data::parse_artefacts(qm::text::ini::Ini::from_cp1251(std::move(*item_bytes)));
    qm::data::apply_build(units.value, items.value, drain);
    return std::make_pair(std::move(units.value), std::move(items.value));
}

QmResult<QmInstall> QmInstall::load(const fs::path& folder) {
    QmInstall in;
    in.folder = folder;

    auto global = read_ini(folder, "_Global.ini");
    if (!global) return base::err(global.error());
    auto options = qm::data::GlobalOptions::from_ini(global.value());
    log_warnings("_Global.ini", options.warnings);
    in.options = std::move(options.value);

    in.play = PlayOptions::read(folder);
    if (in.play.full_sale_price) in.options.item_sale_cost = 100;

    const bool drain = drain_rule(folder, global.value());
    in.options.drain_rule_battle = drain;
    // The battle plays the variants of the build it finds.
    in.options.hearthmend_rules = !drain;

    auto unit_ini = read_ini(folder, "Rus_Units.ini");
    if (!unit_ini) return base::err(unit_ini.error());
    auto units = qm::data::parse_units(unit_ini.value());
    log_warnings("Rus_Units.ini", units.warnings);

    auto item_ini = read_ini(folder, "Rus_Artefacts.ini");
    if (!item_ini) return base::err(item_ini.error());
    auto items = qm::data::parse_artefacts(item_ini.value());
    log_warnings("Rus_Artefacts.ini", items.warnings);

    qm::data::apply_build(units.value, items.value, drain);
    in.units = std::move(units.value);
    in.artefacts = std::move(items.value);
    in.unit_frames = qm::data::unit_picture_frames(unit_ini.value());

    auto spell_ini = read_ini(folder, "Rus_Spells.ini");
    if (!spell_ini) return base::err(spell_ini.error());
    auto spells = qm::data::parse_spells(spell_ini.value());
    log_warnings("Rus_Spells.ini", spells.warnings);
    in.spells = std::move(spells.value);

    auto maps = list_maps(folder);
    if (!maps) return base::err(maps.error());
    in.maps = std::move(maps.value());

    in.english = qm::text::english::Dictionary::load_prefix(folder, "Eng",
                                                            {&unit_ini.value(), &item_ini.value(), &spell_ini.value()});

    return in;
}

std::optional<size_t> QmInstall::unit_picture_frame(int32_t key) const {
    const auto k = static_cast<uint32_t>(key);
    auto it = std::lower_bound(unit_frames.begin(), unit_frames.end(), k,
                               [](const auto& pair, uint32_t v) { return pair.first < v; });
    if (it == unit_frames.end() || it->first != k) return std::nullopt;
    return it->second;
}

QmResult<QmInstall> QmInstall::from_env(const ModFolders& mods) {
    return detail::from_env_with(guard_game_files, mods);
}

QmResult<QmInstall> detail::from_env_with(const GameFileGuard& guard, const ModFolders& mods) {
    Pending pending;
    {
        std::lock_guard lock(PENDING_LOCK);
        pending = std::exchange(PENDING_LOCATE, NotComputed{});
    }
    std::optional<fs::path> found;
    if (std::holds_alternative<NotComputed>(pending)) {
        found = locate();
        if (found) qm::stored::compress_owned_in_background(*found);
    } else if (auto* p = std::get_if<fs::path>(&pending)) {
        found = *p;
    }

    if (!found) {
        std::optional<Problem> problem;
        if (auto own = exe_folder()) problem = Problem::not_found(*own, missing(*own), refused_qm_dir());
        set_problem(std::move(problem));
        return base::err(QmError::NoInstall{});
    }
    set_located(*found);

    if (auto lacks = guard(*found)) {
        diag::log("install: " + found->string() + " lacks " + std::to_string(lacks->size()) + " game file(s)");
        set_problem(Problem::missing_files(*found, *lacks));
        return base::err(QmError::MissingGameFiles{std::move(*lacks)});
    }

    const fs::path play = mods.play(*found);
    auto loaded = QmInstall::load(play);
    if (!loaded) {
        diag::log("install failed to load: " + loaded.error().text());
        set_problem(Problem::load_failed(loaded.error().text()));
        return loaded;
    }
    const QmInstall& in = loaded.value();
    diag::log("install loaded: " + std::to_string(in.units.size()) + " units, " + std::to_string(in.artefacts.size()) +
              " items, " + std::to_string(in.spells.size()) + " spells, " + std::to_string(in.maps.size()) + " maps");
    // A table that loads but holds nothing is almost always the wrong file.
    if (in.units.empty()) diag::log("install: warning: Rus_Units.ini yields no unit");
    if (in.artefacts.empty()) diag::log("install: warning: Rus_Artefacts.ini yields no item");
    if (in.spells.empty()) diag::log("install: warning: Rus_Spells.ini yields no spell");
    return loaded;
}

bool begin_load(const ModFolders& mods) {
    auto found = locate();
    bool waits = false;
    if (found) {
        set_located(*found);
        qm::stored::compress_owned_in_background(*found);
        waits = mods.waits(*found);
    }
    std::lock_guard lock(PENDING_LOCK);
    if (found) PENDING_LOCATE = *found;
    else PENDING_LOCATE = NothingFound{};
    return waits;
}

struct Loading::Shared {
    std::mutex lock;
    std::optional<QmResult<QmInstall>> result;
    bool closed = false;
};

std::optional<QmResult<QmInstall>> Loading::poll() {
    std::lock_guard lock(shared_->lock);
    return std::exchange(shared_->result, std::nullopt);
}

bool Loading::closed() const {
    std::lock_guard lock(shared_->lock);
    return shared_->closed;
}

std::optional<Loading> spawn_load(ModFolders mods) {
    auto shared = std::make_shared<Loading::Shared>();
    try {
        diag::spawn("install-load", [shared, mods = std::move(mods)] {
            // Closed on every way out, a panic included, so the receiver never waits forever.
            struct Close {
                Loading::Shared& s;
                ~Close() {
                    std::lock_guard lock(s.lock);
                    s.closed = true;
                }
            } close{*shared};
            auto r = QmInstall::from_env(mods);
            std::lock_guard lock(shared->lock);
            shared->result.emplace(std::move(r));
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return Loading(shared);
}

}  // namespace qm::install
