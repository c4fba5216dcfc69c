#pragma once
// TCP sockets on 127.0.0.1, for the server and the proxy.

#include <netinet/in.h>

namespace outside {

// 127.0.0.1:port; port 0 lets bind choose a free one.
sockaddr_in LoopbackAddress(int port);
// A connected socket to 127.0.0.1:port, or -1.
int ConnectLoopback(int port);
// Whether the machine has the IPv6 loopback [::1] (a socket binds to it).
bool HasIpv6Loopback();

} // namespace outside
