#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace nb {

namespace {

// Resets a statement when the read or write that used it is over, so no statement keeps a
// read transaction open between calls (that would stop checkpoints and block other processes).
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

constexpr const char* kMemoryPath = ":memory:";

}  // namespace

PrefsStore::PrefsStore() {
    SetLog(nullptr);
}

PrefsStore::~PrefsStore() {
    Close();
}

void PrefsStore::SetLog(LogFn log) {
    std::lock_guard lock(mutex_);
    if (log) {
        log_ = std::move(log);
    } else {
        log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
}

void PrefsStore::Log(const std::string& line) const {
    log_(line);
}

void PrefsStore::Open(const std::string& dataDir) {
    std::lock_guard lock(mutex_);
    CloseLocked();

    std::error_code ec;
    if (dataDir.empty()) {
        ec = std::make_error_code(std::errc::invalid_argument);
    } else {
        fs::create_directories(dataDir, ec);
        if (!ec && !fs::is_directory(dataDir, ec) && !ec)
            ec = std::make_error_code(std::errc::not_a_directory);
    }
    std::string error;
    if (ec) {
        error = "cannot use data folder '" + dataDir + "': " + ec.message();
    } else {
        std::string path = (fs::path(dataDir) / kFileName).string();
        for (int attempt = 0; attempt < 2; ++attempt) {
            Setup result = TryOpen(path, error);
            if (result == Setup::Ok) return;
            if (result != Setup::Corrupt || attempt > 0) break;
            // The store is ours and unreadable: keep the old bytes for inspection, start afresh.
            MoveAside(path);
        }
    }
    Log("prefs: " + error + "; preferences are kept in memory only for this run");
    TryOpen(kMemoryPath, error);
}

void PrefsStore::OpenInMemory(const std::string& reason) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    if (!reason.empty()) Log("prefs: " + reason);
    std::string error;
    if (TryOpen(kMemoryPath, error) != Setup::Ok) Log("prefs: " + error);
}

PrefsStore::Setup PrefsStore::TryOpen(const std::string& path, std::string& error) {
    bool memory = path == kMemoryPath;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Setup failure = Setup::Failed;
    auto fail = [&](const std::string& what, int code) {
        error = "cannot open store '" + path + "': " + what + ": " + ErrorText(db, code);
        if (IsCorruption(code)) failure = Setup::Corrupt;
        // Closing must not checkpoint (or delete) the old WAL: it is part of what goes aside.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        return failure;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    sqlite3_extended_result_codes(db, 1);
    // The prefs command may touch the store while the game runs; wait for the other side briefly.
    sqlite3_busy_timeout(db, 2000);

    // Reading the journal mode is the first access to the file, where a non-database shows up.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? ColumnString(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail("journal mode", rc);
    if (!memory && mode != "wal")
        Log("prefs: WAL is unavailable for '" + path + "', using journal mode " + mode);

    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("synchronous", rc);

    if (!memory) {
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        std::string verdict = rc == SQLITE_ROW ? ColumnString(stmt, 0) : std::string();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) return fail("integrity check", rc);
        if (verdict != "ok") return fail("integrity check: " + verdict, SQLITE_CORRUPT);
    }

    // No declared type on value: SQLite keeps each value as bound, so the row's own storage
    // class (INTEGER or TEXT) is the key's type.
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("create table", rc);

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&getStmt_, "SELECT value FROM prefs WHERE key = ?1"},
        {&setStmt_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
        {&deleteStmt_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAllStmt_, "DELETE FROM prefs"},
        {&allStmt_, "SELECT key, value FROM prefs ORDER BY key"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A prefs table of another shape is not a store this program can use.
            if ((rc & 0xff) == SQLITE_ERROR) failure = Setup::Corrupt;
            for (auto& t : statements) {
                sqlite3_finalize(*t.stmt);
                *t.stmt = nullptr;
            }
            return fail("prepare", rc);
        }
    }
    db_ = db;
    inMemory_ = memory;
    path_ = memory ? std::string() : path;
    return Setup::Ok;
}

void PrefsStore::MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log("prefs: store '" + path + "' is corrupt and could not be moved aside: " + ec.message());
        return;
    }
    // The WAL belongs to the old database (replaying it into a fresh one would be wrong) and may
    // hold its latest writes, so it goes with it, index included. An empty one is only what the
    // failed open created.
    std::error_code wal;
    if (fs::file_size(path + "-wal", wal) > 0 && !wal) {
        fs::rename(path + "-wal", target + "-wal", wal);
        fs::rename(path + "-shm", target + "-shm", wal);
    } else {
        fs::remove(path + "-wal", wal);
        fs::remove(path + "-shm", wal);
    }
    Log("prefs: store '" + path + "' was corrupt; moved it to '" + target + "' and started an empty store");
}

void PrefsStore::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

void PrefsStore::CloseLocked() {
    for (sqlite3_stmt** stmt : {&getStmt_, &setStmt_, &deleteStmt_, &deleteAllStmt_, &allStmt_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) Log("prefs: close: " + ErrorText(db_, rc));
        db_ = nullptr;
    }
    inMemory_ = false;
    path_.clear();
}

bool PrefsStore::IsOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

bool PrefsStore::InMemory() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr && inMemory_;
}

std::string PrefsStore::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

bool PrefsStore::Step(sqlite3_stmt* stmt, const char* what) const {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Log(std::string("prefs: ") + what + " failed: " + ErrorText(db_, rc));
    return false;
}

bool PrefsStore::Find(const std::string& key) const {
    BindKey(getStmt_, key);
    int rc = sqlite3_step(getStmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Log("prefs: read failed: " + ErrorText(db_, rc));
    return false;
}

long long PrefsStore::GetLong(const std::string& key, long long defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) return defaultValue;
    StmtReset reset{getStmt_};
    if (!Find(key) || sqlite3_column_type(getStmt_, 0) != SQLITE_INTEGER) return defaultValue;
    return sqlite3_column_int64(getStmt_, 0);
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    long long value = GetLong(key, defaultValue);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) return defaultValue;
    StmtReset reset{getStmt_};
    if (!Find(key) || sqlite3_column_type(getStmt_, 0) == SQLITE_INTEGER) return defaultValue;
    return ColumnString(getStmt_, 0);
}

bool PrefsStore::HasKey(const std::string& key) const {
    Type type;
    return TypeOf(key, type);
}

bool PrefsStore::TypeOf(const std::string& key, Type& type) const {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    StmtReset reset{getStmt_};
    if (!Find(key)) return false;
    type = sqlite3_column_type(getStmt_, 0) == SQLITE_INTEGER ? Type::Int : Type::String;
    return true;
}

bool PrefsStore::SetInt(const std::string& key, long long value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        Log("prefs: set '" + key + "' on a closed store");
        return false;
    }
    StmtReset reset{setStmt_};
    BindKey(setStmt_, key);
    sqlite3_bind_int64(setStmt_, 2, value);
    return Step(setStmt_, "write");
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        Log("prefs: set '" + key + "' on a closed store");
        return false;
    }
    StmtReset reset{setStmt_};
    BindKey(setStmt_, key);
    sqlite3_bind_text(setStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return Step(setStmt_, "write");
}

bool PrefsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    StmtReset reset{deleteStmt_};
    BindKey(deleteStmt_, key);
    return Step(deleteStmt_, "delete");
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    StmtReset reset{deleteAllStmt_};
    return Step(deleteAllStmt_, "delete all");
}

bool PrefsStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (inMemory_) return true;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log("prefs: save failed: " + ErrorText(db_, rc));
        return false;
    }
    return true;
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    if (!db_) return entries;
    StmtReset reset{allStmt_};
    int rc;
    while ((rc = sqlite3_step(allStmt_)) == SQLITE_ROW) {
        Entry e;
        e.key = ColumnString(allStmt_, 0);
        if (sqlite3_column_type(allStmt_, 1) == SQLITE_INTEGER) {
            e.type = Type::Int;
            e.intValue = sqlite3_column_int64(allStmt_, 1);
        } else {
            e.type = Type::String;
            e.stringValue = ColumnString(allStmt_, 1);
        }
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) Log("prefs: listing failed: " + ErrorText(db_, rc));
    return entries;
}

}  // namespace nb
