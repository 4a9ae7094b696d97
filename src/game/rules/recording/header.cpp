#include "game/rules/recording/header.hpp"

#include <system_error>

#if defined(__APPLE__)
#include <TargetConditionals.h>  // tells the phone from the desktop
#endif

#include "core/diag/panic.hpp"
#include "core/i18n/lang.hpp"
#include "formats/qm/install/maps.hpp"
#include "core/record/record.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace rules::recording::header {

inline const auto& describe(record::Of<ReplayHeader>) {
    using record::field;
    using H = ReplayHeader;
    static const auto d = record::fields<H>(
        "ReplayHeader", field("format", &H::format), field("morvek", &H::morvek), field("rules", &H::rules),
        field("install", &H::install), field("map", &H::map).skip_if(record::when_none),
        field("map_hash", &H::map_hash).skip_if(record::when_none), field("platform", &H::platform),
        field("settings", &H::settings), field("experimental", &H::experimental),
        field("language", &H::language).or_default());
    return d;
}

std::string to_json(const ReplayHeader& h) { return record::to_text(h); }

base::Result<ReplayHeader, std::string> from_json(std::string_view text) {
    auto h = record::read<ReplayHeader>(text);
    if (!h) return base::err(h.error().text());
    return std::move(h).value();
}

std::string platform() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    const char* os = "ios";
#elif defined(__APPLE__)
    const char* os = "macos";
#elif defined(_WIN32)
    const char* os = "windows";
#elif defined(__ANDROID__)
    const char* os = "android";
#else
    const char* os = "linux";
#endif
#if defined(__aarch64__)
    const char* cpu = "aarch64";
#elif defined(__x86_64__)
    const char* cpu = "x86_64";
#elif defined(__arm__)
    const char* cpu = "arm";
#elif defined(__i386__)
    const char* cpu = "x86";
#else
    const char* cpu = "unknown";
#endif
    return std::string(os) + " " + cpu + " " + std::to_string(sizeof(void*) * 8) + "-bit";
}

uint64_t rules_fingerprint(const content::ExperimentalRules& rules) {
    std::string text(FINGERPRINT_PREFIX);
    record::append_text(text, rules);
    return snapshot::fnv1a(text);
}

base::Result<uint64_t, std::string> install_hash(const std::filesystem::path& install) {
    auto maps = qm::install::list_maps(install);
    if (!maps) return base::err(maps.error().text());
    std::string text;
    for (const auto& m : *maps) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(m.path, ec);
        if (ec) return base::err(ec.message());
        text += m.name;
        text += '\n';
        text += std::to_string(size);
        text += '\n';
    }
    return snapshot::fnv1a(text);
}

ReplayHeader ReplayHeader::of(const playthrough::Game& g, uint64_t install) {
    ReplayHeader h;
    h.morvek = std::string(VERSION);
    h.rules = rules_fingerprint(g.experimental);
    h.install = install;
    if (g.origin) {
        if (const auto* m = std::get_if<save::MapRef>(&*g.origin)) {
            h.map = m->file;
            h.map_hash = m->hash;
        }
    }
    h.platform = header::platform();
    h.settings = snapshot::settings_of(g);
    h.experimental = g.experimental;
    h.language = i18n::lang() == i18n::Lang::Russian ? "ru" : "en";
    return h;
}

}  // namespace rules::recording::header
