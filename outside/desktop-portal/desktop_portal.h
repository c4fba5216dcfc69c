#pragma once
// The desktop portal's Screenshot of the tests (desktop-portal-standin) on
// the session bus of this process's environment (a private one:
// platform/testing/wayland_session.h), ended when the object goes. It
// answers each call with a fresh copy of a picture file (at once, late, or
// by a URI that names another host) or with the compositor's own picture of
// the screen, refuses, or never answers, and notes each call it got.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace outside {

class DesktopPortal {
public:
    // How long after its reply to the call AnswerLate answers: beyond the
    // bound the tests set (VALTO_SCREEN_PICTURE_WAIT_MS).
    static constexpr int kLateMs = 4000;

    enum Behaviour {
        // Answers with a copy of the picture, written for the call into
        // Folder().
        Answer,
        // The same, kLateMs after its reply to the call.
        AnswerLate,
        // The same, its URI naming the file's first folder as a host
        // (file://tmp/... for /tmp/...): the path of another machine, which
        // names the file on this one when the host is taken for a folder.
        AnswerFromHost,
        // Answers with weston's picture of the screen as it is at the call
        // (its screenshooter), written into Folder().
        Screenshot,
        // Answers with the response code refusal: 1 the user refused, 2
        // another end.
        Refuse,
        // Takes the call and never answers.
        Silent,
    };

    explicit DesktopPortal(Behaviour behaviour, const std::string& picture = {},
                           unsigned refusal = 1);
    ~DesktopPortal();
    DesktopPortal(const DesktopPortal&) = delete;
    DesktopPortal& operator=(const DesktopPortal&) = delete;

    // Empty once the portal holds its name on the bus; else why not.
    const std::string& Error() const { return error_; }
    // Where the answering portal writes its pictures.
    std::string Folder() const { return folder_.path().toStdString(); }
    // The calls so far, a line each: "screenshot <handle_token>
    // interactive=<0|1> parent=<window>", "close <request path>".
    std::vector<std::string> Calls() const;

private:
    QTemporaryDir folder_;
    std::string log_;
    QProcess process_;
    std::string error_;
};

} // namespace outside
