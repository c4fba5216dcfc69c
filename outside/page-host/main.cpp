// valto-callobj: stands in for a web page that scripts an in-process class.
// It creates the class by its ProgID, as the page's script does, and calls
// one method by name through IDispatch with text arguments:
//
//   valto-callobj Pellion.DavTest Pellion 127.0.0.1:8080/ teacher secret
//   valto-callobj ValtoUtility.FileUtility ShowMsgBox "text" "" "MB_YESNO|MB_ICONQUESTION"
//
// A text result is written to standard output as UTF-8, exactly as the
// method returned it; a number as its decimal text and a line break. The
// program is the classes' host: its folder is the "host program folder".
// Dialogs and message boxes need a display; without one the offscreen
// platform stands in (message boxes then answer from VALTO_MSGBOX_ANSWERS).

#include "platform/com/activation.h"
#include "platform/com/dispatch.h"
#include "platform/text.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace outside::page_host {
namespace {

using namespace platform::com;

int Fail(const std::string& what, HResult hr) {
    std::fprintf(stderr, "valto-callobj: %s (0x%08X)\n", what.c_str(), static_cast<unsigned>(hr));
    return 1;
}

int Call(const std::string& progId, const std::string& method,
         const std::vector<std::string>& arguments) {
    const auto clsid = clsidFromProgId(progId);
    if (!clsid) {
        return Fail(progId + ": no such class", REGDB_E_CLASSNOTREG);
    }
    ComPtr<IDispatch> object;
    if (const HResult hr = createInstance(*clsid, object); failed(hr)) {
        return Fail(progId + ": cannot create it", hr);
    }
    DispId id = 0;
    if (const HResult hr = object->GetIDsOfNames(platform::utf8ToUtf16(method), &id); failed(hr)) {
        return Fail(progId + ": no method " + method, hr);
    }
    std::vector<Variant> args;
    for (const std::string& argument : arguments) {
        args.emplace_back(platform::utf8ToUtf16(argument));
    }
    Variant result;
    if (const HResult hr = object->Invoke(id, args, &result); failed(hr)) {
        return Fail(progId + "." + method + " failed", hr);
    }
    if (const auto* text = std::get_if<std::u16string>(&result)) {
        const std::string utf8 = platform::utf16ToUtf8(*text);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    } else if (const auto* number = std::get_if<std::int32_t>(&result)) {
        std::printf("%d\n", *number);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace
} // namespace outside::page_host

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: valto-callobj <ProgID> <method> [argument...]\n");
        return 2;
    }
    // Taken before Qt reads the command line for options of its own.
    const std::vector<std::string> arguments(argv + 3, argv + argc);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string progId = argv[1];
    const std::string method = argv[2];
    QApplication app(argc, argv);
    return outside::page_host::Call(progId, method, arguments);
}
