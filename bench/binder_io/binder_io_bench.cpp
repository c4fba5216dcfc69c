// Writes and reads a binder of 100 pages with attached files and sounds and
// prints both times as ratios of their floors, measured in the same run on
// the same bytes: a save against a copy of the file followed by fsync (the
// durable save's own floor); an open against reading the file and writing
// the bytes an open must leave in the work folder (its page files and the
// attached files and sounds, each replacing the previous document's), with
// the plain read of the file beside. Goals: save and open each at most 1.5
// x its floor.
//
//   bench_binder_io [rounds]

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace folvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void writeFile(const std::string& path, std::size_t size, unsigned seed) {
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(size));
}

// The whole file in memory, read in one call.
std::vector<char> readWhole(const std::string& path) {
    std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(path)));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::perror("read");
    }
    if (file) {
        std::fclose(file);
    }
    return bytes;
}

// The bytes of from written to a new file to, forced to the disk with its
// folder.
void copyAndSync(const std::string& from, const std::string& to) {
    const std::vector<char> bytes = readWhole(from);
    ::unlink(to.c_str());
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
        std::perror("copy");
    }
    ::close(fd);
    const int dir = ::open(fs::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
}

// A file the open leaves in the work folder: its name and size.
struct WrittenFile {
    std::string name;
    std::size_t size = 0;
};

std::vector<WrittenFile> filesIn(const std::string& folder) {
    std::vector<WrittenFile> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(
                {entry.path().filename().string(), static_cast<std::size_t>(entry.file_size())});
        }
    }
    return files;
}

// The floor of an open: the file read in one call, then the bytes of each
// file the open writes put into the folder as new files in place of the
// last round's.
std::size_t readAndWrite(const std::string& binder, const std::string& folder,
                         const std::vector<WrittenFile>& files) {
    const std::vector<char> bytes = readWhole(binder);
    std::size_t at = 0;
    for (const WrittenFile& file : files) {
        const std::string path = folder + "/" + file.name;
        ::unlink(path.c_str());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (at + file.size > bytes.size()) {
            at = 0;
        }
        if (fd < 0 ||
            ::write(fd, bytes.data() + at, file.size) != static_cast<ssize_t>(file.size)) {
            std::perror("floor write");
        }
        ::close(fd);
        at += file.size;
    }
    return bytes.size();
}

int run(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char pattern[] = "/tmp/bench-binder-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string base = pattern;
    SetDocumentMessageSink([](const std::string&, DocumentMessageIcon) {});

    const auto writerFolders = CreateWorkFolders(base + "/writer", 1700000000);
    const auto readerFolders = CreateWorkFolders(base + "/reader", 1700000000);
    if (!writerFolders || !readerFolders) {
        std::fprintf(stderr, "cannot create work folders under %s\n", base.c_str());
        return 1;
    }
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext writerContext;
    auto writer = std::make_unique<CPageDocument>(pool, thumbnails, writerContext);
    writer->InitPageStore(writerFolders->workFolder, writerFolders->workRoot);

    // 20 attached files of 256 KiB and 10 sounds of 128 KiB.
    for (int n = 0; n < 20; ++n) {
        const std::string source = base + "/file" + std::to_string(n) + ".pdf";
        writeFile(source, 256 * 1024, static_cast<unsigned>(n));
        writer->files().ImportFile(n, writer->workFolder(), source);
    }
    for (int n = 0; n < 10; ++n) {
        const std::string source = base + "/sound" + std::to_string(n) + ".wav";
        writeFile(source, 128 * 1024, static_cast<unsigned>(100 + n));
        writer->sounds().ImportFile(n, writer->workFolder(), source);
    }
    for (int n = 0; n < CPageDocument::kMaxPages; ++n) {
        if (n > 0 && writer->store().AppendBlankPage() != XFILE_STATUS_OK) {
            std::fprintf(stderr, "cannot add page %d\n", n);
            return 1;
        }
        writer->page().SetName(u"ページ" + std::u16string(1, u'0' + n % 10));
        writer->page().flashcards.Set(n % 10, u"カード");
    }

    const std::string binder = base + "/bench.qvx";
    const std::string copy = base + "/copy.bin";
    DocumentContext readerContext;
    auto reader = std::make_unique<CPageDocument>(pool, thumbnails, readerContext);
    reader->InitPageStore(readerFolders->workFolder, readerFolders->workRoot);

    double bestSave = 1e9, bestOpen = 1e9, bestCopy = 1e9, bestRead = 1e9, bestFloor = 1e9;
    std::size_t read = 0;
    const std::string floorFolder = base + "/floor";
    fs::create_directories(floorFolder);
    std::vector<WrittenFile> written;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        if (writer->Save(binder) != XFILE_STATUS_OK) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        bestSave = std::min(bestSave, secondsSince(start));

        start = Clock::now();
        if (reader->Open(binder, 200) != XFILE_STATUS_OK) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        bestOpen = std::min(bestOpen, secondsSince(start));
        if (written.empty()) {
            written = filesIn(readerFolders->workFolder);
        }

        start = Clock::now();
        copyAndSync(binder, copy);
        bestCopy = std::min(bestCopy, secondsSince(start));

        start = Clock::now();
        read += readWhole(binder).size();
        bestRead = std::min(bestRead, secondsSince(start));

        start = Clock::now();
        read += readAndWrite(binder, floorFolder, written);
        bestFloor = std::min(bestFloor, secondsSince(start));
    }
    std::size_t writtenBytes = 0;
    for (const WrittenFile& file : written) {
        writtenBytes += file.size;
    }
    const auto bytes = fs::file_size(binder);
    std::printf("binder: %d pages, %llu bytes, best of %d rounds\n", reader->pageCount(),
                static_cast<unsigned long long>(bytes), rounds);
    std::printf("copy + fsync %8.2f ms\n", bestCopy * 1e3);
    std::printf("plain read   %8.2f ms\n", bestRead * 1e3);
    std::printf("read + write %8.2f ms  (%zu files, %zu bytes into the work folder)\n",
                bestFloor * 1e3, written.size(), writtenBytes);
    std::printf("save         %8.2f ms  %6.2f x copy + fsync (goal 1.50)\n", bestSave * 1e3,
                bestSave / bestCopy);
    std::printf("open         %8.2f ms  %6.2f x read + write (goal 1.50), %.2f x plain read\n",
                bestOpen * 1e3, bestOpen / bestFloor, bestOpen / bestRead);
    if (read == 0) {
        return 1;
    }

    writer.reset();
    reader.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
    return 0;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    return folvane::run(argc, argv);
}
