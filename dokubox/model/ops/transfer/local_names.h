#pragma once
// Names crossing between the server (code page 932) and the local disk
// (UTF-8), in both directions.

#include <optional>
#include <string>
#include <string_view>

namespace dokubox {

// One safe local path component for a name from the server: "/" and control
// bytes become "_", as do a name that is empty, "." or "..", and the name is
// cut to 255 bytes at a character boundary. Nothing written under it can
// land outside the folder it is joined to. A CP932 byte 0x5C inside a
// double-byte character is part of that character, never a separator.
std::string SafeLocalName(std::string_view cp932Name);

// The server's name of a local file or folder (UTF-8): its code page 932
// form (a sign of the local name that the code page lacks but has a
// look-alike of written as that, 〜 U+301C as ～), nothing when that cannot
// hold it or the name is no single safe path element.
std::optional<std::string> ServerNameOf(std::string_view localName);

} // namespace dokubox
