/*
 * Reduces a list of interface states to one answer. The list is fetched anew for each question,
 * from the replacement source if one is set, and the forced-offline flag is checked first, so no
 * listing happens while it is on.
 */
#include "engine/device/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

namespace Engine {

namespace {
bool g_forcedOffline = false;
// Built on first use, so it can be set even during another file's static initialisation.
std::function<std::vector<NetworkInterfaceState>()>& Source() {
    static std::function<std::vector<NetworkInterfaceState>()> source;
    return source;
}
}  // namespace

std::vector<NetworkInterfaceState> ListNetworkInterfaces() {
    std::vector<NetworkInterfaceState> list;
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0) return list;
    // One entry per address: an interface with several addresses appears more than once, which the
    // rule does not mind.
    for (ifaddrs* entry = addresses; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // Up needs both flags: a port that is enabled but has no cable is IFF_UP without
        // IFF_RUNNING, and counts as down.
        list.push_back({entry->ifa_name != nullptr ? entry->ifa_name : "",
                        (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0, (flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(addresses);
    return list;
}

// An empty list gives NotReachable, so a failed listing reads as offline.
NetworkReachability ReachabilityOf(const std::vector<NetworkInterfaceState>& interfaces) {
    const bool any = std::any_of(interfaces.begin(), interfaces.end(),
                                 [](const NetworkInterfaceState& i) { return i.Up && !i.Loopback; });
    return any ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability InternetReachability() {
    if (g_forcedOffline) return NetworkReachability::NotReachable;
    return ReachabilityOf(Source() ? Source()() : ListNetworkInterfaces());
}

void SetForcedOffline(bool offline) {
    g_forcedOffline = offline;
}

bool IsForcedOffline() {
    return g_forcedOffline;
}

void SetNetworkInterfaceSource(std::function<std::vector<NetworkInterfaceState>()> source) {
    Source() = std::move(source);
}

}  // namespace Engine
