// The cloud-save routes: accounts, device links, saves, the synced
// documents and benchmark reports.
#include "core/digest/sha256.hpp"
#include "impl.hpp"
#include "services/wire/ack.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/ids.hpp"

namespace standin {

namespace {

std::string random_hex(Impl& s, std::size_t bytes) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s.random_bytes(bytes)) {
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 15]);
    }
    return out;
}

// "XXXX-XXXX" over the phrase alphabet, each symbol drawn without bias.
std::string random_code(Impl& s) {
    static const char* ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    std::string out;
    while (out.size() < 9) {
        if (out.size() == 4) out.push_back('-');
        const auto b = static_cast<unsigned char>(s.random_bytes(1)[0]);
        if (b < 248) out.push_back(ALPHABET[b % 31]);
    }
    return out;
}

// The key sealed with the link code: XOR with a SHA-256 stream of the
// code, so the store alone does not give the key back. The same call opens it.
std::string sealed(const std::string& key, const std::string& code) {
    std::string out = key, hex;
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % 32 == 0) hex = digest::sha256("morvek-standin link " + code + " " + std::to_string(i / 32));
        const std::size_t at = (i % 32) * 2;
        out[i] = static_cast<char>(out[i] ^ ((nibble(hex[at]) << 4) | nibble(hex[at + 1])));
    }
    return out;
}

std::uint64_t used(Impl& s, const std::string& key) {
    auto rows = s.db.run("SELECT COALESCE(SUM(size), 0) FROM saves WHERE key = ?", {key});
    return rows.empty() ? 0 : std::stoull(rows[0][0].empty() ? "0" : rows[0][0]);
}

std::uint64_t count(Impl& s, const std::string& key) {
    auto rows = s.db.run("SELECT COUNT(*) FROM saves WHERE key = ?", {key});
    return rows.empty() ? 0 : std::stoull(rows[0][0]);
}

template <class T>
void doc_routes(Impl& s, const std::string& path, const char* kind) {
    s.server.Get(path, s.keyed([&s, kind](const httplib::Request&, httplib::Response& res, const std::string& key) {
        auto rows = s.db.run("SELECT body FROM docs WHERE key = ? AND kind = ?", {key, std::string(kind)});
        Impl::json(res, 200, rows.empty() ? wire::to_json(T{}) : rows[0][0]);
    }));
    s.server.Put(path, s.keyed([&s, kind](const httplib::Request& req, httplib::Response& res, const std::string& key) {
        T v;
        if (!s.take(req, res, v)) return;
        const std::string body = wire::to_json(v);
        s.db.run("INSERT OR REPLACE INTO docs (key, kind, body) VALUES (?, ?, ?)", {key, std::string(kind), body});
        Impl::json(res, 200, body);
    }));
}

// Whether the address may try another code now; counts the attempt.
bool may_redeem(Impl& s, const std::string& address) {
    std::lock_guard g(s.lock);
    auto& [start, n] = s.redeems[address];
    if (s.now() - start >= LINK_SECONDS) {
        start = s.now();
        n = 0;
    }
    return ++n <= REDEEMS_PER_WINDOW;
}

}  // namespace

void cloud_routes(Impl& s) {
    // A retried creation with the same key finds its account and answers
    // as the first did.
    s.server.Post("/api/v1/account", [&s](const httplib::Request& req, httplib::Response& res) {
        wire::cloud::AccountNew a;
        if (!s.take(req, res, a)) return;
        const std::string key = a.key.value_or(random_hex(s, 32));
        (void)s.add_account(key);
        Impl::json(res, 200, wire::to_json(wire::cloud::AccountCreated{key}));
    });
    s.server.Delete(
        "/api/v1/account", s.keyed([&s](const httplib::Request&, httplib::Response& res, const std::string& key) {
            for (const char* sql : {"DELETE FROM saves WHERE key = ?", "DELETE FROM docs WHERE key = ?",
                                    "DELETE FROM device_links WHERE key = ?", "DELETE FROM accounts WHERE digest = ?"})
                s.db.run(sql, {key});
            Impl::json(res, 200, wire::to_json(wire::Ack{{}, true}));
        }));

    s.server.Post(
        "/api/v1/link", s.keyed([&s](const httplib::Request& req, httplib::Response& res, const std::string& key) {
            wire::cloud::LinkIssued issued{random_code(s), static_cast<std::uint64_t>(s.now() + LINK_SECONDS)};
            // The key this request came with (known: keyed checked it).
            const std::string raw = req.get_header_value("Authorization").substr(7);
            s.db.run("INSERT OR REPLACE INTO device_links (code, sealed, key, expires) VALUES (?, ?, ?, ?)",
                     {digest::sha256(issued.code), sealed(raw, issued.code), key,
                      static_cast<std::int64_t>(issued.expires_at)});
            Impl::json(res, 200, wire::to_json(issued));
        }));
    // Unauthorised, so the code is the only secret: attempts are limited
    // per address, and a code works once, for ten minutes.
    s.server.Post("/api/v1/link/redeem", [&s](const httplib::Request& req, httplib::Response& res) {
        if (!may_redeem(s, req.remote_addr)) {
            res.set_header("Retry-After", std::to_string(LINK_SECONDS));
            return Impl::refuse(res, 429, "too many codes tried");
        }
        wire::cloud::LinkRedeem r;
        if (!s.take(req, res, r)) return;
        auto code = wire::ids::LinkCode::parse(r.code);
        if (!code) return Impl::refuse(res, 400, code.error().text());
        const std::string at = digest::sha256(code->text());
        auto rows = s.db.run("SELECT sealed, expires FROM device_links WHERE code = ?", {at});
        if (rows.empty()) return Impl::refuse(res, 404, "link_code: unknown");
        s.db.run("DELETE FROM device_links WHERE code = ?", {at});
        if (std::stoll(rows[0][1]) < s.now()) return Impl::refuse(res, 404, "link_code: expired");
        Impl::json(res, 200, wire::to_json(wire::cloud::LinkRedeemed{sealed(rows[0][0], code->text())}));
    });

    s.server.Get("/api/v1/saves",
                 s.keyed([&s](const httplib::Request&, httplib::Response& res, const std::string& key) {
                     wire::cloud::SaveList list;
                     for (const auto& row : s.db.run("SELECT id, meta FROM saves WHERE key = ? ORDER BY rowid", {key}))
                         if (auto m = wire::read<wire::cloud::SaveMeta>(row[1])) list.saves.push_back({row[0], *m});
                     list.quota_bytes = s.options.quota;
                     list.used_bytes = used(s, key);
                     Impl::json(res, 200, wire::to_json(list));
                 }));
    s.server.Put("/api/v1/saves", s.keyed([&s](const httplib::Request& req, httplib::Response& res,
                                               const std::string& key) {
        auto f = wire::frame::decode<wire::cloud::SaveMeta>(req.body);
        if (!f) return Impl::refuse(res, 400, f.error().text());
        if (auto c = validate(f->header); !c) return Impl::refuse(res, 400, c.error().text());
        if (f->header.size != f->body.size()) return Impl::refuse(res, 400, "size: not the body's length");
        if (f->header.sha256 != digest::sha256(f->body)) return Impl::refuse(res, 400, "sha256: not the body's hash");
        const std::uint64_t now_used = used(s, key);
        if (now_used + f->body.size() > s.options.quota) return Impl::refuse(res, 413, "over the account's quota");
        if (count(s, key) >= s.options.max_saves) return Impl::refuse(res, 413, "over the account's save count");
        const std::string id = random_hex(s, 16);
        s.db.run("INSERT INTO saves (id, key, meta, body, size) VALUES (?, ?, ?, ?, ?)",
                 {id, key, wire::to_json(f->header), std::string(f->body), static_cast<std::int64_t>(f->body.size())});
        Impl::json(res, 200, wire::to_json(wire::cloud::SavePut{id, now_used + f->body.size()}));
    }));
    s.server.Get(R"(/api/v1/saves/([^/]+))",
                 s.keyed([&s](const httplib::Request& req, httplib::Response& res, const std::string& key) {
                     auto rows = s.db.run("SELECT meta, body FROM saves WHERE id = ? AND key = ?",
                                          {std::string(req.matches[1]), key});
                     if (rows.empty()) return Impl::refuse(res, 404, "no such save");
                     auto framed = wire::frame::encode_json(rows[0][0], rows[0][1]);
                     res.status = 200;
                     res.set_content(*framed, "application/octet-stream");
                 }));
    s.server.Delete(R"(/api/v1/saves/([^/]+))",
                    s.keyed([&s](const httplib::Request& req, httplib::Response& res, const std::string& key) {
                        s.db.run("DELETE FROM saves WHERE id = ? AND key = ?", {std::string(req.matches[1]), key});
                        if (s.db.changes() == 0) return Impl::refuse(res, 404, "no such save");
                        Impl::json(res, 200, wire::to_json(wire::Ack{{}, true}));
                    }));

    doc_routes<wire::cloud::SyncedSettings>(s, "/api/v1/settings", "settings");
    doc_routes<wire::cloud::Marks>(s, "/api/v1/marks", "marks");
    doc_routes<wire::cloud::HubList>(s, "/api/v1/hub", "hub");
    s.server.Post("/api/v1/bench",
                  s.keyed([&s](const httplib::Request& req, httplib::Response& res, const std::string& key) {
                      wire::cloud::BenchReport b;
                      if (!s.take(req, res, b)) return;
                      const std::string id = s.next_id();
                      s.db.run("INSERT INTO posts (id, path, install_id, body) VALUES (?, ?, ?, ?)",
                               {id, std::string("/v1/bench"), key, req.body});
                      Impl::json(res, 200, wire::to_json(wire::Ack{id, true}));
                  }));
}

}  // namespace standin
