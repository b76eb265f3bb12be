/*
 * Passes game messages on to the engine's log, behind switches that all start off, so an unforced
 * message is dropped until LogEnable is set.
 */
#include "game/core/Logs.h"

#include "engine/core/Log.h"

bool Logs::Settings::LogEnable = false;
bool Logs::Settings::CoreLogEnable = false;
bool Logs::Settings::ObserverLogEnable = false;
bool Logs::Settings::DesktopEditor = false;

const char* Logs::ColorName(Color c) {
    switch (c) {
        case Color::Yellow:
            return "yellow";
        case Color::Red:
            return "red";
        case Color::Green:
            return "green";
        case Color::Blue:
            return "blue";
        case Color::Magenta:
            return "magenta";
    }
    return "white";
}

void Logs::Log(const std::string& msg) {
    if (Settings::LogEnable) nb::Debug::Log(msg);
}

// A true forceLog overrides LogEnable; the event observer passes its own switch here, so its lines
// appear with LogEnable off. The color matters only with DesktopEditor on, where it is written
// into the text as markup.
void Logs::Log(const std::string& msg, bool forceLog, Color color) {
    if (!forceLog && !Settings::LogEnable) return;
    if (Settings::DesktopEditor)
        nb::Debug::Log(std::string("<color=") + ColorName(color) + ">" + msg + "</color>");
    else
        nb::Debug::Log(msg);
}

void Logs::LogError(const std::string& msg) {
    if (Settings::LogEnable) nb::Debug::LogError(msg);
}

void Logs::LogError(const std::string& msg, bool forceLog) {
    if (forceLog || Settings::LogEnable) nb::Debug::LogError(msg);
}
