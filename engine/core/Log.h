// The engine's log output. Every line goes to stderr and to every subscriber
// (the in-game console keeps the newest of them).
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace nb {

enum class LogType { Log, Warning, Error, Assert, Exception };

const char* LogTypeName(LogType t);

class Debug {
public:
    using Listener = std::function<void(LogType, const std::string& message, const std::string& stackTrace)>;

    static void Log(const std::string& msg);
    static void LogWarning(const std::string& msg);
    static void LogError(const std::string& msg);
    static void LogAssertion(const std::string& msg);
    // Logs an exception caught at an engine boundary, with its demangled type and message.
    static void LogException(const std::exception& e, const std::string& where = {});
    static void LogUnknownException(const std::string& where = {});
    static void Write(LogType type, const std::string& msg);

    // Returns an id for RemoveListener. Listeners run on the thread that logged; calls of one
    // listener never overlap. Once RemoveListener returns, the listener is not running on any
    // thread and is never called again (it may remove itself from inside its own call).
    // A listener that throws is removed at once; the others still get that line, and the removal
    // is then logged as an error line.
    static int AddListener(Listener fn);
    static void RemoveListener(int id);

    // When false, lines reach the listeners only (tests keep stderr quiet with this).
    static void SetEchoToStderr(bool echo);
    // Count of error, assertion and exception lines since start (the bot and tests read it).
    static int ErrorCount();

    // A symbolised stack trace of the caller, where the platform gives one.
    static std::string StackTrace(int skip = 1);
};

std::string Demangle(const char* mangled);

}  // namespace nb
