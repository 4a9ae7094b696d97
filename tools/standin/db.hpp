// The stand-in's SQLite store; every value goes in as a bound parameter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace standin {

using Param = std::variant<std::int64_t, std::string>;
using Row = std::vector<std::string>;

class Db {
public:
    explicit Db(const std::filesystem::path& file);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs one statement; the rows as texts (blobs as their bytes).
    std::vector<Row> run(const char* sql, std::initializer_list<Param> params = {});
    std::int64_t changes();

private:
    std::mutex lock_;
    sqlite3* db_ = nullptr;
};

}  // namespace standin
