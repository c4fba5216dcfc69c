#pragma once
// Finds the HTTP proxy of the school server from the user's Internet
// settings: a marked line of the automatic configuration script, the
// script's evaluation, the manual settings, or no proxy, in that order.
//
// The settings are the values of the registry store key
// HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Internet
// Settings"; where the key has none, the http_proxy and no_proxy
// environment variables stand in for them. Nothing is written.

#include "service/dav/proxy_settings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace service {

class ILogSink;

// The values the detection reads.
struct InternetSettings {
    std::optional<std::string> autoConfigUrl;
    std::optional<std::uint32_t> proxyEnable;
    std::optional<std::string> proxyServer;
    std::optional<std::string> proxyOverride;
};

// The registry values, or the environment's stand-ins where absent.
InternetSettings ReadInternetSettings();

// Bounds of the automatic configuration script. The time bounds a script
// that never ends; it includes starting the evaluator program, which takes
// seconds on a busy machine, when the proxy must still be found.
inline constexpr std::size_t kMaxProxyScriptBytes = 1024 * 1024;
inline constexpr int kProxyScriptTimeoutMs = 10000;

// Fills settings; log may be null. Returns 0.
int DetectProxy(std::string_view serverHost, ProxySettings& settings, ILogSink* log);

// Non-zero when the script decided (a marked line, or an evaluator answer).
int GetAutoProxySetting(std::string_view serverHost, ProxySettings& settings, ILogSink* log,
                        const InternetSettings& internet);
// The manual settings; always 0.
int GetManuProxySetting(std::string_view serverHost, ProxySettings& settings, ILogSink* log,
                        const InternetSettings& internet);

// 1 when a marked line of the script file named a proxy.
int ScanScriptForMarker(const std::string& scriptPath, ProxySettings& settings);
// 1 when the answer ("PROXY host:port; ...") named a proxy.
int ParseProxyAnswer(std::string_view answer, ProxySettings& settings);

// The program beside the caller's that evaluates a script.
inline constexpr const char* kProxyEvaluator = "valto-proxy-eval";

// The script's answer for the URL and host, from the evaluator program, which
// is killed after timeoutMs; nullopt when it gave none.
std::optional<std::string> EvaluateProxyScript(const std::string& scriptPath,
                                               const std::string& url, const std::string& host,
                                               int timeoutMs = kProxyScriptTimeoutMs);

// Host helpers. Results are the platform's codes: 0, 122 (buffer too small),
// 12007 (name not resolved), 12004 (internal error).
int ResolveHostName(std::string_view host, char* address, std::size_t& size);
bool IsResolvable(std::string_view host);
int GetIPAddress(char* address, std::size_t& size);
bool IsInNet(std::string_view address, std::string_view network, std::string_view mask);

} // namespace service
