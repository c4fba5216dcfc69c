#pragma once
// A request body read from a file as the request goes out: `length` bytes of
// the descriptor from its start, read a megabyte at a time and handed to the
// library in the blocks it asks for, so that an upload of any size needs no
// buffer of its size and makes a read per megabyte, not per block sent. The
// body can be sent again (after a challenge); a file shorter than the length
// fails the request.

#include <ne_request.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace service {

class FileRequestBody {
public:
    static constexpr std::size_t kReadBytes = 1024 * 1024;

    FileRequestBody(int fd, std::int64_t length) : fd(fd), length(length) {}
    FileRequestBody(const FileRequestBody&) = delete;
    FileRequestBody& operator=(const FileRequestBody&) = delete;

    // Sets the body of the request; the object must outlive its dispatch.
    void Attach(ne_request* request);

private:
    static ssize_t Provide(void* userdata, char* block, std::size_t size);
    ssize_t Next(char* block, std::size_t size);

    const int fd;
    const std::int64_t length;
    ne_session* session = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t held = 0;    // bytes in the buffer
    std::size_t taken = 0;   // of those, handed out
    std::int64_t offset = 0; // of the file, read into the buffer so far
};

} // namespace service
