#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace nb {

namespace {
// One subscriber. `call` is held while the listener runs, so RemoveListener (which takes it
// after unlinking the slot) returns only when no thread is inside the listener any more and
// none will enter it again. Recursive: a listener may remove itself.
struct ListenerSlot {
    Debug::Listener fn;
    std::recursive_mutex call;
    bool removed = false;  // guarded by call
};
struct LogState {
    std::mutex mutex;
    std::map<int, std::shared_ptr<ListenerSlot>> listeners;
    int nextId = 1;
    bool echo = true;
    std::atomic<int> errors{0};
};
LogState& State() {
    static LogState s;
    return s;
}
thread_local bool tInListener = false;
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Log:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string Debug::StackTrace(int skip) {
    void* frames[48];
    int n = backtrace(frames, 48);
    char** syms = backtrace_symbols(frames, n);
    std::string out;
    if (!syms) return out;
    for (int i = skip + 1; i < n; ++i) {
        std::string line = syms[i];
        // "binary(mangled+0x1f) [addr]" -> demangle the middle part when present.
        auto lp = line.find('('), plus = line.find('+', lp == std::string::npos ? 0 : lp);
        if (lp != std::string::npos && plus != std::string::npos && plus > lp + 1)
            line = Demangle(line.substr(lp + 1, plus - lp - 1).c_str());
        out += "  at " + line + "\n";
    }
    std::free(syms);
    return out;
}

void Debug::Write(LogType type, const std::string& msg) {
    LogState& s = State();
    if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) s.errors++;
    std::string stack;
    if (type != LogType::Log && type != LogType::Warning) stack = StackTrace(2);
    std::vector<std::pair<int, std::shared_ptr<ListenerSlot>>> slots;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        slots.reserve(s.listeners.size());
        for (auto& [id, slot] : s.listeners) slots.emplace_back(id, slot);
        echo = s.echo;
    }
    if (echo) {
        const char* prefix = type == LogType::Log ? "" : (type == LogType::Warning ? "warning: " : "error: ");
        std::fprintf(stderr, "%s%s\n", prefix, msg.c_str());
    }
    if (tInListener) return;  // a listener that logs must not recurse into itself
    // A listener that throws is dropped: the others keep receiving every line, and the fault is
    // reported once as an error line (to stderr and to the remaining listeners) after the loop.
    std::vector<std::string> dropped;
    tInListener = true;
    for (auto& [id, slot] : slots) {
        std::lock_guard<std::recursive_mutex> call(slot->call);
        if (slot->removed) continue;
        std::string what;
        try {
            slot->fn(type, msg, stack);
            continue;
        } catch (const std::exception& e) {
            what = Demangle(typeid(e).name()) + ": " + e.what();
        } catch (...) {
            what = "unknown exception";
        }
        slot->removed = true;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.listeners.erase(id);
        }
        dropped.push_back("log listener " + std::to_string(id) + " threw (" + what + ") and was removed");
    }
    tInListener = false;
    for (auto& line : dropped) Write(LogType::Error, line);
}

void Debug::Log(const std::string& msg) {
    Write(LogType::Log, msg);
}
void Debug::LogWarning(const std::string& msg) {
    Write(LogType::Warning, msg);
}
void Debug::LogError(const std::string& msg) {
    Write(LogType::Error, msg);
}
void Debug::LogAssertion(const std::string& msg) {
    Write(LogType::Assert, msg);
}

void Debug::LogException(const std::exception& e, const std::string& where) {
    std::string msg = Demangle(typeid(e).name()) + ": " + e.what();
    if (!where.empty()) msg += " (in " + where + ")";
    Write(LogType::Exception, msg);
}

void Debug::LogUnknownException(const std::string& where) {
    Write(LogType::Exception, "unknown exception" + (where.empty() ? std::string() : " (in " + where + ")"));
}

int Debug::AddListener(Listener fn) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    auto slot = std::make_shared<ListenerSlot>();
    slot->fn = std::move(fn);
    s.listeners[id] = std::move(slot);
    return id;
}

void Debug::RemoveListener(int id) {
    LogState& s = State();
    std::shared_ptr<ListenerSlot> slot;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.listeners.find(id);
        if (it == s.listeners.end()) return;
        slot = std::move(it->second);
        s.listeners.erase(it);
    }
    // Waits for a call in progress on another thread; the listener's captures may die after this.
    std::lock_guard<std::recursive_mutex> call(slot->call);
    slot->removed = true;
}

void Debug::SetEchoToStderr(bool echo) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().echo = echo;
}

int Debug::ErrorCount() {
    return State().errors.load();
}

}  // namespace nb
