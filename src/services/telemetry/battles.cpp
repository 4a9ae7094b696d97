#include "services/telemetry/battles.hpp"

#include <cstdio>

#include "build_info.hpp"
#include "core/digest/fnv1a.hpp"
#include "core/digest/sha256.hpp"
#include "game/rules/recording/file.hpp"
#include "services/wire/ids.hpp"

namespace telemetry::battles {

namespace {

std::optional<std::string> commit12() {
    const std::string_view rev = MORVEK_REV;
    if (rev.size() < 12) return std::nullopt;
    for (char c : rev.substr(0, 12))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return std::string(rev.substr(0, 12));
}

}  // namespace

base::Result<Packed, std::string> pack_bytes(const rules::recording::header::ReplayHeader& header, std::string record,
                                             const Facts& facts) {
    if (!wire::ids::InstallId::parse(facts.install_id)) {
        auto e = wire::ids::InstallId::parse(facts.install_id);
        return base::err(e.error().text());
    }
    wire::analytics::BattleUpload u;
    u.install_id = facts.install_id;
    u.morvek = std::string(VERSION);
    u.platform = platform_text();
    u.game = facts.game;
    u.map = *header.map;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(*header.map_hash));
    u.map_hash = hash;
    u.mod_hash = facts.mod_hash;
    u.rules = header.rules;
    u.experiments = facts.experiments;
    u.tags = facts.tags;
    u.outcome = facts.outcome;
    u.started_at = facts.started_at;
    u.ended_at = facts.ended_at;
    u.record_sha256 = digest::sha256(record);
    u.record_len = record.size();
    u.commit = commit12();
    u.ai = wire::analytics::AiFlags{header.settings.improved_ai, header.settings.max_ai, header.settings.max_guard};
    if (auto ok = validate(u); !ok) return base::err(ok.error().text());
    return Packed{std::move(u), std::move(record)};
}

base::Result<Packed, std::string> pack(const rules::recording::header::ReplayHeader& header,
                                       const rules::recording::hook::CapturedBattle& battle, const Facts& facts) {
    if (!header.map) return base::err(std::string("a battle with no map is not recorded"));
    if (!header.map_hash) return base::err(std::string("a battle with no map hash is not recorded"));
    auto cut = rules::recording::file::cut_bytes(header, battle.start, battle.entries);
    if (!cut) return base::err(cut.error());
    return pack_bytes(header, std::move(cut).value(), facts);
}

namespace {

// The hour a battle ending at `now` is released in, in seconds.
std::uint64_t next_hour(std::uint64_t now) { return now - now % 3600 + 3600; }

}  // namespace

Queued<std::uint64_t> submit(Hub& hub, const Packed& p, std::uint64_t now) {
    if (hub.consent() != Consent::Yes) return base::err(Refused{Refused::NoConsent{}});
    if (auto ok = validate(p.upload); !ok) return base::err(Refused{Refused::Invalid{ok.error().text()}});
    if (p.upload.record_len != p.record.size())
        return base::err(Refused{Refused::Invalid{"the record's length is not the header's"}});
    const std::uint64_t hour = next_hour(now);
    const std::uint64_t release = hour + hub.battle_offset(hour / 3600, digest::fnv1a(p.upload.install_id));
    {
        std::lock_guard lock(hub.queue_mutex());
        std::size_t n = 0;
        for (const auto& item : hub.queue().items())
            if (item.meta.path == "/v1/battles" && item.meta.not_before == release) ++n;
        if (n >= SLOT_CAP) {
            hub.battles_capped.fetch_add(1);
            return base::err(Refused{Refused::BattleCap{}});
        }
    }
    return hub.enqueue_bytes("/v1/battles", queue::Class::Consent, p.record, record::to_value(p.upload), std::nullopt,
                             std::nullopt, release);
}

}  // namespace telemetry::battles
