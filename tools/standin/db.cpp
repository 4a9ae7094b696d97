#include "db.hpp"

#include <sqlite3.h>

#include "core/diag/panic.hpp"

namespace standin {

Db::Db(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        diag::panic("standin: the store does not open: " + file.string());
    run("PRAGMA journal_mode=WAL");
    // An account is its key's digest: the key itself is never stored, and
    // every other table names the account by that digest.
    run("CREATE TABLE IF NOT EXISTS accounts (digest TEXT PRIMARY KEY)");
    run("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, n INTEGER)");
    run("INSERT OR IGNORE INTO counters (name, n) VALUES ('posts', 0)");
    // A link holds its code's digest and the key sealed with the code, which
    // only the redeeming device brings.
    run("CREATE TABLE IF NOT EXISTS device_links (code TEXT PRIMARY KEY, sealed BLOB, key TEXT, expires INTEGER)");
    run("CREATE TABLE IF NOT EXISTS saves (id TEXT PRIMARY KEY, key TEXT, meta TEXT, body BLOB, size INTEGER)");
    run("CREATE TABLE IF NOT EXISTS docs (key TEXT, kind TEXT, body TEXT, PRIMARY KEY (key, kind))");
    run("CREATE TABLE IF NOT EXISTS posts (id TEXT PRIMARY KEY, path TEXT, install_id TEXT, body BLOB)");
}

Db::~Db() { sqlite3_close(db_); }

std::vector<Row> Db::run(const char* sql, std::initializer_list<Param> params) {
    std::lock_guard g(lock_);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        diag::panic(std::string("standin: bad statement: ") + sqlite3_errmsg(db_));
    int i = 1;
    for (const auto& p : params) {
        if (auto* n = std::get_if<std::int64_t>(&p)) sqlite3_bind_int64(st, i, *n);
        else {
            const auto& s = std::get<std::string>(p);
            sqlite3_bind_blob64(st, i, s.data(), s.size(), SQLITE_TRANSIENT);
        }
        ++i;
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const void* b = sqlite3_column_blob(st, c);
            int n = sqlite3_column_bytes(st, c);
            r.emplace_back(b ? std::string(static_cast<const char*>(b), static_cast<std::size_t>(n)) : std::string());
        }
        rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) {
        std::string e = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        diag::panic("standin: the store fails: " + e);
    }
    sqlite3_finalize(st);
    return rows;
}

std::int64_t Db::changes() { return sqlite3_changes(db_); }

}  // namespace standin
