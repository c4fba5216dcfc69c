#pragma once
// The plain text that text frames copy to and paste from the clipboard. The
// clipboard ends its lines with a carriage return and a line feed, a frame
// with a line feed alone.

#include <string>
#include <string_view>

namespace folvane {

// Puts text (code page 932) on the clipboard, a carriage return before each
// line feed; false when there is no clipboard.
bool PutClipboardText(std::string_view cp932);
// The clipboard's text as a frame takes it (code page 932): each tab a
// blank, each carriage return and line feed a line feed; false when the
// clipboard holds no text.
bool ReadClipboardText(std::string& out);

} // namespace folvane
