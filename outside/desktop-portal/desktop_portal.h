#pragma once
// The desktop portal's Screenshot of the tests (desktop-portal-standin) on
// the session bus of this process's environment (a private one:
// platform/testing/wayland_session.h), ended when the object goes. It
// answers each call with a fresh copy of a picture file, refuses, or never
// answers, and notes each call it got.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace outside {

class DesktopPortal {
public:
    enum Behaviour {
        // Answers with a copy of the picture, written for the call into
        // Folder().
        Answer,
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
