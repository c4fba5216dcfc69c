/*
 * Holds one path string and a flag telling its encoding. Each setter replaces both together, and a
 * reader converts only when the other encoding is asked for.
 */
#include "folvane/app/start/document_path.h"

#include "platform/text.h"

#include <utility>

namespace folvane {

void DocumentPath::SetLocalFile(std::string utf8Path) {
    path_ = std::move(utf8Path);
    server_ = false;
}

void DocumentPath::SetServerLocation(std::string cp932Location) {
    path_ = std::move(cp932Location);
    server_ = true;
}

std::string DocumentPath::Utf8() const {
    return server_ ? platform::cp932ToUtf8(path_) : path_;
}

std::string DocumentPath::Cp932() const {
    return server_ ? path_ : platform::utf8ToCp932(path_);
}

} // namespace folvane
