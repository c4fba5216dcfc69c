/*
 * Streams an open file into a neon request. Attach registers Provide as the body callback, and
 * neon's calls reach Next through it until Next returns 0 or fails. Next refills its one buffer
 * only when all of it has been handed out.
 */
#include "service/dav/file_body.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace service {

void FileRequestBody::Attach(ne_request* request) {
    session = ne_get_session(request);
    ne_set_request_body_provider(request, static_cast<ne_off_t>(length), &Provide, this);
}

ssize_t FileRequestBody::Provide(void* userdata, char* block, std::size_t size) {
    return static_cast<FileRequestBody*>(userdata)->Next(block, size);
}

ssize_t FileRequestBody::Next(char* block, std::size_t size) {
    if (size == 0) { // the body starts (again)
        held = taken = 0;
        offset = 0;
        return 0;
    }
    if (taken == held) {
        if (offset >= length) {
            return 0;
        }
        if (!buffer) {
            buffer = std::make_unique_for_overwrite<char[]>(kReadBytes);
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(length - offset, kReadBytes));
        ssize_t got = 0;
        do {
            // pread leaves the descriptor's own position alone, so setting offset to 0 is all a
            // resend needs.
            got = ::pread(fd, buffer.get(), want, offset);
        } while (got < 0 && errno == EINTR);
        // End of file is an error too, because the request was given length as its body size.
        if (got <= 0) {
            ne_set_error(session, "%s",
                         got < 0 ? std::strerror(errno) : "the file ended before its length");
            return -1;
        }
        held = static_cast<std::size_t>(got);
        taken = 0;
        offset += got;
    }
    const std::size_t n = std::min(size, held - taken);
    std::memcpy(block, buffer.get() + taken, n);
    taken += n;
    return static_cast<ssize_t>(n);
}

} // namespace service
