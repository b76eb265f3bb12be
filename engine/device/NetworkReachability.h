/*
 * Names the kinds of connection shared by settings, network query and ping.
 */
#pragma once

namespace nb {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* NetworkReachabilityName(NetworkReachability r);

}  // namespace nb
