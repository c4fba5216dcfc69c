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

#include <QDesktopServices>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <ctime>
#include <memory>

namespace folvane {

namespace {

// The viewer-drawing flag set for one drawing and put back after.
class OutputDrawing {
public:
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
    QImage picture(std::max(1, document_.GetPageWidth()), std::max(1, document_.GetPageHeight()),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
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
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(count, printer.toPage());
    }
    PrintPages(printer, first, last);
}

void PageOutput::PrintPages(QPrinter& printer, int first, int last) {
    // The page shown is shown again after; counting leaves the last current.
    const int remembered = document_.currentPage();
    document_.CountQuestions();
    printer.setDocName(QStringLiteral("folvane"));
    {
        const platform::ScopedWaitCursor wait;
        QPainter painter;
        if (painter.begin(&printer)) {
            const int h = printer.width();
            const int v = printer.height();
            for (int number = first; number <= last; ++number) {
                document_.GoToPage(number - 1);
                if (number > first) {
                    printer.newPage();
                }
                const QImage page = RenderCurrentPage();
                painter.fillRect(0, 0, h, v, Qt::white);
                const PrintRect place = PrintPlacement(h, v, page.width(), page.height());
                painter.drawImage(QRect(place.x, place.y, place.width, place.height), page);
            }
            painter.end();
        }
    }
    ShowPageAgain(remembered);
}

int PageOutput::WritePictures(const std::string& folder, int format) {
    const int remembered = document_.currentPage();
    document_.CountQuestions();
    int written = 0;
    {
        const platform::ScopedWaitCursor wait;
        for (int n = 1; n <= document_.pageCount(); ++n) {
            document_.GoToPage(n - 1);
            const std::string path = PictureFileName(folder, n, format);
            if (path.empty()) {
                ShowMessageByKind(&frame_, MessageKind::Exclamation,
                                  platform::sjis("保存オプションが不正です。"));
                continue;
            }
            if (WritePicture(RenderCurrentPage(), path, format)) {
                ++written;
            }
        }
    }
    ShowPageAgain(remembered);
    return written;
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
    if (written < document_.pageCount()) {
        // A page that could not be written is no picture saved.
        ShowMessageByKind(&frame_, MessageKind::Exclamation, platform::sjis("保存に失敗しました"));
        return;
    }
    if (ShowMessageByKind(&frame_, MessageKind::YesNo,
                          platform::sjis("絵としてほぞんしました。ほぞんフォルダを開きますか？")) ==
        platform::BoxYes) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    }
}

} // namespace folvane
