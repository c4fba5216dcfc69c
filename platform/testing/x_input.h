#pragma once
// Real input sent through the XTEST extension to an X server (the virtual
// one of xvfb_server.h), as a user's hand and keyboard give it, and what the
// tests need to aim it at the windows of other processes: the windows the
// server shows, their places on the screen and pictures of the screen.
// Library platform_testing_xinput. The X headers stay in the .cpp: their
// macros clash with Qt's names.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::test_support {

class XInput {
public:
    // The server of `display` (":1"), or of DISPLAY when it is empty.
    explicit XInput(const std::string& display = {});
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // False when the server cannot be reached or has no XTEST.
    bool ok() const;

    // After each event the calling program's own events are served for this
    // long (QTest::qWait), so that a window of this process sees what was
    // sent; 0 only sends. 30 ms unless set.
    void setSettle(int milliseconds) { settleMs_ = milliseconds; }

    void moveTo(const QPoint& global);
    void press(int button = 1);
    void release(int button = 1);
    void click(const QPoint& global, int button = 1);
    // Two clicks well inside a double click's interval (the X server's own
    // times count, not when the receiver reads them).
    void doubleClick(const QPoint& global);
    // A press at the first point, moves through the others in steps of
    // about 10 pixels, a release at the last.
    void drag(const QPoint& from, const QPoint& to, int button = 1);
    // A key by its keysym (<X11/keysym.h>: XK_Return, XK_Shift_L).
    void key(unsigned long keysym, bool down);
    void keyClick(unsigned long keysym);
    void shiftDown(bool down);
    // The text key by key. Each character gets a spare key code of its own
    // (kana and kanji as an input method commits them; capitals without
    // Shift), all mapped before the first key goes, so that a program that
    // reads the new key map late still reads every key right. The codes go
    // back empty with this object.
    void type(const QString& text);

    // The screen rectangle of the shown top-level window of process `pid`
    // whose title (_NET_WM_NAME, UTF-8) contains `titlePart`; nothing while
    // there is none.
    std::optional<QRect> windowOf(pid_t pid, const std::string& titlePart = {}) const;
    // Gives that window the keys, as a window manager gives them to a
    // window brought forward (the virtual server runs none, and a program
    // activates only its own windows); false while there is none.
    bool focus(pid_t pid, const std::string& titlePart = {});
    // What the screen shows in `area`; a null image when it cannot be read.
    QImage grab(const QRect& area) const;

private:
    void sent() const;

    struct Connection;
    std::unique_ptr<Connection> connection_;
    int settleMs_ = 30;
};

// A top-level window the X server shows (mapped and viewable): the process
// that made it (_NET_WM_PID), its title, its place on the screen, and
// whether the keys go to it (a program sets the input focus only once the
// server has told it the window is shown).
struct ShownWindow {
    pid_t pid = 0;
    QString title;
    QRect frame;
    bool focused = false;
    unsigned long id = 0; // the X window
};
// Every such window of DISPLAY's server, bottom of the stack first; empty
// without an X server.
std::vector<ShownWindow> shownWindows();

} // namespace platform::test_support
