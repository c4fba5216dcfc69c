/*
 * Puts the pages of the open document on paper or into picture files. Both jobs follow one
 * pattern: remember the current page, count the questions, then step through the pages, asking the
 * progress dialog before each whether to go on, making the page current, drawing it into an image
 * and handing that image to the printer or a file. The loops move the document's own current page,
 * so both end by showing the remembered one again. A stop takes effect between pages, and files
 * made so far are then removed. The print and picture commands wrap these loops in their dialogs.
 */
#include "folvane/app/files/page_output.h"

#include "folvane/app/dialogs/picture_export_dialog.h"
#include "folvane/app/files/rules/file_rules.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/gif_writer.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace folvane {

namespace {

// The viewer-drawing flag set for one drawing and put back after.
class OutputDrawing {
public:
    // The old value is kept rather than assumed to be 0, so a drawing begun while the flag is
    // already set leaves it set.
    explicit OutputDrawing(DocumentContext& context)
        : context_(context), saved_(context.outputFlag) {
        context_.outputFlag = 1;
    }
    ~OutputDrawing() { context_.outputFlag = saved_; }
    OutputDrawing(const OutputDrawing&) = delete;
    OutputDrawing& operator=(const OutputDrawing&) = delete;

private:
    DocumentContext& context_;
    int32_t saved_;
};

// The progress of an output over its pages, in a dialog over the frame
// with キャンセル (Escape and the close box too).
class OutputProgress {
public:
    OutputProgress(QWidget* owner, const char* title, const char* doing, int pages)
        : dialog_(owner), doing_(QString::fromUtf8(doing)), pages_(pages) {
        dialog_.setObjectName("outputProgress");
        dialog_.setWindowTitle(QString::fromUtf8(title));
        // Blocks input to the frame while Show() serves events, so the user cannot start another
        // command there while the loop is moving the current page.
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setCancelButtonText(QString::fromUtf8("キャンセル"));
        // With auto close and auto reset on, Qt would hide and reset the dialog by itself at the
        // maximum; here it lasts as long as this object.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setRange(0, pages);
        Show(0);
    }
    // After `done` pages: shows it and serves the events in hand (a click on
    // キャンセル); false once stopped.
    bool Continue(int done) {
        // Qt hides a cancelled dialog and Show() would bring it up again, so a stopped one is left
        // alone.
        if (!dialog_.wasCanceled()) {
            Show(done);
        }
        // Asked a second time because the click may have come with the events Show() has just
        // served.
        return !dialog_.wasCanceled();
    }

private:
    void Show(int done) {
        // The label names the page in work, the bar counts the finished ones: with 2 of 5 done it
        // reads 3 / 5 while the bar stands at 2.
        dialog_.setLabelText(
            doing_ +
            QString::fromUtf8("（%1 / %2 ページ）").arg(std::min(done + 1, pages_)).arg(pages_));
        dialog_.setValue(done);
        // Up at once: the pages take seconds.
        if (!dialog_.isVisible()) {
            dialog_.show();
        }
        QCoreApplication::processEvents();
    }

    QProgressDialog dialog_;
    QString doing_;
    int pages_;
};

// The Qt table has no entry for GIF, which therefore returns before the table is indexed. The
// caller must rule out formats outside 0 to 3; WritePictures does so through the empty name it
// gets for them.
bool WritePicture(const QImage& picture, const std::string& path, int format) {
    static constexpr const char* kQtFormats[] = {"JPG", "BMP", "PNG"};
    if (format == static_cast<int>(PictureFormat::Gif)) {
        return platform::writeGif(picture, path);
    }
    return picture.save(QString::fromStdString(path), kQtFormats[format]);
}

} // namespace

PageOutput::PageOutput(CMainFrame& frame, CPageDocument& document, ApplicationState& app)
    : frame_(frame), document_(document), app_(app) {}

QImage PageOutput::RenderCurrentPage() const {
    DocumentContext& context = document_.context();
    // At least 1 x 1, since a QImage without extent is null and cannot be painted on.
    QImage picture(std::max(1, document_.GetPageWidth()), std::max(1, document_.GetPageHeight()),
                   QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so what the page leaves undrawn would otherwise be
    // random.
    picture.fill(Qt::white);
    // Declared before the painter, so the flag is put back after the painter is gone; Render is
    // passed the flag as 1.
    const OutputDrawing output(context);
    QPainter painter(&picture);
    RenderTarget target{&painter, 0};
    document_.page().Render(target, 1.0f, context.freeRotation != 0, context.outputFlag,
                            ObjectRef{});
    return picture;
}

void PageOutput::ShowPageAgain(int page) {
    frame_.View().ShowPage(page);
    if (CPagePadWindow* pad = frame_.View().PagePad()) {
        pad->ResetScroll();
    }
}

void PageOutput::Print() {
    const int count = document_.pageCount();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &frame_);
    dialog.setObjectName("printDialog");
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // All pages unless a range was chosen, whose end is cut to the page count: with 12 pages, 3 to
    // 20 would become 3 to 12.
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(count, printer.toPage());
    }
    PrintPages(printer, first, last);
}

bool PageOutput::PrintPages(QPrinter& printer, int first, int last) {
    // The page shown is shown again after; counting leaves the last current.
    const int remembered = document_.currentPage();
    document_.judging().CountQuestions();
    printer.setDocName(QStringLiteral("folvane"));
    bool stopped = false;
    {
        // The inner block takes down the wait cursor and the progress dialog before the remembered
        // page is shown again.
        const platform::ScopedWaitCursor wait;
        OutputProgress progress(&frame_, "いんさつ", "ページをいんさつしています",
                                last - first + 1);
        QPainter painter;
        if (painter.begin(&printer)) {
            const int h = printer.width();
            const int v = printer.height();
            for (int number = first; number <= last; ++number) {
                // Asked before newPage(), so a stop leaves no empty sheet after the last page
                // drawn.
                if (!progress.Continue(number - first)) {
                    stopped = true;
                    break;
                }
                // Numbers start at 1 here and at 0 in the document. RenderCurrentPage draws
                // whichever page is current, so this has to come first.
                document_.GoToPage(number - 1);
                // begin() has already opened the first sheet.
                if (number > first) {
                    printer.newPage();
                }
                const QImage page = RenderCurrentPage();
                painter.fillRect(0, 0, h, v, Qt::white);
                const PrintRect place = PrintPlacement(h, v, page.width(), page.height());
                painter.drawImage(QRect(place.x, place.y, place.width, place.height), page);
                if (pageDone_) {
                    pageDone_(number);
                }
            }
            // A printer that can drops the job; Qt's own cannot, and send
            // what was drawn.
            if (stopped) {
                printer.abort();
            }
            painter.end();
        }
    }
    // Comes after painter.end(), which completes the PDF and lets go of its file.
    if (stopped && printer.outputFormat() == QPrinter::PdfFormat &&
        !printer.outputFileName().isEmpty()) {
        QFile::remove(printer.outputFileName());
    }
    ShowPageAgain(remembered);
    return !stopped;
}

int PageOutput::WritePictures(const std::string& folder, int format) {
    // Read before CountQuestions(), which moves the current page.
    const int remembered = document_.currentPage();
    document_.judging().CountQuestions();
    const int pages = document_.pageCount();
    std::vector<std::string> written;
    bool stopped = false;
    {
        const platform::ScopedWaitCursor wait;
        OutputProgress progress(&frame_, "パソコンに絵としてほぞん", "ページを絵にしています",
                                pages);
        for (int n = 1; n <= pages; ++n) {
            if (!progress.Continue(n - 1)) {
                stopped = true;
                break;
            }
            document_.GoToPage(n - 1);
            const std::string path = PictureFileName(folder, n, format);
            if (path.empty()) {
                ShowMessageByKind(&frame_, MessageKind::Exclamation,
                                  platform::sjis("保存オプションが不正です。"));
                continue;
            }
            // The list serves twice: a stop deletes exactly these files, and its size is the
            // result, so a page that failed shows as a count below the page count.
            if (WritePicture(RenderCurrentPage(), path, format)) {
                written.push_back(path);
            }
            if (pageDone_) {
                pageDone_(n);
            }
        }
    }
    if (stopped) {
        // None of this export's pictures stays, nor the folder it leaves
        // empty.
        for (const std::string& path : written) {
            std::remove(path.c_str());
        }
        std::error_code ignored;
        // On an error is_empty gives false and the folder stays, as it does when it holds other
        // files. The error_code forms do not throw.
        if (std::filesystem::is_empty(folder, ignored)) {
            std::filesystem::remove(folder, ignored);
        }
    }
    ShowPageAgain(remembered);
    return stopped ? -1 : static_cast<int>(written.size());
}

void PageOutput::SavePictures() {
    const SaveLocation& location = app_.saveLocation;
    const std::string documentPath = location.documentPath.Utf8();
    CImageSave dialog(&frame_, ProposedPictureFolderName(documentPath, location.hasSaveLocation,
                                                         std::time(nullptr)));
    if (dialog.DoModal() != 1) {
        return;
    }
    const std::string folder = dialog.Folder();
    const int written = WritePictures(folder, dialog.Format());
    if (written < 0) {
        // Stopped by the user, who knows.
        return;
    }
    if (written < document_.pageCount()) {
        // A page that could not be written is no picture saved.
        ShowMessageByKind(&frame_, MessageKind::Exclamation, platform::sjis("保存に失敗しました"));
        return;
    }
    if (ShowMessageByKind(&frame_, MessageKind::YesNo,
                          platform::sjis("絵としてほぞんしました。ほぞんフォルダを開きますか？")) ==
        platform::BoxYes) {
        // fromLocalFile escapes characters such as "#", which would otherwise be read as URL
        // syntax.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    }
}

} // namespace folvane
