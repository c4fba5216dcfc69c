// Writes and reads a binder of 100 pages with attached files and sounds and
// prints both times next to the time of copying the same number of bytes
// (a plain file copy in the same run), as ratios.
//
//   bench_binder_io [rounds]

#include "folvane/document/canvas_bitmap_pool.h"
#include "folvane/document/document_messages.h"
#include "folvane/document/page_document.h"
#include "folvane/document/work_folders.h"
#include "folvane/document/xfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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
    auto writer = std::make_unique<CPageDocument>(pool, thumbnails);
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
        if (n > 0 && writer->AppendBlankPage() != XFILE_STATUS_OK) {
            std::fprintf(stderr, "cannot add page %d\n", n);
            return 1;
        }
        writer->page().SetName(u"ページ" + std::u16string(1, u'0' + n % 10));
        writer->page().flashcards.Set(n % 10, u"カード");
    }

    const std::string binder = base + "/bench.qvx";
    const std::string copy = base + "/copy.bin";
    auto reader = std::make_unique<CPageDocument>(pool, thumbnails);
    reader->InitPageStore(readerFolders->workFolder, readerFolders->workRoot);

    double bestSave = 1e9, bestOpen = 1e9, bestCopy = 1e9;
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

        start = Clock::now();
        fs::copy_file(binder, copy, fs::copy_options::overwrite_existing);
        bestCopy = std::min(bestCopy, secondsSince(start));
    }
    const auto bytes = fs::file_size(binder);
    std::printf("binder: %d pages, %llu bytes, best of %d rounds\n", reader->pageCount(),
                static_cast<unsigned long long>(bytes), rounds);
    std::printf("file copy  %8.2f ms\n", bestCopy * 1e3);
    std::printf("save       %8.2f ms  %6.1f x copy\n", bestSave * 1e3, bestSave / bestCopy);
    std::printf("open       %8.2f ms  %6.1f x copy\n", bestOpen * 1e3, bestOpen / bestCopy);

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
