#include "outside/desktop-portal/desktop_portal.h"

#include <fstream>

namespace outside {

// The log path is built from folder_, so folder_ has to stay declared before log_.
DesktopPortal::DesktopPortal(Behaviour behaviour, const std::string& picture, unsigned refusal)
    : log_(folder_.filePath(QStringLiteral("calls.log")).toStdString()) {
    QStringList arguments;
    const QString answer = QString::fromStdString(picture);
    switch (behaviour) {
    case Answer:
        arguments << "--answer" << answer;
        break;
    case AnswerLate:
        arguments << "--answer" << answer << "--late" << QString::number(kLateMs);
        break;
    case AnswerFromHost:
        arguments << "--answer" << answer << "--on-host";
        break;
    case Screenshot:
        arguments << "--screenshot";
        break;
    case Refuse:
        arguments << "--refuse" << QString::number(refusal);
        break;
    case Silent:
        arguments << "--silent";
        break;
    }
    arguments << "--folder" << folder_.path() << "--log" << QString::fromStdString(log_);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(VALTO_DESKTOP_PORTAL_STANDIN), arguments);
    // Up when it says so: it holds the name then.
    QByteArray said;
    // Output may arrive in pieces, so it is gathered up to a line end; a wait of 30 seconds
    // without output ends the loop.
    while (!said.contains('\n') && process_.waitForReadyRead(30000))
        said += process_.readAllStandardOutput();
    if (said.trimmed() != "ready")
        error_ = "the stand-in portal did not take its name on the session bus";
}

DesktopPortal::~DesktopPortal() {
    process_.kill();
    process_.waitForFinished(10000);
}

// Reads the whole log anew; without a log file the list is empty.
std::vector<std::string> DesktopPortal::Calls() const {
    std::vector<std::string> calls;
    std::ifstream log(log_);
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    return calls;
}

} // namespace outside
