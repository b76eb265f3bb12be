// Settings of the device services, read from a JSON file the app names
// (for instance <dataDir>/settings.json):
//
//   { "network": { "mode": "sandbox", "reachability": "wifi", "pingMs": 40,
//                  "pingPort": 53, "pingTimeoutMs": 2000 },
//     "openUrls": true }
//
// "real" asks the machine (routing table, TCP round trips); "sandbox" answers from the
// settings so the game is fully playable offline and tests can script a bad connection
// ("reachability": "wifi" | "carrier" | "none"; "pingMs": -1 makes every ping fail).
// "openUrls": false records URLs instead of handing them to the desktop (headless, tests).
#pragma once

#include <string>

#include "engine/device/NetworkReachability.h"

namespace nb {

enum class NetworkMode { Real, Sandbox };

struct DeviceSettings {
    NetworkMode networkMode = NetworkMode::Sandbox;
    NetworkReachability sandboxReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int sandboxPingMs = 40;    // round trip every sandbox ping reports; -1: pings fail
    int pingPort = 53;         // TCP port a real ping connects to when the address names none
    int pingTimeoutMs = 2000;  // a real ping that has not connected by then fails
    bool openUrls = true;

    // The settings in force (defaults until Load or Set). Main thread only; a Ping copies what
    // its worker needs when it starts.
    static const DeviceSettings& Current();
    static void Set(const DeviceSettings& s);
    // Reads the file; a missing file keeps the defaults, a malformed one logs an error naming the
    // file and the field and keeps the defaults for what it could not read. Returns false then.
    static bool Load(const std::string& file);
    // Parses settings from JSON text; `file` names the source in error lines.
    static bool Parse(const std::string& text, const std::string& file, DeviceSettings& out);
};

}  // namespace nb
