/*
 * Serves calls from web pages, either directly through the interface or by name: GetIDsOfNames
 * turns a name into an id, and Invoke checks the arguments and calls the same public method. Texts
 * arrive in UTF-16 and are converted to code page 932 for files, boxes and the update client, and
 * results are converted back. The methods put their outcome in the result, while the HResult
 * reports a null pointer or a failed dispatch. Methods with effects test the result pointer first,
 * so a null one opens no dialog and starts nothing.
 */
#include "support/utility/file_utility.h"

#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "support/utility/csv_reader.h"
#include "support/utility/message_box_flags.h"
#include "support/utility/update_client.h"
#include "support/utility/versions.h"

#include <cstdio>
#include <memory>

namespace support::utility {
namespace {

using namespace platform::com;

// Counted in UTF-16 units. A longer suggestion loses its tail, extension included.
constexpr std::size_t kFileNameField = 259;

// The methods' ids, as pages call them.
enum : DispId {
    // The ids count up from 1 without gaps, because Invoke tests the range by the first and last
    // id and uses the id as an index into kArity. A new method needs an entry there, in
    // GetIDsOfNames and in the switch.
    kSaveTextFile = 1,
    kReadTextFile,
    kSaveCSVFile,
    kReadCSVFile,
    kGetClientVersion,
    kDownloadInstaller,
    kKickInstaller,
    kGetPatchFile,
    kShowMsgBox,
    kGetModuleVersion,
    kPostSetupReport,
};

// The name a page suggests for a save, without any folder it names: a
// page may suggest a name, not where the file goes ("C:\\Users\\x\\a.desktop"
// and "../a.txt" suggest "a.desktop" and "a.txt"). A hidden name suggests
// nothing: ".profile" or ".bash_aliases" saved with one Enter in the home
// folder would run the page's text at the next log-in ("." and ".." are
// no names either).
std::u16string SuggestedName(const std::u16string& page) {
    // A suggestion that ends in a separator, such as "a/b/", leaves an empty name.
    const std::size_t slash = page.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? page : page.substr(slash + 1);
    // Tested after the folder is cut off, so "x/.profile" is caught as well as ".profile".
    if (name.starts_with(u'.')) {
        name.clear();
    }
    return name.substr(0, kFileNameField);
}

// This conversion has no way to report failure to its caller. Where an unrepresentable character
// must stop the call, the methods use tryUtf8ToCp932 instead.
std::string Ansi(const std::u16string& text) {
    return platform::utf16ToCp932(text);
}

// The CSV reader's boxes: a warning, no owner, the platform's caption.
void Warn(const std::string& text) {
    platform::MessageBoxRequest box;
    box.caption = platform::sjis("エラー");
    box.text = text;
    box.icon = platform::BoxIcon::Warning;
    platform::showMessageBox(box);
}

// The value is computed before the null test here, so a method whose work has effects must test
// its pointer itself before calling this.
template <class T> HResult Give(T* out, T value) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = std::move(value);
    return S_OK;
}

HResult GiveText(std::u16string* out, const std::string& cp932) {
    return Give(out, platform::cp932ToUtf16(cp932));
}

// The platform's box for the flags; nullopt for flags that name none.
std::optional<platform::MessageBoxRequest> BoxOf(std::uint32_t flags) {
    const auto look = MessageBoxLookOf(flags);
    if (!look) {
        return std::nullopt;
    }
    using platform::BoxButtons;
    using platform::BoxIcon;
    // The position in this table is the button value from the flags, 0 to 5, so the order must not
    // change. Each result list follows the order of the buttons, which lets the default button's
    // number pick its id.
    static const struct {
        BoxButtons buttons;
        std::vector<int> results;
    } kSets[] = {
        {BoxButtons::Ok, {platform::BoxOk}},
        {BoxButtons::OkCancel, {platform::BoxOk, platform::BoxCancel}},
        {BoxButtons::AbortRetryIgnore,
         {platform::BoxAbort, platform::BoxRetry, platform::BoxIgnore}},
        {BoxButtons::YesNoCancel, {platform::BoxYes, platform::BoxNo, platform::BoxCancel}},
        {BoxButtons::YesNo, {platform::BoxYes, platform::BoxNo}},
        {BoxButtons::RetryCancel, {platform::BoxRetry, platform::BoxCancel}},
    };
    // MessageBoxLookOf has refused button values above 5, so the index stays inside the table.
    const auto& set = kSets[look->buttons];
    platform::MessageBoxRequest box;
    box.buttons = set.buttons;
    switch (look->icon) {
    case 0x10:
        box.icon = BoxIcon::Error;
        break;
    case 0x20:
        box.icon = BoxIcon::Question;
        break;
    case 0x30:
        box.icon = BoxIcon::Warning;
        break;
    case 0x40:
        box.icon = BoxIcon::Information;
        break;
    // Reached for 0, no icon, since other unlisted values were refused above.
    default:
        box.icon = BoxIcon::None;
        break;
    }
    // A default beyond the box's buttons falls back to the first.
    const auto index = static_cast<std::size_t>(look->defaultButton);
    // With Yes/No and MB_DEFBUTTON2 the index is 1 and gives BoxNo. With OK alone, index 1 is past
    // the single result and gives 0.
    box.defaultButton = index < set.results.size() ? set.results[index] : 0;
    return box;
}

} // namespace

// Inside the initializer the name means the parameter, not the member it hides.
CFileUtility::CFileUtility(FileDialog dialog) : dialog(std::move(dialog)) {}

std::int32_t CFileUtility::SaveFile(const Text& fileName, const Text& output, bool csv) {
    std::string bytes;
    // Converted before the dialog opens, so text that code page 932 cannot hold fails without
    // asking the user for a place.
    if (!platform::tryUtf8ToCp932(platform::utf16ToUtf8(output), bytes)) {
        return 2; // a character the file cannot hold
    }
    FileDialogRequest request;
    request.save = true;
    request.fileName = platform::utf16ToUtf8(SuggestedName(fileName));
    request.defaultSuffix = csv ? "csv" : "txt";
    request.filters = {csv ? "CSV ファイル(*.csv)" : "タブ区切りファイル(*.txt)"};
    const FileDialogAnswer answer = dialog(request);
    // Cancelling has its own code, 1. A dialog that ends in any way other than a choice counts as
    // a failure, 2.
    if (answer.outcome == FileDialogAnswer::Cancelled) {
        return 1;
    }
    if (answer.outcome != FileDialogAnswer::Chosen) {
        return 2;
    }
    // The text up to its first zero byte, nothing added.
    bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
    // replaceFile gives a value that tests true on failure, hence 2 before 0. A text "ab", zero,
    // "cd" has been cut to "ab" by now.
    return platform::replaceFile(answer.path, bytes) ? 2 : 0;
}

HResult CFileUtility::SaveTextFile(const Text& strFileName, const Text& strOutput,
                                   std::int32_t* result) {
    // Tested before SaveFile runs: Give would notice the null pointer too, but after the file had
    // been written.
    if (result == nullptr) {
        return E_POINTER;
    }
    return Give(result, SaveFile(strFileName, strOutput, false));
}

HResult CFileUtility::SaveCSVFile(const Text& strFileName, const Text& strOutput,
                                  std::int32_t* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    return Give(result, SaveFile(strFileName, strOutput, true));
}

HResult CFileUtility::ReadTextFile(Text* result) {
    // Opens no dialog and reads nothing. Give does the null test, which is enough here as there
    // are no effects to prevent.
    return Give(result, Text());
}

HResult CFileUtility::ReadCSVFile(Text* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    FileDialogRequest request;
    request.defaultSuffix = "csv";
    request.filters = {"CSV ファイル(*.csv)", "全てのファイル(*.*)"};
    const FileDialogAnswer answer = dialog(request);
    // A cancelled dialog and a failed one both give "1", unlike in SaveFile, and neither shows a
    // box.
    if (answer.outcome != FileDialogAnswer::Chosen) {
        return GiveText(result, "1");
    }
    // Binary mode leaves line ends to the CSV reader, and "e" keeps the descriptor from passing to
    // a program started by exec. The pointer closes the file on each return and does not call
    // fclose when the open failed.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(
        std::fopen(answer.path.c_str(), "rbe"), &std::fclose);
    if (!file) {
        Warn(platform::sjis("このファイルを読み込めません。(errno=3)"));
        return GiveText(result, "3");
    }
    const CsvOutcome outcome = ReadCsvRows(file.get());
    // The reader shows no box itself. It hands back the text, and an empty message means there is
    // nothing to tell the user.
    if (!outcome.message.empty()) {
        Warn(outcome.message);
    }
    return GiveText(result, outcome.result);
}

HResult CFileUtility::GetClientVersion(Text* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    // The qualification is needed: the bare name would find this member function, not the free
    // function in the namespace.
    return GiveText(result, support::utility::GetClientVersion());
}

HResult CFileUtility::DownloadInstaller(const Text& strServerAddress, const Text& strFileName,
                                        Text* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    std::string name;
    // The file name is converted strictly, so a name that code page 932 cannot hold gives an empty
    // result before the update client is called. The server address goes through Ansi without such
    // a test.
    if (!platform::tryUtf8ToCp932(platform::utf16ToUtf8(strFileName), name)) {
        return Give(result, Text());
    }
    const std::string path =
        support::utility::DownloadInstaller(ReadUtilitySettings(), Ansi(strServerAddress), name);
    // The path comes back in UTF-8, not code page 932, so GiveText would be the wrong conversion.
    return Give(result, platform::utf8ToUtf16(path));
}

HResult CFileUtility::KickInstaller(const Text& strFileName, const Text& strShowURL,
                                    std::int32_t* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    std::string name;
    // As in DownloadInstaller, a name that cannot be converted ends the call early, here with 0
    // for not started.
    if (!platform::tryUtf8ToCp932(platform::utf16ToUtf8(strFileName), name)) {
        return Give(result, 0);
    }
    return Give(result,
                support::utility::KickInstaller(ReadUtilitySettings(), name, Ansi(strShowURL)));
}

HResult CFileUtility::GetPatchFile(const Text& strServerSrc, const Text& strServerDest,
                                   const Text& strPatchPath, std::int32_t* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    return Give(result, support::utility::GetPatchFile(ReadUtilitySettings(), Ansi(strServerSrc),
                                                       Ansi(strServerDest), Ansi(strPatchPath)));
}

HResult CFileUtility::ShowMsgBox(const Text& strMessage, const Text& strCaption,
                                 const Text& strType, std::int32_t* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    auto box = BoxOf(MessageBoxFlagsFromNames(Ansi(strType)));
    // Names are OR-ed, so a mix can form a value that names no box: MB_ICONQUESTION with
    // MB_ICONINFORMATION gives 0x20 | 0x40 = 0x60, and the page gets 0 without a box.
    if (!box) {
        return Give(result, 0);
    }
    box->text = Ansi(strMessage);
    // An empty caption is replaced by the built-in one, which sjis supplies in the encoding the
    // box's other text uses.
    box->caption =
        strCaption.empty() ? platform::sjis("ヴァルト カルミナ ソレイユ") : Ansi(strCaption);
    return Give(result, static_cast<std::int32_t>(platform::showMessageBox(*box)));
}

HResult CFileUtility::GetModuleVersion(Text* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    return GiveText(result, support::utility::GetModuleVersion());
}

HResult CFileUtility::PostSetupReport(const Text& strSchoolCode, Text* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    return GiveText(result,
                    support::utility::PostSetupReport(ReadUtilitySettings(), Ansi(strSchoolCode)));
}

HResult CFileUtility::GetIDsOfNames(std::u16string_view name, DispId* id) {
    return findDispId({{u"SaveTextFile", kSaveTextFile},
                       {u"ReadTextFile", kReadTextFile},
                       {u"SaveCSVFile", kSaveCSVFile},
                       {u"ReadCSVFile", kReadCSVFile},
                       {u"GetClientVersion", kGetClientVersion},
                       {u"DownloadInstaller", kDownloadInstaller},
                       {u"KickInstaller", kKickInstaller},
                       {u"GetPatchFile", kGetPatchFile},
                       {u"ShowMsgBox", kShowMsgBox},
                       {u"GetModuleVersion", kGetModuleVersion},
                       {u"PostSetupReport", kPostSetupReport}},
                      name, id);
}

HResult CFileUtility::Invoke(DispId id, const std::vector<Variant>& args, Variant* result) {
    // Argument counts by id. Slot 0 is a filler because the ids start at 1; for example
    // kShowMsgBox is 9 and kArity[9] is 3.
    static const std::size_t kArity[] = {0, 2, 0, 2, 0, 0, 2, 2, 3, 3, 0, 1};
    // Must come before kArity is indexed, as the id comes from the caller.
    if (id < kSaveTextFile || id > kPostSetupReport) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const auto texts = textArguments(args, kArity[id]);
    if (!texts) {
        // textArguments reports a wrong count and a wrong type alike, so the count is compared
        // again to tell them apart. Two arguments for ShowMsgBox give DISP_E_BADPARAMCOUNT; three
        // with one that is not accepted as text give DISP_E_TYPEMISMATCH.
        return args.size() == kArity[id] ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
    }
    const std::vector<Text>& a = *texts;
    HResult hr = S_OK;
    Variant value;
    // Runs a method with a local out value, so its null test cannot fail here, and stores the
    // HResult and the number for the common exit below.
    const auto number = [&](const auto& call) {
        std::int32_t n = 0;
        hr = call(&n);
        value = n;
    };
    const auto text = [&](const auto& call) {
        Text t;
        hr = call(&t);
        value = std::move(t);
    };
    switch (id) {
    case kSaveTextFile:
        number([&](std::int32_t* n) { return SaveTextFile(a[0], a[1], n); });
        break;
    case kReadTextFile:
        text([&](Text* t) { return ReadTextFile(t); });
        break;
    case kSaveCSVFile:
        number([&](std::int32_t* n) { return SaveCSVFile(a[0], a[1], n); });
        break;
    case kReadCSVFile:
        text([&](Text* t) { return ReadCSVFile(t); });
        break;
    case kGetClientVersion:
        text([&](Text* t) { return GetClientVersion(t); });
        break;
    case kDownloadInstaller:
        text([&](Text* t) { return DownloadInstaller(a[0], a[1], t); });
        break;
    case kKickInstaller:
        number([&](std::int32_t* n) { return KickInstaller(a[0], a[1], n); });
        break;
    case kGetPatchFile:
        number([&](std::int32_t* n) { return GetPatchFile(a[0], a[1], a[2], n); });
        break;
    case kShowMsgBox:
        number([&](std::int32_t* n) { return ShowMsgBox(a[0], a[1], a[2], n); });
        break;
    case kGetModuleVersion:
        text([&](Text* t) { return GetModuleVersion(t); });
        break;
    // After the range test the one id left is kPostSetupReport. A new id without its own case
    // would end up here and read a[0], whatever its argument count.
    default:
        text([&](Text* t) { return PostSetupReport(a[0], t); });
        break;
    }
    // A caller may pass null to ignore the value; the method has run with its effects by then.
    if (result != nullptr) {
        *result = std::move(value);
    }
    return hr;
}

HResult CFileUtility::InterfaceSupportsErrorInfo(const Guid& iid) {
    return iid == IFileUtility::iid ? S_OK : S_FALSE;
}

} // namespace support::utility
