/*
 * Keeps preferences as rows of a SQLite table, or in an in-memory database when the file cannot be
 * used. A change goes into pending_ or pendingClear_ first, then FlushLocked writes the queue in
 * one transaction; on failure the queue stays for a later flush. Getters look at the queue before
 * the table, so callers see their own writes while another program holds the lock. Open salvages
 * and replaces a damaged file and falls back to memory. Public methods lock mutex_, directly or
 * through the method they call; private helpers expect it to be held.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace nb {

namespace {

// Resets a statement when the read or write that used it is over, so no statement keeps a
// read transaction open between calls (that would stop checkpoints and block other processes).
struct StmtReset {
    // Borrowed, not owned: the statement stays prepared for its next use, and CloseLocked
    // finalizes it.
    sqlite3_stmt* stmt;
    ~StmtReset() {
        // Resetting does not clear bound values, so they are cleared separately; otherwise the
        // last key and value would stay bound until the next use.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

bool IsCorruption(int rc) {
    // Extended codes keep the primary code in their low byte. SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, which is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        // The connection's message is added only when it says more than the generic text for the
        // code.
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    // The explicit length keeps a key with a zero byte whole, and SQLITE_TRANSIENT makes SQLite
    // copy the bytes, so the string need not outlive the call.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its length, because fetching may convert the value and the length
    // must be that of the converted form.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text takes 15 characters and a terminator, so the buffer has room to spare.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// The name SQLite gives to a private database in memory. TryOpen compares its path with this to
// skip the checks that only make sense for a file.
constexpr const char* kMemoryPath = ":memory:";
// Reads wait this long for a lock (in WAL mode only a checkpoint or recovery takes one); so do
// the last writes at Save and Close, where nothing is left to retry later.
constexpr std::chrono::milliseconds kReadWait{2000};
constexpr std::chrono::milliseconds kFinalWait{2000};
// Pending writes are retried at most this often.
constexpr std::chrono::milliseconds kRetryInterval{250};

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Codes that say the file is there but cannot be written (or its journal cannot be made).
bool IsUnwritable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR || primary == SQLITE_AUTH;
}

PrefsStore::Entry EntryFromColumn(sqlite3_stmt* stmt, int keyColumn, int valueColumn) {
    PrefsStore::Entry e;
    // A negative keyColumn means that the query returned only the value, as getStmt_ does; the
    // entry's key then stays empty.
    if (keyColumn >= 0) e.key = ColumnString(stmt, keyColumn);
    // The type has to be read before a text fetch, since SQLite may convert the value and the
    // reported type is then undefined.
    switch (sqlite3_column_type(stmt, valueColumn)) {
        case SQLITE_INTEGER:
            e.type = PrefsStore::Type::Int;
            e.intValue = sqlite3_column_int64(stmt, valueColumn);
            break;
        case SQLITE_FLOAT:
            e.type = PrefsStore::Type::Real;
            e.realValue = sqlite3_column_double(stmt, valueColumn);
            break;
        case SQLITE_BLOB: {
            e.type = PrefsStore::Type::Blob;
            const void* bytes = sqlite3_column_blob(stmt, valueColumn);
            int size = sqlite3_column_bytes(stmt, valueColumn);
            // SQLite returns a null pointer for a blob of length zero, so an empty blob leaves
            // stringValue empty.
            if (bytes && size > 0)
                e.stringValue.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
            break;
        }
        default:  // TEXT (NULL cannot be stored: the column is NOT NULL)
            e.type = PrefsStore::Type::String;
            e.stringValue = ColumnString(stmt, valueColumn);
            break;
    }
    return e;
}

void BindEntry(sqlite3_stmt* stmt, int index, const PrefsStore::Entry& e) {
    // Text and blobs share stringValue, and both are bound with their length, so zero bytes inside
    // them survive.
    const std::string& b = e.stringValue;
    switch (e.type) {
        case PrefsStore::Type::Int:
            sqlite3_bind_int64(stmt, index, e.intValue);
            break;
        case PrefsStore::Type::Real:
            sqlite3_bind_double(stmt, index, e.realValue);
            break;
        case PrefsStore::Type::Blob:
            sqlite3_bind_blob(stmt, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        case PrefsStore::Type::String:
            sqlite3_bind_text(stmt, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
    }
}

std::string Describe(const PrefsStore::Entry& e) {
    switch (e.type) {
        case PrefsStore::Type::Int:
            return "the int " + std::to_string(e.intValue);
        case PrefsStore::Type::Real:
            return "the real " + std::to_string(e.realValue);
        case PrefsStore::Type::Blob:
            return "a blob of " + std::to_string(e.stringValue.size()) + " bytes";
        case PrefsStore::Type::String:
            break;
    }
    // Long text is cut after 40 bytes to keep a stored document from filling the log.
    std::string shown = e.stringValue.size() > 40 ? e.stringValue.substr(0, 40) + "..." : e.stringValue;
    return "the text \"" + shown + "\"";
}

// A path as a file: URI (so query options can follow it).
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    // Characters that have a meaning in a URI, and bytes outside printable ASCII, are
    // percent-encoded. A folder named "a?b" becomes "a%3Fb"; left as it was, the part after the
    // question mark would be read as query options.
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            // Room for the percent sign, two hex digits and the terminator.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

}  // namespace

PrefsStore::PrefsStore() {
    // Installs the stderr logger, so log_ can be called from the start without a null test.
    SetLog(nullptr);
}

PrefsStore::~PrefsStore() {
    // Goes through Close rather than CloseLocked, so writes still queued get a last try.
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

void PrefsStore::SetWriteWait(std::chrono::milliseconds wait) {
    std::lock_guard lock(mutex_);
    writeWait_ = wait;
}

void PrefsStore::SetOpenWait(std::chrono::milliseconds wait) {
    std::lock_guard lock(mutex_);
    openWait_ = wait;
}

void PrefsStore::Log(const std::string& line) const {
    // Callers already hold mutex_, so a hook that calls back into this store would try to take the
    // lock again.
    log_(line);
}

// Collects the rows that can be read from the file at path and returns them sorted by key.
// complete becomes true only if a scan reached the end of the table and the integrity check said
// ok; otherwise error tells what went wrong, and the records may be a part of the whole.
std::vector<PrefsStore::Entry> ReadPrefsRecords(const std::string& path, bool& complete, std::string& error) {
    complete = false;
    std::vector<PrefsStore::Entry> records;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no store file";
        return records;
    }
    // Without a WAL the main file is everything and "immutable" reads it without creating or
    // locking anything; with one, a read-only connection also replays the WAL.
    bool hasWal = fs::file_size(path + "-wal", ec) > 0 && !ec;
    std::vector<std::string> uris;
    // With a WAL there are two tries: the file with its log first, then the main file alone in
    // case the first gives nothing.
    if (hasWal) uris.push_back(FileUri(path) + "?mode=ro");
    uris.push_back(FileUri(path) + "?immutable=1");

    for (const std::string& uri : uris) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, static_cast<int>(kReadWait.count()));
            // Lets a file shorter than its header claims be read at all (the connection is
            // read-only, so nothing is written through it).
            sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        }
        // Starts empty for each URI, so records from two different views of the file are not
        // mixed.
        std::map<std::string, PrefsStore::Entry> found;
        bool clean = false;
        // Forward by row, then (after a damaged page) backward from the end: each scan reads up
        // to the first page it cannot read, so together they get everything around it.
        for (const char* sql : {"SELECT key, value FROM prefs ORDER BY rowid",
                                "SELECT key, value FROM prefs ORDER BY rowid DESC"}) {
            if (rc != SQLITE_OK) break;
            sqlite3_stmt* stmt = nullptr;
            int prc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            int step = prc;
            if (prc == SQLITE_OK) {
                while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
                    // The store writes text keys only; a row with another key type has no name a
                    // getter could ask for.
                    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
                    PrefsStore::Entry e = EntryFromColumn(stmt, 0, 1);
                    // emplace keeps the entry that is already there, so the backward scan adds
                    // only keys the forward scan did not reach.
                    found.emplace(e.key, std::move(e));
                }
            }
            if (step != SQLITE_DONE) error = ErrorText(db, step);
            sqlite3_finalize(stmt);
            // A scan that reaches the end has seen the whole table, so the backward one is not
            // needed.
            if (step == SQLITE_DONE) {
                clean = true;
                break;
            }
            if (prc != SQLITE_OK) break;  // no table to read at all
        }
        if (rc != SQLITE_OK) error = ErrorText(db, rc);
        if (clean) {
            // Every record read; the file may still be damaged elsewhere (its index, say).
            sqlite3_stmt* check = nullptr;
            int crc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
            if (crc == SQLITE_OK) crc = sqlite3_step(check);
            // The check returns the single row "ok" for a sound file, or rows that describe
            // damage.
            std::string verdict = crc == SQLITE_ROW ? ColumnString(check, 0) : ErrorText(db, crc);
            sqlite3_finalize(check);
            if (verdict != "ok") {
                clean = false;
                // Keeps the first two lines of the verdict. For "a\nb\nc" the second line break is
                // at 3, leaving "a\nb". Without a line break, npos + 1 wraps to 0, the search
                // finds nothing again and the whole text stays.
                error = verdict.substr(0, verdict.find('\n', verdict.find('\n') + 1));
            }
        }
        sqlite3_close_v2(db);
        // An empty table that was read cleanly is a valid result too, so the next URI is tried
        // only when nothing was found and the read was not clean.
        if (!found.empty() || clean) {
            complete = clean;
            for (auto& [key, e] : found) records.push_back(std::move(e));
            return records;
        }
    }
    return records;
}

// Decides whether an entry reads as a whole number: ints pass as they are, reals are rounded and
// text is parsed. On false, value is left untouched. GetLong uses it to read and KeepAsideLocked
// to judge what would be lost, so both agree on what is readable.
bool PrefsNumber(const PrefsStore::Entry& e, long long& value) {
    auto fromReal = [&value](double d) {
        if (!std::isfinite(d)) return false;
        // The limit lies just under 2^63, about 9.223e18. Beyond that llround has no defined
        // result, so such reals saturate: 1e19 gives LLONG_MAX.
        if (d >= 9.2e18) {
            value = LLONG_MAX;
        } else if (d <= -9.2e18) {
            value = LLONG_MIN;
        } else {
            value = std::llround(d);
        }
        return true;
    };
    switch (e.type) {
        case PrefsStore::Type::Int:
            value = e.intValue;
            return true;
        case PrefsStore::Type::Real:
            return fromReal(e.realValue);
        case PrefsStore::Type::Blob:
            return false;
        case PrefsStore::Type::String:
            break;
    }
    const std::string& t = e.stringValue;
    size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    size_t last = t.find_last_not_of(" \t\r\n");
    std::string text = t.substr(b, last - b + 1);
    if (text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;  // no hex, inf, nan
    // Cleared because the ERANGE test below must see only what this strtoll call reports.
    errno = 0;
    char* end = nullptr;
    long long whole = std::strtoll(text.c_str(), &end, 10);
    // Accepts only if the parser used up the text. For "12.7" it stops at the point, so the value
    // goes on to strtod and rounds to 13.
    if (end && *end == '\0') {
        // Whole numbers beyond 64 bits saturate by their sign instead of being rejected.
        if (errno == ERANGE) whole = text[0] == '-' ? LLONG_MIN : LLONG_MAX;
        value = whole;
        return true;
    }
    double d = std::strtod(text.c_str(), &end);
    // Leftover characters mean that it is no number: "1-2" stops at the second sign and gives
    // false.
    return end && *end == '\0' && fromReal(d);
}

PrefsStore::Setup PrefsStore::OpenWaiting(const std::string& path, std::string& error) {
    // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
    auto deadline = std::chrono::steady_clock::now() + openWait_;
    bool told = false;
    for (;;) {
        Setup result = TryOpen(path, error);
        // The attempt comes before the deadline test, so even a wait of zero tries once. Results
        // other than Busy return at once, since waiting would not change them.
        if (result != Setup::Busy || std::chrono::steady_clock::now() >= deadline) return result;
        if (!told) {
            Log("prefs: store '" + path + "' is busy (another program is using it); waiting");
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PrefsStore::Open(const std::string& dataDir) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    problem_ = Problem::None;

    std::error_code ec;
    if (dataDir.empty()) {
        ec = std::make_error_code(std::errc::invalid_argument);
    } else {
        fs::create_directories(dataDir, ec);
        // The last test keeps an error reported by is_directory itself from being overwritten with
        // not_a_directory.
        if (!ec && !fs::is_directory(dataDir, ec) && !ec)
            ec = std::make_error_code(std::errc::not_a_directory);
    }
    std::string error;
    std::string path = dataDir.empty() ? std::string() : (fs::path(dataDir) / kFileName).string();
    // A folder error is ignored when the store file itself exists, because the file may still open
    // or at least be readable.
    if (ec && !fs::is_regular_file(path)) {
        error = "cannot use data folder '" + dataDir + "': " + ec.message();
    } else {
        Setup result = OpenWaiting(path, error);
        if (result == Setup::Ok) return;
        if (result == Setup::Corrupt) {
            // Copy out whatever can still be read before the damaged file goes aside.
            bool complete = false;
            std::string readError;
            std::vector<Entry> records = ReadPrefsRecords(path, complete, readError);
            MoveAside(path);
            // With the damaged file gone this creates a fresh store. If the move failed, the same
            // damage is found again and the code goes on to the in-memory copy below.
            result = OpenWaiting(path, error);
            if (result == Setup::Ok) {
                problem_ = Problem::Damaged;
                if (!OpenFromRecords(records, error)) Log("prefs: " + error);
                Log("prefs: salvaged " + std::to_string(records.size()) +
                    (records.size() == 1 ? " record" : " records") +
                    " of the damaged store into the new one");
                return;
            }
        }
        // A store that stayed busy is not copied; it ends in the empty in-memory store at the
        // bottom.
        if (result != Setup::Busy) {
            // Readable but not writable (a read-only file or folder): play on what is stored.
            bool complete = false;
            std::string readError;
            std::vector<Entry> records = ReadPrefsRecords(path, complete, readError);
            // A store that was read completely but has no records qualifies as well, so an empty
            // read-only file is reported as read-only, not as unusable.
            if ((complete || !records.empty()) && TryOpen(kMemoryPath, readError) == Setup::Ok) {
                problem_ = Problem::ReadOnly;
                OpenFromRecords(records, readError);
                Log("prefs: " + error + "; read " + std::to_string(records.size()) +
                    " stored records, but nothing new will be kept after this run");
                return;
            }
        }
    }
    problem_ = Problem::Unusable;
    Log("prefs: " + error + "; preferences are kept in memory only for this run");
    // If even this fails, db_ stays null: getters then return their defaults and writes return
    // false.
    TryOpen(kMemoryPath, error);
}

// Loads the stored records into an in-memory database, so reads work as usual and later changes
// touch only the copy, not the file.
void PrefsStore::OpenSnapshot(const std::string& dataDir) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    problem_ = Problem::None;
    std::string path = (fs::path(dataDir) / kFileName).string();
    std::string error;
    std::error_code ec;
    std::vector<Entry> records;
    // A missing file is no problem here: the result is an empty store, and problem_ stays None.
    if (fs::exists(path, ec)) {
        bool complete = false;
        records = ReadPrefsRecords(path, complete, error);
        if (!complete) {
            problem_ = Problem::Damaged;
            Log("prefs: store '" + path + "' is damaged (" + error + "); showing the " +
                std::to_string(records.size()) + " records that could be read, the file is left as it is");
        }
    }
    if (TryOpen(kMemoryPath, error) != Setup::Ok || !OpenFromRecords(records, error)) Log("prefs: " + error);
    inMemory_ = true;
}

void PrefsStore::OpenInMemory(const std::string& reason) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    problem_ = Problem::None;
    if (!reason.empty()) Log("prefs: " + reason);
    std::string error;
    if (TryOpen(kMemoryPath, error) != Setup::Ok) Log("prefs: " + error);
}

// Adds records to the open database, keeping any key it already has.
bool PrefsStore::OpenFromRecords(const std::vector<Entry>& records, std::string& error) {
    // With nothing to copy, success depends only on a database being open.
    if (!db_ || records.empty()) return db_ != nullptr;
    sqlite3_stmt* stmt = nullptr;
    // One transaction makes the copy all or nothing, and spares a commit for each record.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO prefs(key, value) VALUES(?1, ?2)", -1, &stmt,
                                nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < records.size(); ++i) {
        BindKey(stmt, records[i].key);
        BindEntry(stmt, 2, records[i]);
        rc = sqlite3_step(stmt);
        // A finished insert reports SQLITE_DONE; it is mapped to SQLITE_OK because the loop and
        // the commit test for that.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is built before the rollback, which would replace the connection's last
        // error.
        error = "copying the stored records failed: " + ErrorText(db_, rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// Opens a database, checks it and prepares the statements. db_, inMemory_ and path_ are set only
// at the very end, and a failure closes the handle and leaves the statement pointers null. The
// previous database must already be closed, because db_ is overwritten without a look at it.
PrefsStore::Setup PrefsStore::TryOpen(const std::string& path, std::string& error) {
    bool memory = path == kMemoryPath;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Setup failure = Setup::Failed;
    // Sorts the error code into the Setup value that Open acts on. A value set in failure
    // beforehand survives when the code is none of the three kinds, which the prepare step relies
    // on for a table of the wrong shape.
    auto fail = [&](const std::string& what, int code) {
        // The text is built first because the message belongs to the handle that is closed below.
        error = "cannot open store '" + path + "': " + what + ": " + ErrorText(db, code);
        if (IsCorruption(code)) failure = Setup::Corrupt;
        if (IsBusy(code)) failure = Setup::Busy;
        if (IsUnwritable(code)) failure = Setup::ReadOnly;
        // Closing must not checkpoint (or delete) the old WAL: it is part of what goes aside.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        return failure;
    };
    if (rc != SQLITE_OK) return fail("open", rc);
    // Codes now carry detail in their upper bits, which is why the helpers above mask them before
    // comparing.
    sqlite3_extended_result_codes(db, 1);
    // SQLite falls back to reading when the file is not writable; such a store keeps nothing.
    if (!memory && sqlite3_db_readonly(db, "main") == 1)
        return fail("the file is not writable", SQLITE_READONLY);
    // Each step waits a little; the caller retries a busy open as a whole (the switch to WAL
    // does not wait for a lock on its own).
    sqlite3_busy_timeout(db, 200);

    // Reading the journal mode is the first access to the file, where a non-database shows up.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? ColumnString(stmt, 0) : std::string();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail("journal mode", rc);
    if (!memory && mode != "wal")
        Log("prefs: WAL is unavailable for '" + path + "', using journal mode " + mode);

    // In WAL mode NORMAL does not sync at each commit. A power cut can lose the latest commits but
    // does not damage the file, and the checkpoint in Save does the sync.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("synchronous", rc);

    // The full check, not the quick one: only it compares the key index with the rows, and a
    // store this small checks in well under a millisecond.
    if (!memory) {
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        std::string verdict = rc == SQLITE_ROW ? ColumnString(stmt, 0) : std::string();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) return fail("integrity check", rc);
        // The check itself ran without an error, so SQLITE_CORRUPT is passed by hand to make Open
        // take the salvage path.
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
        // The persistent flag tells SQLite that these statements are kept for a long time, here
        // until CloseLocked.
        rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A prefs table of another shape is not a store this program can use.
            if ((rc & 0xff) == SQLITE_ERROR) failure = Setup::Corrupt;
            for (auto& t : statements) {
                // Finalizing null does nothing, so the loop need not know how many statements were
                // prepared before the failure.
                sqlite3_finalize(*t.stmt);
                *t.stmt = nullptr;
            }
            return fail("prepare", rc);
        }
    }
    // Opening is over, so the short wait is replaced by the one for ordinary reads.
    sqlite3_busy_timeout(db, static_cast<int>(kReadWait.count()));
    db_ = db;
    inMemory_ = memory;
    path_ = memory ? std::string() : path;
    return Setup::Ok;
}
void PrefsStore::MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // Earlier damaged copies are not overwritten: if the name with this second's timestamp is
    // taken, "-2" is added, then "-3" and so on.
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
        // SQLite finds a WAL by the database name plus "-wal", so using the new name keeps the log
        // usable with the moved file.
        fs::rename(path + "-wal", target + "-wal", wal);
        fs::rename(path + "-shm", target + "-shm", wal);
    } else {
        fs::remove(path + "-wal", wal);
        fs::remove(path + "-shm", wal);
    }
    Log("prefs: store '" + path + "' was corrupt; moved it to '" + target + "' and started an empty store");
}

bool PrefsStore::Close() {
    std::lock_guard lock(mutex_);
    bool kept = true;
    if (db_ && (!pending_.empty() || pendingClear_)) {
        size_t waiting = pending_.size();
        // The last chance for queued writes: the store is closed below whether this works or not,
        // and the result tells the caller if they were kept.
        kept = FlushLocked(kFinalWait);
        if (!kept) {
            Log("prefs: " + std::to_string(waiting) + (waiting == 1 ? " write" : " writes") +
                " could not reach the store before it closed and are lost");
        }
    }
    CloseLocked();
    return kept;
}

void PrefsStore::CloseLocked() {
    for (sqlite3_stmt** stmt : {&getStmt_, &setStmt_, &deleteStmt_, &deleteAllStmt_, &allStmt_}) {
        // Statements go before the connection, because sqlite3_close refuses to close while any
        // are left.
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
    // The queue, the stall state and the list of warnings belong to the store being closed and
    // must not carry over to the next one opened.
    pending_.clear();
    pendingClear_ = false;
    stalled_ = false;
    warned_.clear();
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

PrefsStore::Problem PrefsStore::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

size_t PrefsStore::PendingWrites() const {
    std::lock_guard lock(mutex_);
    // A waiting DeleteAll counts as one write, however many keys it removes.
    return pending_.size() + (pendingClear_ ? 1 : 0);
}

bool PrefsStore::Step(sqlite3_stmt* stmt, const char* what) const {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Log(std::string("prefs: ") + what + " failed: " + ErrorText(db_, rc));
    return false;
}

// Looks up key in the table only, not in the queue. On true, getStmt_ stands on the row and the
// caller reads its column before the statement is reset, so callers put a StmtReset in place
// first. A read error is logged and counts as not found.
bool PrefsStore::Find(const std::string& key) const {
    BindKey(getStmt_, key);
    int rc = sqlite3_step(getStmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Log("prefs: read failed: " + ErrorText(db_, rc));
    return false;
}

// The pending change for key, or null when the stored value stands. With a DeleteAll pending
// and no write after it, the key reads as deleted.
const PrefsStore::Pending* PrefsStore::PendingFor(const std::string& key) const {
    auto it = pending_.find(key);
    if (it != pending_.end()) return &it->second;
    if (pendingClear_) {
        // One shared entry can stand for each key, since callers look only at its kind when that
        // is Delete.
        static const Pending cleared{Pending::Kind::Delete, 0, {}};
        return &cleared;
    }
    return nullptr;
}

void PrefsStore::WarnUnreadable(const std::string& key, const std::string& what) const {
    // insert reports whether the key was new, so a getter called each frame logs a bad value once
    // until the store is closed.
    if (!warned_.insert(key).second) return;
    Log("prefs: '" + key + "' holds " + what +
        ", which is not a number; it reads as the default, and the "
        "next write keeps it as '" +
        key + kKeptAsideSuffix + "'");
}

long long PrefsStore::GetLong(const std::string& key, long long defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) return defaultValue;
    Entry e;
    if (const Pending* p = PendingFor(key)) {
        if (p->kind == Pending::Kind::Delete) return defaultValue;
        if (p->kind == Pending::Kind::Int) return p->intValue;
        // Queued text goes through the same number parsing as stored text, so "42" reads as 42
        // before and after it is written.
        e.type = Type::String;
        e.stringValue = p->stringValue;
    } else {
        // Declared before the lookup so that each way out of this block resets the statement. The
        // entry holds copies and stays valid afterwards.
        StmtReset reset{getStmt_};
        if (!Find(key)) return defaultValue;
        e = EntryFromColumn(getStmt_, -1, 0);
    }
    long long value;
    if (PrefsNumber(e, value)) return value;
    WarnUnreadable(key, Describe(e));
    return defaultValue;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    // GetLong does the locking and the lookup. The result is clamped rather than cut to its low
    // bits: 3000000000 becomes 2147483647, not a negative number.
    long long value = GetLong(key, defaultValue);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) return defaultValue;
    if (const Pending* p = PendingFor(key)) {
        if (p->kind == Pending::Kind::Delete) return defaultValue;
        // A queued int is given as decimal text, the same form SQLite produces once it is stored.
        return p->kind == Pending::Kind::Int ? std::to_string(p->intValue) : p->stringValue;
    }
    StmtReset reset{getStmt_};
    if (!Find(key)) return defaultValue;
    return ColumnString(getStmt_, 0);
}

bool PrefsStore::HasKey(const std::string& key) const {
    Type type;
    return TypeOf(key, type);
}

bool PrefsStore::TypeOf(const std::string& key, Type& type) const {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (const Pending* p = PendingFor(key)) {
        // A queued delete hides a row that is still in the table.
        if (p->kind == Pending::Kind::Delete) return false;
        type = p->kind == Pending::Kind::Int ? Type::Int : Type::String;
        return true;
    }
    StmtReset reset{getStmt_};
    if (!Find(key)) return false;
    type = EntryFromColumn(getStmt_, -1, 0).type;
    return true;
}

// Queues a change and tries to write the queue at once. False on an open store means not written
// yet, not lost: the change stays queued unless DiscardPending or a later change to the key
// replaces it.
bool PrefsStore::Write(const std::string& key, Pending p) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        Log("prefs: set '" + key + "' on a closed store");
        return false;
    }
    // Only the newest change per key is kept, so many sets during a stall end in one write.
    pending_[key] = std::move(p);
    auto now = std::chrono::steady_clock::now();
    // While another program holds the lock, later writes join the queue without waiting again.
    if (stalled_ && now - lastRetry_ < kRetryInterval) return false;
    lastRetry_ = now;
    return FlushLocked(writeWait_);
}

bool PrefsStore::SetInt(const std::string& key, long long value) {
    return Write(key, Pending{Pending::Kind::Int, value, {}});
}

bool PrefsStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, Pending{Pending::Kind::String, 0, value});
}

bool PrefsStore::DeleteKey(const std::string& key) {
    return Write(key, Pending{Pending::Kind::Delete, 0, {}});
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // Earlier queued writes would be wiped by the clear anyway. Writes queued after this point
    // survive, because the flush clears first and then applies them.
    pending_.clear();
    pendingClear_ = true;
    lastRetry_ = std::chrono::steady_clock::now();
    return FlushLocked(writeWait_);
}

void PrefsStore::RetryPending() {
    std::lock_guard lock(mutex_);
    // With nothing waiting the call ends here, which keeps calling it each frame cheap.
    if (!db_ || (pending_.empty() && !pendingClear_)) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastRetry_ < kRetryInterval) return;
    lastRetry_ = now;
    FlushLocked(writeWait_);
}

// Drops changes that have not reached the store, for a caller that has already reported them as
// failed. Committed writes are not undone.
void PrefsStore::DiscardPending() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    pendingClear_ = false;
    stalled_ = false;
}

// Before a write replaces a value that no getter of the new type can read, the old value is
// copied to "<key>.unreadable" (or ".unreadable2", ... when that is taken).
bool PrefsStore::KeepAsideLocked(const std::string& key, Pending::Kind incoming, std::string& error) {
    if (incoming == Pending::Kind::Delete) return true;
    Entry old;
    {
        // This block ends before the search for a free name, because a statement still standing on
        // a row cannot take a new binding.
        StmtReset reset{getStmt_};
        if (!Find(key)) return true;
        old = EntryFromColumn(getStmt_, -1, 0);
    }
    long long number;
    // An int getter needs something PrefsNumber accepts, while a string getter can read anything
    // but a blob. Writing an int over "abc" therefore keeps "abc" aside, but over "12" it does
    // not.
    bool readable = incoming == Pending::Kind::Int ? PrefsNumber(old, number) : old.type != Type::Blob;
    if (readable) return true;
    std::string target = key + kKeptAsideSuffix;
    for (int n = 2;; ++n) {
        StmtReset reset{getStmt_};
        if (!Find(target)) break;
        target = key + kKeptAsideSuffix + std::to_string(n);
    }
    StmtReset reset{setStmt_};
    // The copy runs in the transaction of the flush, so if the flush fails, it is rolled back with
    // the rest.
    BindKey(setStmt_, target);
    BindEntry(setStmt_, 2, old);
    int rc = sqlite3_step(setStmt_);
    if (rc != SQLITE_DONE) {
        error = ErrorText(db_, rc);
        return false;
    }
    Log("prefs: '" + key + "' held " + Describe(old) + "; kept it as '" + target + "' before replacing it");
    return true;
}

bool PrefsStore::ApplyLocked(const std::string& key, const Pending& p, std::string& error) {
    // Must come before the write, which would destroy the old value. It also uses setStmt_ and has
    // reset it again by the time it returns.
    if (!KeepAsideLocked(key, p.kind, error)) return false;
    sqlite3_stmt* stmt = p.kind == Pending::Kind::Delete ? deleteStmt_ : setStmt_;
    StmtReset reset{stmt};
    BindKey(stmt, key);
    // A delete binds nothing here, as its statement has only the key parameter.
    if (p.kind == Pending::Kind::Int) sqlite3_bind_int64(stmt, 2, p.intValue);
    if (p.kind == Pending::Kind::String)
        sqlite3_bind_text(stmt, 2, p.stringValue.data(), static_cast<int>(p.stringValue.size()),
                          SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    error = ErrorText(db_, rc);
    return false;
}

// Writes the queue in a single transaction: it either lands whole and the queue is emptied, or the
// table stays as it was and the queue is kept. Needs an open database.
bool PrefsStore::FlushLocked(std::chrono::milliseconds wait) {
    if (pending_.empty() && !pendingClear_) return true;
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    std::string error;
    // IMMEDIATE takes the write lock at the start, so the wait for another program happens here
    // and not halfway through the changes.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = ErrorText(db_, rc);
    // The clear runs before the queued changes, since those were made after it.
    if (ok && pendingClear_) {
        StmtReset reset{deleteAllStmt_};
        rc = sqlite3_step(deleteAllStmt_);
        ok = rc == SQLITE_DONE;
        if (!ok) error = ErrorText(db_, rc);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        ok = ApplyLocked(it->first, it->second, error);
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
        if (!ok) error = ErrorText(db_, rc);
    }
    // Some errors make SQLite roll back on its own; autocommit is then on again, and a second
    // ROLLBACK would itself be an error.
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, static_cast<int>(kReadWait.count()));
    if (ok) {
        if (stalled_) Log("prefs: the waiting writes reached the store");
        // Emptied only after the commit succeeded, so a failure before that point loses nothing.
        pending_.clear();
        pendingClear_ = false;
        stalled_ = false;
        return true;
    }
    // Logs only the first failure of a stall; the flag also makes Write stop waiting each time.
    if (!stalled_) {
        size_t waiting = pending_.size() + (pendingClear_ ? 1 : 0);
        Log("prefs: write failed: " + error + "; " + std::to_string(waiting) +
            (waiting == 1 ? " write waits" : " writes wait") + " and will be retried");
        stalled_ = true;
    }
    return false;
}

bool PrefsStore::Save() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    bool flushed = FlushLocked(kFinalWait);
    // A database in memory has no WAL to copy back, so there is nothing more to sync.
    if (inMemory_) return flushed;
    sqlite3_busy_timeout(db_, static_cast<int>(kFinalWait.count()));
    // A full checkpoint copies the WAL into the main file and syncs it, which makes earlier
    // commits durable under synchronous=NORMAL. It may have to wait for other users of the file,
    // hence the longer timeout around it.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    sqlite3_busy_timeout(db_, static_cast<int>(kReadWait.count()));
    if (rc != SQLITE_OK) {
        Log("prefs: save failed: " + ErrorText(db_, rc));
        return false;
    }
    return flushed;
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> entries;
    if (!db_) return entries;
    {
        StmtReset reset{allStmt_};
        int rc;
        while ((rc = sqlite3_step(allStmt_)) == SQLITE_ROW) {
            Entry e = EntryFromColumn(allStmt_, 0, 1);
            // Rows with a queued change are left out, and the loop below adds their new value.
            // While a DeleteAll waits, PendingFor answers for each row, so nothing from the table
            // is listed.
            if (!PendingFor(e.key)) entries.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE) Log("prefs: listing failed: " + ErrorText(db_, rc));
    }
    bool added = false;
    for (const auto& [key, p] : pending_) {
        if (p.kind == Pending::Kind::Delete) continue;
        Entry e;
        e.key = key;
        e.type = p.kind == Pending::Kind::Int ? Type::Int : Type::String;
        e.intValue = p.intValue;
        e.stringValue = p.stringValue;
        entries.push_back(std::move(e));
        added = true;
    }
    if (added) {
        // The table's rows already come in key order, and SQLite's default text order compares
        // bytes as std::string does, so sorting is needed only after queued entries were appended.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
    return entries;
}

}  // namespace nb
