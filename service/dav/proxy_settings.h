#pragma once
// The HTTP proxy a request goes through (proxy_detect.h finds it).

namespace service {

struct ProxySettings {
    int enabled = 0; // non-zero when requests go through the proxy
    int port = 0;
    char hostName[256] = {};
};

} // namespace service
