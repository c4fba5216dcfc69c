#pragma once
// Opening what the server holds (the client's normal mode): a binder
// material in the binder viewer with its hand-off file, an Office file with
// the open-or-save dialog and the program of its type, anything else in the
// browser. A node's path is a server path (code page 932, unescaped, blanks
// and all): it is split as one, and the browser gets it as an escaped URL.
// The login never goes into an address, an argument or a file anyone else
// could read.

#include <functional>
#include <string>
#include <string_view>

namespace dokubox {

class CFolderController;
class CFolderNode;

enum class FileRoute { Binder, Office, Browser };

struct ServerFileRoute {
    FileRoute route = FileRoute::Browser;
    std::string officeExtension; // with its dot: the one a program was found for
};

// Where a server file goes, by the end of its path: ".qvx" exactly to the
// binder; ".pptx", ".docx", ".xlsx" by the last five characters and ".ppt",
// ".doc", ".xls" by the last four (letter case aside) to the Office path when
// hasProgram finds a program for one of them; the rest to the browser.
ServerFileRoute RouteOfServerFile(std::string_view path,
                                  const std::function<bool(std::string_view)>& hasProgram);

// The hand-off file of the binder viewer, in the instance folder.
inline constexpr const char* kViewerHandOffName = "tmp.kSR3fvw";

// 1 for a folder, 0 for a path that is not "http://", else what its route
// gives: the binder's result, 0 after the Office path, and for the browser 1
// when the address was handed over.
int OpenServerFile(CFolderController& controller, CFolderNode& node, int frameHandle);
// Always 0; failures are told in boxes.
int OpenMaterialInBinder(CFolderController& controller, CFolderNode& node, int frameHandle);

} // namespace dokubox
