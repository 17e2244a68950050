// The few SQLite calls the peers of the benchmarks share; a failure throws,
// since a benchmark whose peer did not run has nothing to show.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace fehrest::bench {

inline void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string("sqlite: ") + (error ? error : "?");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

inline sqlite3_stmt* Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    return s;
}

inline sqlite3* OpenDatabase(const std::string& name) {
    sqlite3* db = nullptr;
    if (sqlite3_open(name.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("sqlite: cannot open " + name);
    }
    return db;
}

}  // namespace fehrest::bench
