#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nb {

// Durable key-value store of ints and strings, one SQLite database in WAL mode.
//
// Every set is its own committed transaction, so a crash of the program loses nothing that a
// setter already returned from; Save() additionally syncs everything to the main database file so
// it also survives a power cut. A key holds one value of one type: setting an int on a key that
// holds a string replaces the string.
//
// The store never refuses to start: a database that is corrupt or not a database at all is moved
// aside (prefs.sqlite3.corrupt-<timestamp>, with its -wal/-shm) and replaced by an empty one, and
// a data folder that cannot be used at all gives an in-memory store. Each of these writes one line
// through the log hook.
class PrefsStore {
public:
    enum class Type { Int, String };

    struct Entry {
        std::string key;
        Type type = Type::Int;
        long long intValue = 0;
        std::string stringValue;
    };

    using LogFn = std::function<void(const std::string&)>;

    static constexpr const char* kFileName = "prefs.sqlite3";

    // Logs to stderr until SetLog is called.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A null hook restores the stderr default.
    void SetLog(LogFn log);

    // Opens (creating if needed) <dataDir>/prefs.sqlite3; closes whatever was open before.
    // Always leaves the store usable; InMemory() tells whether values will outlive the process.
    void Open(const std::string& dataDir);
    // An in-memory store, lost at Close; a non-empty reason is logged.
    void OpenInMemory(const std::string& reason = "");
    // Closes the database (SQLite checkpoints the WAL into the main file on the last close).
    void Close();

    bool IsOpen() const;
    bool InMemory() const;
    // Path of the database file, empty for an in-memory store.
    std::string Path() const;

    // Ints are kept as 64-bit; GetInt clamps to the int range.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    long long GetLong(const std::string& key, long long defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    // Type of the value under key, false when absent.
    bool TypeOf(const std::string& key, Type& type) const;

    // Setters and deletes return false (after a log line) when the write did not reach the store.
    bool SetInt(const std::string& key, long long value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Full sync: checkpoints the WAL into the main database file.
    bool Save();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

private:
    enum class Setup { Ok, Corrupt, Failed };

    Setup TryOpen(const std::string& path, std::string& error);
    void MoveAside(const std::string& path);
    void CloseLocked();
    void Log(const std::string& line) const;
    bool Step(sqlite3_stmt* stmt, const char* what) const;
    // Runs the "get" statement for key; true when a row is ready for reading.
    bool Find(const std::string& key) const;

    mutable std::mutex mutex_;
    LogFn log_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    std::string path_;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    sqlite3_stmt* deleteAllStmt_ = nullptr;
    sqlite3_stmt* allStmt_ = nullptr;
};

}  // namespace nb
