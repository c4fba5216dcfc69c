/*
 * Decodes a program's pictures on a background thread and hands each out once. DecodeAhead lists a
 * future for each picture and starts the thread, which fulfils the promises in the order of the
 * ids; TakeDecodedAhead removes the matching entry and waits for its result. Both go through the
 * single Decoder held by decoder(), whose mutex guards the list of pictures but not the decoding.
 */
#include "simulations/common/decode_ahead.h"

#include "simulations/common/raster.h"

#include "platform/ascii.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace simulations::common {

namespace {

using Decoded = std::optional<QImage>;

class Decoder {
public:
    // A program that ends before it took its pictures waits for the thread.
    ~Decoder() {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start(const ResourceModule& module, std::string_view type, std::span<const int> ids) {
        // A second start waits for the first one's work, as assigning to a std::thread that is
        // still joinable ends the program. Pictures not yet taken stay in the list.
        if (m_thread.joinable())
            m_thread.join();
        std::string lower = platform::toLowerAscii(type);
        std::vector<std::pair<int, std::promise<Decoded>>> work;
        {
            const std::lock_guard guard(m_lock);
            for (int id : ids) {
                std::promise<Decoded> promise;
                // Listed before the thread starts, so Take finds the entry however far the
                // decoding has come.
                m_pictures.push_back({module.root(), lower, id, promise.get_future()});
                work.emplace_back(id, std::move(promise));
            }
        }
        // The thread owns its module, type and promises and touches no member, so it needs no
        // lock.
        m_thread = std::thread([module, type = std::move(lower), work = std::move(work)]() mutable {
            for (auto& [id, promise] : work) {
                Decoded picture;
                if (const std::optional<QByteArray> bytes = module.Find(type, id)) {
                    QImage image = DecodeSurface(*bytes);
                    if (!image.isNull())
                        picture = std::move(image);
                }
                // Set even when nothing was decoded: the empty result ends the wait in Take.
                promise.set_value(std::move(picture));
            }
        });
    }

    Decoded Take(const ResourceModule& module, std::string_view type, int id) {
        std::future<Decoded> decoded;
        {
            const std::lock_guard guard(m_lock);
            const std::string lower = platform::toLowerAscii(type);
            const auto it =
                std::find_if(m_pictures.begin(), m_pictures.end(), [&](const Picture& p) {
                    return p.root == module.root() && p.type == lower && p.id == id;
                });
            if (it == m_pictures.end())
                return std::nullopt;
            // Moved out under the lock but waited for after it, so a slow picture does not hold up
            // other callers.
            decoded = std::move(it->decoded);
            m_pictures.erase(it);
        }
        return decoded.get();
    }

private:
    struct Picture {
        QString root;
        std::string type; // in lower case, as resource type names compare
        int id;
        std::future<Decoded> decoded;
    };

    std::mutex m_lock;
    std::vector<Picture> m_pictures; // not taken yet
    std::thread m_thread;
};

Decoder& decoder() {
    static Decoder d;
    return d;
}

} // namespace

void DecodeAhead(std::string_view type, std::span<const int> ids, const ResourceModule& module) {
    decoder().Start(module, type, ids);
}

std::optional<QImage> TakeDecodedAhead(const ResourceModule& module, std::string_view type,
                                       int id) {
    return decoder().Take(module, type, id);
}

QImage TakeDecodedAheadOr(const ResourceModule& module, std::string_view type, int id,
                          const BmpLayout& layout) {
    std::optional<QImage> ahead = TakeDecodedAhead(module, type, id);
    return ahead ? std::move(*ahead) : DecodeSurface(layout);
}

} // namespace simulations::common
