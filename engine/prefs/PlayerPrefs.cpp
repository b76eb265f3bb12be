/*
 * Forwards static calls to a single PrefsStore that lives for the whole process. The two setters
 * go through OpenStore, which opens an in-memory store if none is open yet, while reads, deletes
 * and Save use the store as it is. A program should therefore call Open before its first set, or
 * that value goes to memory only.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <utility>

namespace nb {

PrefsStore& PlayerPrefs::Store() {
    // Function-local so the store exists before any static initialiser of the game touches it.
    static PrefsStore store;
    return store;
}

PrefsStore& PlayerPrefs::OpenStore() {
    PrefsStore& store = Store();
    // This happens once at most per closed period: after it the store counts as open, so later
    // sets skip the fallback and its log line.
    if (!store.IsOpen()) store.OpenInMemory("written to before Open; keeping preferences in memory only");
    return store;
}

void PlayerPrefs::SetLogHook(LogFn log) {
    Store().SetLog(std::move(log));
}

void PlayerPrefs::Open(const std::string& dataDir) {
    Store().Open(dataDir);
}
void PlayerPrefs::OpenInMemory() {
    Store().OpenInMemory();
}
bool PlayerPrefs::Close() {
    return Store().Close();
}
bool PlayerPrefs::IsOpen() {
    return Store().IsOpen();
}
bool PlayerPrefs::InMemory() {
    return Store().InMemory();
}
PrefsStore::Problem PlayerPrefs::Problem() {
    return Store().problem();
}
void PlayerPrefs::RetryPending() {
    Store().RetryPending();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
long long PlayerPrefs::GetLong(const std::string& key, long long defaultValue) {
    return Store().GetLong(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    OpenStore().SetInt(key, value);
}
void PlayerPrefs::SetLong(const std::string& key, long long value) {
    // The store's SetInt takes a long long, so the value is not narrowed here.
    OpenStore().SetInt(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    OpenStore().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting does not open a fallback store, since an unopened one has nothing to delete.
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
void PlayerPrefs::Save() {
    Store().Save();
}
std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    return Store().All();
}

}  // namespace nb
