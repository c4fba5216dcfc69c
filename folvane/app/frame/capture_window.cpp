/*
 * Lets the user drag a band over a photo of the screen and puts the pixels under it on the current
 * page as a picture. Start asks for the photo, ShowOver receives it later and shows the window,
 * and the mouse handlers feed the tracker from which paintEvent and the release read the band.
 * Every way out goes through End, which brings the owner back, runs done_ and schedules the
 * deletion. Because that deletion is deferred, ended_ keeps late events from acting again.
 */
#include "folvane/app/frame/capture_window.h"

#include "folvane/document/history/document_history.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/screen_picture.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "platform/whole_screen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <cstring>
#include <new>

namespace folvane {

// QImage pads each row to a multiple of four bytes, so rows are copied one by one: a part 3 pixels
// wide has 9 bytes of colour in a 12 byte scan line, and only the 9 go into the result.
std::vector<uint8_t> BgrPixels(const QImage& image, const QRect& rect) {
    const QImage part = image.copy(rect).convertToFormat(QImage::Format_BGR888);
    const auto row = static_cast<std::size_t>(rect.width()) * 3;
    std::vector<uint8_t> pixels(row * static_cast<std::size_t>(rect.height()));
    for (int y = 0; y < part.height(); ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y), part.constScanLine(y),
                    std::min(row, static_cast<std::size_t>(part.bytesPerLine())));
    }
    return pixels;
}

// The window has no parent, so hiding the owner does not hide it, and no parent deletes it: End
// does.
CCaptureWindow::CCaptureWindow(QWidget* owner, CPageDocument& document, std::function<void()> done)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner), document_(document), done_(std::move(done)) {
    setObjectName("capture");
    setWindowTitle("capture");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(false);
}

CCaptureWindow::~CCaptureWindow() = default;

void CCaptureWindow::Start() {
    // The answer may come later, and the screen may be gone by then; QPointer turns null in that
    // case and ShowOver takes its failure path.
    QPointer<QScreen> screen = owner_ != nullptr && owner_->screen() != nullptr
                                   ? owner_->screen()
                                   : QGuiApplication::primaryScreen();
    // The photo is of the screen once the compositor has taken the hidden
    // editor off it; on Wayland the desktop's portal takes it, and may ask
    // the user first. The window shows once it has the answer.
    platform::takeScreenPicture(screen, this,
                                [this, screen](const QImage& photo) { ShowOver(photo, screen); });
}

void CCaptureWindow::ShowOver(const QImage& photo, QScreen* screen) {
    screen_ = photo;
    if (screen == nullptr || screen_.isNull() || screen_.width() < 1) {
        // No pixels from this platform: never a black picture.
        ShowMessageByKind(owner_, MessageKind::Exclamation,
                          platform::sjis("このがめんは、とりこめません。\n"
                                         "（がめんの絵を読みとれませんでした）"));
        End();
        return;
    }
    // With a ratio of 1 the photo is drawn one pixel per unit, which lets paintEvent and Capture
    // use the band's coordinates as positions in the photo.
    screen_.setDevicePixelRatio(1);
    platform::showOverWholeScreen(*this, screen);
    raise();
    activateWindow();
}

void CCaptureWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), screen_, event->rect());
    if (tracking_) {
        const FrameRect band = Band();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(band.left, band.top, band.Width(), band.Height()));
    }
}

void CCaptureWindow::mousePressEvent(QMouseEvent* event) {
    if (ended_) {
        return;
    }
    // Ends without a question, also in the middle of a drag; the release that follows is then
    // stopped by ended_.
    if (event->button() == Qt::RightButton) {
        End();
        return;
    }
    if (event->button() == Qt::LeftButton && !tracking_) {
        const QPoint at = event->position().toPoint();
        tracker_.Begin(at.x(), at.y());
        tracking_ = true;
        update();
    }
}

void CCaptureWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        return;
    }
    const QPoint at = event->position().toPoint();
    tracker_.Track(at.x(), at.y());
    update();
}

void CCaptureWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !tracking_ || ended_) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // The release point counts as the last corner, so it is tracked before the band is read.
    tracker_.Track(at.x(), at.y());
    // Cleared before the repaint so that the dotted band is gone while the question is up; repaint
    // draws at once, where update would wait for the event loop.
    tracking_ = false;
    repaint();
    const FrameRect band = Band();
    // A click without a drag leaves a band of no width or height: no question is asked and the
    // capture just ends.
    if (band.Width() > 0 && band.Height() > 0 &&
        ShowMessageByKind(this, MessageKind::YesNo, platform::sjis("とりこみますか？")) ==
            platform::BoxYes) {
        // The step lives to the end of this block, so it spans Capture and is closed before End
        // runs done_.
        const ChangeStep step(document_.context(), ChangeReach::Page);
        Capture(band);
    }
    End();
}

void CCaptureWindow::keyPressEvent(QKeyEvent* event) {
    // Escape gives up the band as a right click does.
    if (event->key() == Qt::Key_Escape) {
        End();
    }
}

void CCaptureWindow::Capture(const FrameRect& band) {
    // A drag can leave the photo, so the band is cut to it: on a photo 1920 wide, a band from 1900
    // with width 50 keeps 20 columns. This also keeps rect inside the image, as BgrPixels
    // requires.
    const QRect rect = QRect(band.left, band.top, band.Width(), band.Height()) & screen_.rect();
    if (rect.isEmpty()) {
        return;
    }
    const int32_t pageWidth = document_.GetPageWidth();
    const int32_t pageHeight = document_.GetPageHeight();
    // The position is half the page size and the extent is the cut band: a page of 800 by 600 and
    // a band of 200 by 100 give 400, 300, 200, 100.
    const IntRect place{pageWidth / 2, pageHeight / 2, rect.width(), rect.height()};
    CPageData& page = document_.page();
    page.selection().DeselectAll();
    std::vector<uint8_t> pixels;
    // A large band needs a large buffer; running out of memory ends in a message with no picture
    // added.
    try {
        pixels = BgrPixels(screen_, rect);
    } catch (const std::bad_alloc&) {
        ShowMessageByKind(this, MessageKind::Stop, platform::sjis("取り込み時のメモリエラー"));
        return;
    }
    const platform::ScopedWaitCursor wait;
    if (!page.AddPictureFromPixels(pixels.data(), pageWidth, pageHeight, place)) {
        ShowMessageByKind(this, MessageKind::Exclamation,
                          platform::sjis("これいじょう、「え」のわくを作れません"));
    }
}

// Runs its body once, whichever handler comes first. The owner is shown before done_ is called,
// and deleteLater comes last because the caller is usually an event handler of this same window,
// which must still return into a live object.
void CCaptureWindow::End() {
    if (ended_) {
        return;
    }
    ended_ = true;
    hide();
    if (owner_ != nullptr) {
        // Set only around show(), so that later showings of the owner activate it as usual.
        owner_->setAttribute(Qt::WA_ShowWithoutActivating, true);
        owner_->show();
        owner_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (done_) {
        done_();
    }
    deleteLater();
}

} // namespace folvane
