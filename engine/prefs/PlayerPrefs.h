#pragma once

#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace nb {

// The game's preference store: one process-wide PrefsStore behind static calls.
//
// The program opens it once at start (Open with the data folder) and closes it at exit. Every
// set is committed at once; Save() is the full sync the game asks for at pause and quit. Used
// before Open, the facade falls back to an in-memory store (with a log line) rather than lose
// the calls.
class PlayerPrefs {
public:
    using Entry = PrefsStore::Entry;
    using Type = PrefsStore::Type;
    using LogFn = PrefsStore::LogFn;

    PlayerPrefs() = delete;

    // Where the store's own problems (corrupt file moved aside, unusable folder) are reported;
    // stderr by default. The hook must not call back into PlayerPrefs.
    static void SetLogHook(LogFn log);

    static void Open(const std::string& dataDir);
    static void OpenInMemory();
    // False when a write never reached the store (it stayed locked to the end).
    static bool Close();
    static bool IsOpen();
    // True when values will not outlive the process (no usable data folder).
    static bool InMemory();
    // What went wrong at Open; the program tells the player.
    static PrefsStore::Problem Problem();
    // Writes left pending by a locked store are retried from here (the program calls it once
    // a frame; it does real work a few times a second at most).
    static void RetryPending();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static long long GetLong(const std::string& key, long long defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void SetLong(const std::string& key, long long value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Every entry sorted by key, for dumps and the debug console.
    static std::vector<Entry> All();

private:
    static PrefsStore& Store();
    static PrefsStore& OpenStore();
};

}  // namespace nb
