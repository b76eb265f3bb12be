/*
 * Answers from the settings, or hands the whole text of the route file to a parser that works on
 * any string. A route file that cannot be opened counts as no connection.
 */
#include "engine/device/Network.h"

#include <fstream>
#include <sstream>

#include "engine/device/DeviceSettings.h"

namespace nb {

NetworkReachability Network::reachability() {
    const DeviceSettings& s = DeviceSettings::Current();
    if (s.networkMode == NetworkMode::Sandbox) return s.sandboxReachability;
    std::ifstream in("/proc/net/route");
    if (!in) return NetworkReachability::NotReachable;
    std::stringstream ss;
    ss << in.rdbuf();
    return FromRouteTable(ss.str());
}

NetworkReachability Network::FromRouteTable(const std::string& routeTable) {
    std::istringstream in(routeTable);
    std::string line;
    std::getline(in, line);  // header
    NetworkReachability best = NetworkReachability::NotReachable;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string iface, dest, gateway, flags;
        if (!(row >> iface >> dest >> gateway >> flags)) continue;
        // The flags column is hexadecimal: "0003" gives 3, whose lowest bit marks the route as up.
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        constexpr unsigned long kRouteUp = 0x1;
        // Only a destination of all zeros is a default route; a row for a single subnet is
        // skipped.
        if (dest != "00000000" || !(f & kRouteUp) || iface == "lo") continue;
        bool mobile =
            iface.rfind("wwan", 0) == 0 || iface.rfind("rmnet", 0) == 0 || iface.rfind("ppp", 0) == 0;
        // A local network wins over carrier data when both are up, as a phone prefers Wi-Fi.
        if (!mobile) return NetworkReachability::ReachableViaLocalAreaNetwork;
        // The scan goes on, as a later row may still win: ppp0 followed by eth0 gives the local
        // network.
        best = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return best;
}

}  // namespace nb
