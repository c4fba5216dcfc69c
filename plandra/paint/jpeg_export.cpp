#include "plandra/paint/jpeg_export.h"

#include "plandra/paint/dib_image.h"
#include "platform/file_replace.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

// The library's headers need FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace plandra {
namespace {

constexpr std::size_t kOutputBufferSize = 4096;
constexpr long kMaxJpegDimension = 65500;

// The library's error manager; its exit routine comes back to Compress.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The library's destination manager, writing to a file descriptor.
struct Destination {
    jpeg_destination_mgr pub;
    int fd;
    JOCTET* buffer;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// The library's own texts never reach the user.
void OutputMessage(j_common_ptr) {}

bool WriteAll(int fd, const JOCTET* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Destination* DestinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<Destination*>(cinfo->dest);
}

void InitDestination(j_compress_ptr cinfo) {
    Destination* dest = DestinationOf(cinfo);
    dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kOutputBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    Destination* dest = DestinationOf(cinfo);
    if (!WriteAll(dest->fd, dest->buffer, kOutputBufferSize))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    Destination* dest = DestinationOf(cinfo);
    const std::size_t filled = kOutputBufferSize - dest->pub.free_in_buffer;
    if (filled > 0 && !WriteAll(dest->fd, dest->buffer, filled))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct Job {
    int fd;
    const CDibImage* image;
    std::size_t rowBytes;
    int quality;
};

// Everything between the creation and the destruction of the compress
// object. Kept out of Compress, whose frame the error exit jumps back to,
// so that no variable of that frame changes after its setjmp.
[[gnu::noinline]] void WriteImage(jpeg_compress_struct& cinfo, Destination& destination,
                                  const Job& job) {
    const BitmapInfoHeader& header = *job.image->header;
    const bool bottomUp = header.biHeight > 0;
    const auto height = static_cast<JDIMENSION>(bottomUp ? header.biHeight : -header.biHeight);
    destination.pub.init_destination = InitDestination;
    destination.pub.empty_output_buffer = EmptyOutputBuffer;
    destination.pub.term_destination = TermDestination;
    destination.fd = job.fd;
    destination.buffer = nullptr;
    cinfo.dest = &destination.pub;

    cinfo.image_width = static_cast<JDIMENSION>(header.biWidth);
    cinfo.image_height = height;
    cinfo.input_components = 3;
    // The DIB's pixels are blue, green, red: the library reads them so.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The picture's top line is the DIB's last row.
    while (cinfo.next_scanline < cinfo.image_height) {
        const JDIMENSION line = cinfo.next_scanline;
        const std::size_t row = bottomUp ? height - 1 - line : line;
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(job.image->bits.data() + row * job.rowBytes)};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
}

// Compresses the rows into the job's file. Holds nothing that needs a
// destructor, as the error exit jumps back here over the library's frames.
bool Compress(const Job& job) {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    Destination destination;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.output_message = OutputMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    WriteImage(cinfo, destination, job);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

int SaveDibAsJpeg(const std::string& path, const CDibImage* image, int quality) {
    if (image == nullptr || !image->header || image->header->biBitCount != 24)
        return 0;
    const BitmapInfoHeader& header = *image->header;
    const long height = header.biHeight < 0 ? -static_cast<long>(header.biHeight) : header.biHeight;
    const std::size_t rowBytes = header.RowBytes();
    if (header.biWidth <= 0 || header.biWidth > kMaxJpegDimension || height == 0 ||
        height > kMaxJpegDimension ||
        static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height) >
            image->bits.size())
        return 0;
    if (quality <= 0 || quality > 100)
        quality = 100;
    platform::FileReplacement file(path);
    if (file.error() || !Compress(Job{file.fd(), image, rowBytes, quality}))
        return 0;
    return file.commit() ? 0 : 1;
}

} // namespace plandra
