#pragma once
// Real input sent through the XTEST extension to the X server of DISPLAY (the
// virtual screen of xvfb_server.h), as a user's hand and keyboard give it, and
// the top-level windows that server shows, whichever process owns them.
// Library platform_testing_xinput. The X headers stay in the .cpp: their
// macros clash with Qt's names.

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <sys/types.h>
#include <vector>

namespace platform::test_support {

class XInput {
public:
    // After each action the events of this process run for settleMs (0: not
    // at all, for a hand that a timer drives inside modal loops).
    explicit XInput(int settleMs = 30);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // False when there is no X server or it has no XTEST.
    bool Ok() const;
    void MoveTo(const QPoint& global);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(const QPoint& global, int button = 1);
    // A press at the first point, moves through the others in steps of
    // about 10 pixels, a release at the last.
    void Drag(const QPoint& from, const QPoint& to, int button = 1);
    // A key by its X key symbol (XK_Return, XK_Control_L, ...).
    void Key(unsigned long keysym, bool down);
    void Tap(unsigned long keysym);
    void ShiftDown(bool down);
    // The text key by key. Each character gets a spare key code of its own
    // (kana and kanji as an input method commits them; capitals without
    // Shift), all mapped before the first key goes, so that a program that
    // reads the new key map late still reads every key right.
    void Type(const QString& text);

private:
    struct Connection;
    void Settle() const;
    std::unique_ptr<Connection> connection_;
    int settleMs_;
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
};
// Every such window, bottom of the stack first; empty without an X server.
std::vector<ShownWindow> shownWindows();

} // namespace platform::test_support
