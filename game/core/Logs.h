// The kit's logger: every kit and game developer line goes through here, over the
// engine's log output. All switches are off at start and nothing in the game turns them
// on, so a release run writes no kit line.
#pragma once

#include <string>

class Logs {
public:
    Logs() = delete;

    enum class Color { Yellow = 0, Red = 1, Green = 2, Blue = 3, Magenta = 4 };

    struct Settings {
        static bool LogEnable;          // general switch
        static bool CoreLogEnable;      // forces the singleton lines
        static bool ObserverLogEnable;  // forces the event bus lines
        // Lines carry "<color=...>" mark-up only when the console that shows them renders it,
        // as a desktop editor would. Our desktop build has no such console, so it is off.
        static bool DesktopEditor;
    };

    static bool IsEnable() { return Settings::LogEnable; }

    static void Log(const std::string& msg);
    static void Log(const std::string& msg, bool forceLog, Color color);
    static void LogError(const std::string& msg);
    static void LogError(const std::string& msg, bool forceLog);

    static const char* ColorName(Color c);
};
