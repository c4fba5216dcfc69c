#pragma once
// The desk tool's application object: the single-instance lock, the small
// pictures and stamps, the one paint engine and the presentation frame.

#include "plandra/paint/dib_image.h"
#include "plandra/paint/paint_manager.h"
#include "platform/named_mutex.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <vector>

namespace plandra {

class CMainFrame;

inline constexpr const char* kInstanceMutexName = "Valto Plandra";

// 1 when this process now owns the named mutex, 0 when another process
// holds it or it cannot be made.
int CreateSingleInstanceMutex(const char* name, platform::NamedMutex& mutex);

class CPlandraApp {
public:
    CPlandraApp();
    ~CPlandraApp();
    CPlandraApp(const CPlandraApp&) = delete;
    CPlandraApp& operator=(const CPlandraApp&) = delete;

    // Start-up: false when the program is to end (another copy runs, a
    // resource is missing, the engine or the frame cannot be made).
    bool InitInstance();
    // Deletes the engine and releases the mutex.
    void ExitInstance();
    // The exit command: the frame goes (the tray icon with it), then the
    // event loop ends; both once the event loop has come back.
    void ExitProgram();

    CPaintManager* Engine() const { return engine_.get(); }
    CMainFrame* Frame() const { return frame_.get(); }
    // The image list: the width pictures 0 to 4, the stamp pictures 5 to 8.
    const std::vector<QPixmap>& Images() const { return images_; }
    const CStampImage& Stamp(int index) const;

    // The stamp last chosen, 0 to 3.
    int stampIndex = 0;
    // What the command bar's style list shows: 0 widths, 1 stamps, 2 nothing.
    int styleListMode = 0;

private:
    bool LoadImageList();
    bool LoadStamps();

    std::unique_ptr<CPaintManager> engine_;
    platform::NamedMutex mutex_;
    std::vector<QPixmap> images_;
    std::array<CStampImage, 4> stamps_;
    std::unique_ptr<CMainFrame> frame_;
};

} // namespace plandra
