/*
 * Holds one process-wide settings object and fills it from a JSON file. Load reads the text, Parse
 * checks it field by field into a local copy, and Set then replaces the stored object as a whole.
 * Current returns a reference to that object, so a holder sees the values change after a later
 * Set. There is no locking around the swap.
 */
#include "engine/device/DeviceSettings.h"

#include <fstream>
#include <sstream>

#include "engine/assets/Json.h"
#include "engine/core/Log.h"

namespace nb {

namespace {

DeviceSettings& Stored() {
    static DeviceSettings s;
    return s;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the named enumerators, such as one cast from an integer.
    return "?";
}

const DeviceSettings& DeviceSettings::Current() {
    return Stored();
}

void DeviceSettings::Set(const DeviceSettings& s) {
    Stored() = s;
}

// Overwrites only the fields that are present and valid, so `out` must come in holding the
// defaults. Unknown keys are ignored without a message.
bool DeviceSettings::Parse(const std::string& text, const std::string& file, DeviceSettings& out) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        Debug::LogError(file + ": malformed JSON: " + e.what());
        return false;
    }
    if (!j.is_object()) {
        Debug::LogError(file + ": at /: expected an object");
        return false;
    }
    bool ok = true;
    // Records the failure but lets parsing go on, so one run reports every bad field it finds.
    auto bad = [&](const std::string& where, const std::string& problem) {
        Debug::LogError(file + ": at " + where + ": " + problem);
        ok = false;
    };
    // A missing key is no error and keeps dst. The range test is done in long long before
    // narrowing, so 5000000000 is reported instead of wrapping into an int.
    auto readInt = [&](const Json& obj, const char* key, int& dst, int lo, int hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            bad(std::string("/network/") + key,
                "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        else
            dst = it->get<int>();
    };
    if (auto net = j.find("network"); net != j.end()) {
        if (!net->is_object()) {
            bad("/network", "expected an object");
        } else {
            if (auto m = net->find("mode"); m != net->end()) {
                // Comparing the JSON value itself with a string means a number or null here lands
                // in the error branch instead of throwing.
                if (*m == "real")
                    out.networkMode = NetworkMode::Real;
                else if (*m == "sandbox")
                    out.networkMode = NetworkMode::Sandbox;
                else
                    bad("/network/mode", "expected \"real\" or \"sandbox\"");
            }
            if (auto r = net->find("reachability"); r != net->end()) {
                if (*r == "wifi")
                    out.sandboxReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
                else if (*r == "carrier")
                    out.sandboxReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
                else if (*r == "none")
                    out.sandboxReachability = NetworkReachability::NotReachable;
                else
                    bad("/network/reachability", "expected \"wifi\", \"carrier\" or \"none\"");
            }
            readInt(*net, "pingMs", out.sandboxPingMs, -1, 600000);
            readInt(*net, "pingPort", out.pingPort, 1, 65535);
            readInt(*net, "pingTimeoutMs", out.pingTimeoutMs, 1, 600000);
        }
    }
    if (auto u = j.find("openUrls"); u != j.end()) {
        if (u->is_boolean())
            out.openUrls = u->get<bool>();
        else
            bad("/openUrls", "expected true or false");
    }
    return ok;
}

bool DeviceSettings::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::Log("Device settings: no file at " + file + ", using the defaults (sandbox network).");
        // A missing file is a normal start: earlier settings are replaced by the defaults and the
        // call succeeds.
        Set(DeviceSettings{});
        return true;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    DeviceSettings s;
    bool ok = Parse(ss.str(), file, s);
    // Applied even when Parse fails: the valid fields take effect and the rest keep their
    // defaults, while text that isn't JSON yields pure defaults. The caller learns of it from the
    // return value.
    Set(s);
    return ok;
}

}  // namespace nb
