/*
 * Starts the program up and takes it down in a fixed order. InitInstance takes the instance mutex,
 * loads the pictures and stamps, then makes the engine and last the frame, whose Create attaches
 * it to the engine. ExitInstance goes the other way. ExitProgram only queues the frame's end and
 * the end of the event loop, after which main calls ExitInstance.
 */
#include "plandra/app/plandra_app.h"

#include "plandra/app/main_frame.h"
#include "plandra/app/resources.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QCoreApplication>

#include <new>

namespace plandra {

int CreateSingleInstanceMutex(const char* name, platform::NamedMutex& mutex) {
    if (platform::NamedMutex::isHeld(name))
        return 0;
    return mutex.tryAcquire(name) ? 1 : 0;
}

// Defined here because the header only declares CMainFrame, and the unique_ptr needs the whole
// class to delete it.
CPlandraApp::CPlandraApp() = default;

CPlandraApp::~CPlandraApp() {
    frame_.reset();
    ExitInstance();
}

// An index outside 0 to 3 throws std::out_of_range.
const CStampImage& CPlandraApp::Stamp(int index) const {
    return stamps_.at(static_cast<std::size_t>(index));
}

// The order makes the index: pictures 133 to 137 become 0 to 4, the widths, and 138 to 141 become
// 5 to 8, the stamps.
bool CPlandraApp::LoadImageList() {
    images_.clear();
    for (int number = 133; number <= 141; ++number) {
        const QImage picture = LoadBitmapPicture(number, true);
        if (picture.isNull())
            return false;
        images_.push_back(QPixmap::fromImage(picture));
    }
    return true;
}

// Stamps 0 to 3 are resources 142 to 145, with magenta as the transparent colour.
bool CPlandraApp::LoadStamps() {
    for (int i = 0; i < 4; ++i) {
        auto image = std::make_unique<CDibImage>();
        if (!LoadDibResource(142 + i, *image))
            return false;
        stamps_[static_cast<std::size_t>(i)].Attach(std::move(image));
        stamps_[static_cast<std::size_t>(i)].SetTransparent(1, 0xFF00FF);
    }
    return true;
}

bool CPlandraApp::InitInstance() {
    // Another copy runs: end without a word.
    if (!CreateSingleInstanceMutex(kInstanceMutexName, mutex_))
        return false;
    stampIndex = 0;
    if (!LoadImageList() || !LoadStamps())
        return false;
    try {
        // The text tool's host accepts without changing anything.
        engine_ = std::make_unique<CPaintManager>(
            0xFFFF, [](std::string*, ColorRef*, LogFont*) { return true; });
    } catch (const std::bad_alloc&) {
        platform::MessageBoxRequest box;
        box.caption = AppCaption();
        box.text = platform::sjis("描画オブジェクトが作成できません。");
        platform::showMessageBox(box);
        return false;
    }
    engine_->SetHistoryDepth(1);
    frame_ = std::make_unique<CMainFrame>(*this);
    // The engine and the mutex stay until the destructor, as main doesn't call ExitInstance after
    // a failed start.
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    return true;
}

void CPlandraApp::ExitInstance() {
    // The frame goes first: its destructor detaches it through Engine(), which dereferences
    // engine_.
    frame_.reset();
    engine_.reset();
    mutex_.release();
}

void CPlandraApp::ExitProgram() {
    // The command comes from a menu or a button of the frame's windows:
    // they go once it has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            frame_.reset();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

} // namespace plandra
