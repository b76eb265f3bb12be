// Whether the device has a network connection, and of which kind.
#pragma once

#include <string>

#include "engine/device/NetworkReachability.h"

namespace nb {

class Network {
public:
    // Sandbox mode answers from DeviceSettings. Real mode reads the system's routing table: a
    // default route through a mobile-data interface (wwan*, rmnet*, ppp*) is carrier data, any
    // other non-loopback default route is a local network, no default route is NotReachable.
    static NetworkReachability reachability();
    // The real-mode rule over the text of a Linux routing table (/proc/net/route).
    static NetworkReachability FromRouteTable(const std::string& routeTable);
};

}  // namespace nb
