// Feeds each input to the conversion of an old binder's page, as the page
// file of a binder folder that holds a picture, a sound and a data file, into
// a page object; a converted page is then written as a page record and read
// back.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/import/old_binder_import.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// One page object with its attachment tables over a scratch folder that
// holds the old binder (a picture, a sound, a data file) and the work folder
// the attachments are copied into.
struct Scratch {
    std::string root;
    std::string binder;
    std::string work;
    CanvasBitmapPool pool;
    CPageData page{&pool};
    AttachedSoundTable sounds;
    AttachedFileTable files;
    unsigned runs = 0;

    Scratch() {
        char pattern[] = "/tmp/fuzz-oldpage-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::abort();
        }
        root = pattern;
        binder = root + "/old/";
        work = root + "/work/";
        fs::create_directories(binder);
        fs::create_directories(work);
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(0xFF336699);
        picture.save(QString::fromStdString(binder + "pic.png"), "PNG");
        std::ofstream(binder + "voice.wav", std::ios::binary) << "RIFF";
        std::ofstream(binder + "notes.txt") << "notes";
        SetDocumentMessageSink([](const std::string&, DocumentMessageIcon) {});
    }

    // Attached copies pile up in the work folder; start afresh now and then.
    void emptyWorkFolder() {
        if (++runs % 500 != 0) {
            return;
        }
        std::error_code ec;
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        sounds.Clear();
        files.Clear();
    }
};

void runOne(const uint8_t* data, size_t size) {
    static Scratch scratch;
    const std::string pagePath = scratch.binder + "page0001.html";
    std::ofstream(pagePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    OldPageAttachments attachments{scratch.work, scratch.root, scratch.sounds, scratch.files};
    OldPageSize pageSize;
    CPageData& page = scratch.page;
    const int status = ConvertOldPage(attachments, pageSize, page, pagePath, scratch.binder);
    // Every failure says why.
    if ((status != XFILE_STATUS_OK && status != XFILE_STATUS_IMPORT_NG &&
         status != XFILE_STATUS_MEMORY_NG) ||
        (status == XFILE_STATUS_IMPORT_NG && page.importMessage[0] == 0)) {
        std::abort();
    }
    if (status == XFILE_STATUS_OK) {
        // What was converted can be stored and read again.
        const std::string record = scratch.root + "/page.dat";
        {
            XFILE out;
            if (out.OpenWrite(record) || page.Write(out, WRITE_ALL) || out.Close()) {
                std::abort();
            }
        }
        XFILE in;
        if (in.OpenRead(record) || page.Read(in)) {
            std::abort();
        }
    }
    scratch.emptyWorkFolder();
}

} // namespace
} // namespace folvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folvane::runOne(data, size);
    return 0;
}
