#pragma once
// Whether the machine could reach a network, from its own interfaces: one that is up and is not the
// loopback counts. Nothing is sent, so a network that is up but has no way out still counts as
// reachable; the store finds out when it connects. Main thread.

#include <functional>
#include <string>
#include <vector>

namespace Engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

struct NetworkInterfaceState {
    std::string Name;
    bool Up = false;
    bool Loopback = false;
};

// The interfaces as the system lists them (getifaddrs); empty when it cannot list them.
std::vector<NetworkInterfaceState> ListNetworkInterfaces();

// Pure rule over a list of interfaces.
NetworkReachability ReachabilityOf(const std::vector<NetworkInterfaceState>& interfaces);

// The machine's reachability now, or NotReachable while forced offline.
NetworkReachability InternetReachability();
void SetForcedOffline(bool offline);
bool IsForcedOffline();

// Test seam: where the interfaces come from; null restores the system's list.
void SetNetworkInterfaceSource(std::function<std::vector<NetworkInterfaceState>()> source);

}  // namespace Engine
