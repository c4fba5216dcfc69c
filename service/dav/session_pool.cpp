#include "service/dav/session_pool.h"

#include "platform/ascii.h"

namespace service {
namespace {

// What a session was opened for: the server, and where its connection goes.
std::string KeyOf(const DavUrl& url, const SessionOptions& options) {
    std::string key =
        url.scheme + "://" + platform::toLowerAscii(url.host) + ":" + std::to_string(url.port);
    if (options.proxy.enabled != 0 && options.proxy.hostName[0] != '\0') {
        key += std::string(" via ") + options.proxy.hostName + ":" +
               std::to_string(options.proxy.port);
    }
    return key;
}

} // namespace

SessionPool::Lease::~Lease() {
    if (pool != nullptr && session != nullptr) {
        pool->GiveBack(std::move(key), std::move(session), generation);
    }
}

void SessionPool::Lease::CloseConnection() {
    if (session != nullptr) {
        ne_close_connection(session.get());
    }
}

SessionPool::Lease SessionPool::Take(const DavUrl& url, const SessionOptions& options) {
    std::string key = KeyOf(url, options);
    unsigned current = 0;
    {
        const std::lock_guard lock(mutex);
        current = generation;
        const auto found = kept.find(key);
        if (found != kept.end()) {
            NeSessionPtr session = std::move(found->second);
            kept.erase(found);
            return Lease(this, std::move(key), std::move(session), current);
        }
    }
    NeSessionPtr session = OpenHttpSession(url, options);
    if (session == nullptr) {
        return Lease();
    }
    return Lease(this, std::move(key), std::move(session), current);
}

void SessionPool::GiveBack(std::string key, NeSessionPtr session, unsigned from) {
    std::unique_lock lock(mutex);
    if (from != generation || kept.count(key) != 0) {
        lock.unlock();
        return; // the session goes here, outside the lock
    }
    kept.emplace(std::move(key), std::move(session));
}

void SessionPool::Clear() {
    std::map<std::string, NeSessionPtr> closing;
    {
        const std::lock_guard lock(mutex);
        ++generation;
        closing.swap(kept);
    }
}

std::size_t SessionPool::KeptCount() const {
    const std::lock_guard lock(mutex);
    return kept.size();
}

} // namespace service
