/*
 * Keeps idle HTTP sessions in a map under a text key of server, proxy, first path element and
 * user, and lends each to one request at a time. Take moves a matching session out of the map, or
 * opens a new one, and wraps it in a Lease; the Lease's destructor moves it back through GiveBack.
 * Clear raises the generation, so a session leased before it is closed on return instead of kept.
 * The mutex guards the map and the generation.
 */
#include "service/dav/session_pool.h"

#include "platform/ascii.h"

namespace service {
namespace {

// "/dav/" of "/dav/sys/1/", "/" of "/x.cgi".
std::string_view FirstElement(std::string_view path) {
    const std::size_t slash = path.find('/', 1);
    return slash == std::string_view::npos ? path.substr(0, 1) : path.substr(0, slash + 1);
}

// What a session was opened for: the server and its protection space, where
// its connection goes, and the user it answers for.
std::string KeyOf(const DavUrl& url, const SessionOptions& options) {
    std::string key = url.scheme + "://" + platform::toLowerAscii(url.host) + ":" +
                      std::to_string(url.port) + std::string(FirstElement(url.path));
    if (options.proxy.enabled != 0 && options.proxy.hostName[0] != '\0') {
        key += std::string(" via ") + options.proxy.hostName + ":" +
               std::to_string(options.proxy.port);
    }
    // A login for some other server leaves the key without a user. The password stays out of the
    // key, so SameLogin has to compare it.
    if (options.login != nullptr && options.login->IsServer(url)) {
        key += " as " + options.login->Get().userName;
    }
    return key;
}

// The key already matched the user name, so only the password can differ. A session without a
// login, or a request without one, fits as it is.
bool SameLogin(ne_session* session, const ServerLogin* login) {
    const ServerLogin* own = SessionLoginOf(session);
    return own == nullptr || login == nullptr || own->Get().password == login->Get().password;
}

} // namespace

SessionPool::Lease::~Lease() {
    // A moved-from Lease has a null pool, so a session goes back once.
    if (pool != nullptr && session != nullptr) {
        pool->GiveBack(std::move(key), std::move(session), generation);
    }
}

void SessionPool::Lease::CloseConnection() {
    if (session != nullptr) {
        ne_close_connection(session.get());
    }
}

SessionPool& SessionPool::Shared() {
    // Never destroyed: requests may still run while the process ends.
    static SessionPool* const pool = new SessionPool();
    return *pool;
}

SessionPool::Lease SessionPool::Take(const DavUrl& url, const SessionOptions& options) {
    std::string key = KeyOf(url, options);
    unsigned current = 0;
    {
        const std::lock_guard lock(mutex);
        // Read before a new session is opened: a Clear during the opening makes that session out
        // of date too.
        current = generation;
        const auto found = kept.find(key);
        if (found != kept.end()) {
            auto& idle = found->second;
            for (auto at = idle.rbegin(); at != idle.rend(); ++at) {
                if (SameLogin(at->get(), options.login)) {
                    NeSessionPtr session = std::move(*at);
                    // A reverse iterator's base lies one past its element, hence the step: with
                    // three idle sessions, rbegin gives index 2, the last.
                    idle.erase(std::next(at).base());
                    if (options.login != nullptr && SessionLoginOf(session.get()) != nullptr) {
                        RenewSessionLogin(session.get(), *options.login);
                    }
                    ne_set_connect_timeout(session.get(),
                                           static_cast<int>(options.connectTimeout.count()));
                    ne_set_read_timeout(session.get(),
                                        static_cast<int>(options.readTimeout.count()));
                    return Lease(this, std::move(key), std::move(session), current);
                }
            }
        }
    }
    SessionOptions opening = options;
    opening.loginAhead = true;
    NeSessionPtr session = OpenHttpSession(url, opening);
    if (session == nullptr) {
        return Lease();
    }
    return Lease(this, std::move(key), std::move(session), current);
}

void SessionPool::GiveBack(std::string key, NeSessionPtr session, unsigned from) {
    NeSessionPtr closing; // goes at the end, outside the lock
    const std::lock_guard lock(mutex);
    if (from != generation) {
        closing = std::move(session);
        return;
    }
    auto& idle = kept[key];
    if (idle.size() >= kKeptPerPlace) {
        closing = std::move(idle.front()); // the one idle longest
        idle.erase(idle.begin());
    }
    idle.push_back(std::move(session));
}

void SessionPool::Clear() {
    // Declared outside the locked block, so the sessions close after the mutex is released.
    std::map<std::string, std::vector<NeSessionPtr>> closing;
    {
        const std::lock_guard lock(mutex);
        ++generation;
        closing.swap(kept);
    }
}

std::size_t SessionPool::KeptCount() const {
    const std::lock_guard lock(mutex);
    std::size_t count = 0;
    for (const auto& [key, idle] : kept) {
        count += idle.size();
    }
    return count;
}

} // namespace service
