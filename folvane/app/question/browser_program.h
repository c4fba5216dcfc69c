#pragma once
// The question link's browser program, "folvane-question-browser" beside the
// binder: the teacher page in a process of its own, so that whatever the
// browser engine does (it cannot start as root without its sandbox switch,
// it may crash) the binder and its unsaved work live on.
//
// Its one argument is the teacher page's address (no login in it). The login
// comes on its standard input: the login ID and the password, each a line
// of Base64 of its code-page-932 bytes (an empty line for an empty value). A
// number picked goes to its standard output the same way, as one line. It
// ends with 0 when its window ended (a pick, or the teacher closed it), with
// something else (or a signal) when the browser could not start or broke
// off.

#include "platform/base64.h"
#include "platform/qt_text.h"
#include "service/dav/dav_url.h"

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

namespace folvane {

inline constexpr const char* kQuestionBrowserProgram = "folvane-question-browser";

struct QuestionServerLogin {
    std::string loginId; // code page 932
    std::string password;
};

// What one browse of the teacher page gave.
struct QuestionBrowse {
    // The browser could not start, or broke off before its window ended.
    bool failed = false;
    // The number a page named (code page 932).
    std::optional<std::string> number;
};

// The teacher page as the browser is given it: the address's own parts.
inline QUrl BrowserAddress(const service::DavUrl& page) {
    QUrl url;
    url.setScheme(QString::fromStdString(page.scheme));
    url.setHost(QString::fromStdString(page.host));
    if (page.port != service::DefaultPortOf(page.scheme)) {
        url.setPort(page.port);
    }
    url.setPath(platform::toQString(page.path));
    return url;
}

// The browser program's argument as the teacher page's address, without a
// login whatever it held; none for an address that is no http or https
// address with a host.
inline std::optional<QUrl> TeacherPageUrl(const QString& argument) {
    QUrl page(argument, QUrl::StrictMode);
    if (!page.isValid() || page.host().isEmpty() ||
        (page.scheme() != u"http" && page.scheme() != u"https")) {
        return std::nullopt;
    }
    page.setUserInfo(QString());
    return page;
}

// One value as a line of the program's input or output.
inline std::string BrowserProgramLine(std::string_view value) {
    return platform::base64Encode(value) + "\n";
}
// A line without its line break back as the value; none when it is no
// Base64.
inline std::optional<std::string> BrowserProgramValue(std::string_view line) {
    if (line.empty()) {
        return std::string();
    }
    return platform::base64Decode(line);
}

} // namespace folvane
