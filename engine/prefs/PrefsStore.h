#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nb {

// Durable key-value store of ints and strings, one SQLite database in WAL mode.
//
// Every set is its own committed transaction, so a crash of the program loses nothing that a
// setter already returned true from; Save() additionally syncs everything to the main database
// file so it also survives a power cut. A key holds one value of one type: setting an int on a
// key that holds a string replaces the string (a value no getter can read is first kept aside
// under "<key>.unreadable", so nothing is dropped unseen).
//
// A write waits only briefly (WriteWait) for another program that holds the store's lock; a
// write that cannot get through in that time stays pending, is visible to every read of this
// store at once, and is retried by RetryPending, Save and Close.
//
// The store never refuses to start:
// - a store that another program is creating or holds locked is waited for (OpenWait);
// - a database that is corrupt or not a database at all is salvaged (every record that can
//   still be read is copied into the fresh store) and then moved aside
//   (prefs.sqlite3.corrupt-<timestamp>, with its -wal/-shm);
// - a store that can be read but not written (read-only file or folder) is read into memory;
// - a data folder that cannot be used at all gives an empty in-memory store.
// Each of these writes a line through the log hook, and problem() tells the program so it can
// tell the player.
class PrefsStore {
public:
    // Real and Blob appear only in stores written by other programs (or damaged ones).
    enum class Type { Int, String, Real, Blob };

    struct Entry {
        std::string key;
        Type type = Type::Int;
        long long intValue = 0;
        double realValue = 0;
        std::string stringValue;  // String text, Blob bytes
    };

    // What went wrong at the last Open, worst first.
    enum class Problem {
        None,
        Unusable,  // nothing could be opened: an empty in-memory store, nothing will be kept
        ReadOnly,  // the stored values were read into memory; nothing new will be kept
        Damaged,   // the store was damaged: readable records were salvaged, the file kept aside
    };

    using LogFn = std::function<void(const std::string&)>;

    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kKeptAsideSuffix = ".unreadable";

    // Logs to stderr until SetLog is called.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A null hook restores the stderr default.
    void SetLog(LogFn log);
    // How long one write may wait for another program's lock before it is left pending.
    void SetWriteWait(std::chrono::milliseconds wait);
    // How long Open waits for a store that another program is creating or holds locked.
    void SetOpenWait(std::chrono::milliseconds wait);

    // Opens (creating if needed) <dataDir>/prefs.sqlite3; closes whatever was open before.
    // Always leaves the store usable; InMemory() tells whether values will outlive the process.
    void Open(const std::string& dataDir);
    // Reads <dataDir>/prefs.sqlite3 into an in-memory store without changing anything on disk
    // (a damaged store is read as far as it can be and left where it is). A missing store
    // gives an empty one.
    void OpenSnapshot(const std::string& dataDir);
    // An in-memory store, lost at Close; a non-empty reason is logged.
    void OpenInMemory(const std::string& reason = "");
    // Closes the database (SQLite checkpoints the WAL into the main file on the last close).
    // Pending writes get one last try; false when any write never reached the store.
    bool Close();

    bool IsOpen() const;
    bool InMemory() const;
    // Path of the database file, empty for an in-memory store.
    std::string Path() const;
    Problem problem() const;
    // Writes that have not reached the store yet.
    size_t PendingWrites() const;

    // Ints are kept as 64-bit; GetInt clamps to the int range. A number stored as a real or as
    // text is read as that number; anything else reads as the default (with one warning).
    int GetInt(const std::string& key, int defaultValue = 0) const;
    long long GetLong(const std::string& key, long long defaultValue = 0) const;
    // Numbers read as their decimal text.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    // Type of the value under key, false when absent.
    bool TypeOf(const std::string& key, Type& type) const;

    // True when the write reached the store; false (after a log line) when it is left pending
    // or the store is closed.
    bool SetInt(const std::string& key, long long value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Retries pending writes, at most a few times a second; cheap when nothing is pending.
    void RetryPending();
    // Drops the pending writes (a command that reported its write as failed).
    void DiscardPending();
    // Pending writes, then a full sync: checkpoints the WAL into the main database file.
    bool Save();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

private:
    enum class Setup { Ok, Corrupt, Busy, ReadOnly, Failed };
    struct Pending {
        enum class Kind { Int, String, Delete } kind = Kind::Int;
        long long intValue = 0;
        std::string stringValue;
    };

    Setup TryOpen(const std::string& path, std::string& error);
    Setup OpenWaiting(const std::string& path, std::string& error);
    bool OpenFromRecords(const std::vector<Entry>& records, std::string& error);
    void MoveAside(const std::string& path);
    void CloseLocked();
    void Log(const std::string& line) const;
    bool Step(sqlite3_stmt* stmt, const char* what) const;
    // Runs the "get" statement for key; true when a row is ready for reading.
    bool Find(const std::string& key) const;
    bool Write(const std::string& key, Pending p);
    // Writes every pending change in one transaction, waiting at most `wait` for the lock.
    bool FlushLocked(std::chrono::milliseconds wait);
    bool ApplyLocked(const std::string& key, const Pending& p, std::string& error);
    bool KeepAsideLocked(const std::string& key, Pending::Kind incoming, std::string& error);
    const Pending* PendingFor(const std::string& key) const;
    void WarnUnreadable(const std::string& key, const std::string& what) const;

    mutable std::mutex mutex_;
    LogFn log_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    std::string path_;
    Problem problem_ = Problem::None;
    std::chrono::milliseconds writeWait_{20};
    std::chrono::milliseconds openWait_{10000};
    std::map<std::string, Pending> pending_;
    bool pendingClear_ = false;  // a DeleteAll before the pending writes
    bool stalled_ = false;       // a write is waiting; logged once per stall
    std::chrono::steady_clock::time_point lastRetry_{};
    mutable std::set<std::string> warned_;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    sqlite3_stmt* deleteAllStmt_ = nullptr;
    sqlite3_stmt* allStmt_ = nullptr;
};

// Every record of the store file at `path` that can still be read, without changing the file
// (used for salvage and snapshots). Empty when nothing can be read; `complete` tells whether
// the whole table was read without an error.
std::vector<PrefsStore::Entry> ReadPrefsRecords(const std::string& path, bool& complete, std::string& error);

// The number a stored value stands for: ints as they are, reals rounded, text that is a whole
// or decimal number (blanks around it allowed). False for anything else.
bool PrefsNumber(const PrefsStore::Entry& e, long long& value);

}  // namespace nb
