#pragma once
// DocumentPath: the open binder's path as the file commands keep it, which
// says what it is: a file of the computer (UTF-8, as the local file
// dialogs give it) or a location on the school server (code page 932, as
// the folder client answers it and the folder-dialog library takes it).
// Each kind has its writer; the readers ask for the encoding they need and
// get the path converted when it is of the other kind.

#include <string>

namespace folvane {

class DocumentPath {
public:
    DocumentPath() = default;

    void SetLocalFile(std::string utf8Path);
    void SetServerLocation(std::string cp932Location);

    bool IsServerLocation() const { return server_; }
    bool empty() const { return path_.empty(); }

    // The path in UTF-8 (a local file's path, or the names made from it).
    std::string Utf8() const;
    // The path in code page 932 (the hand-off file's "OriginalPath", the
    // library's server location).
    std::string Cp932() const;

    friend bool operator==(const DocumentPath&, const DocumentPath&) = default;

private:
    std::string path_;
    bool server_ = false;
};

} // namespace folvane
