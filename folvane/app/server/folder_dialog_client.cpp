/*
 * Forwards five operations to a shared library opened with dlopen. Each public operation hands
 * Call an export name, its function type and a fifth argument; Call makes sure of the handle,
 * resolves the export and invokes it. They share handle_, which is set by the first load that
 * succeeds and closed by the destructor. Unless Load, LoadFrom or LoadAtFirstCall came before, an
 * operation finds no handle and returns 0.
 */
#include "folvane/app/server/folder_dialog_client.h"

#include "platform/paths.h"
#include "service/dav/folder_dialog_library.h"

#include <dlfcn.h>

namespace folvane {

FolderDialogClient::~FolderDialogClient() {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
    }
}

namespace {

void* OpenLibrary(const std::string& path) {
    // RTLD_NOW resolves the library's undefined functions here, so an unmet dependency gives a
    // null handle instead of ending the process in a later call. RTLD_LOCAL keeps its symbols from
    // other libraries; dlsym on the handle still finds them.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The library of the program folder, else the one the loader finds by name.
void* OpenLibrary() {
    // With a slash in it, the path names one file and dlopen searches nowhere else; the bare name
    // below starts the loader's search.
    void* handle = OpenLibrary(platform::programDir() + "/" + service::kFolderDialogLibraryName);
    return handle != nullptr ? handle : OpenLibrary(service::kFolderDialogLibraryName);
}

} // namespace

bool FolderDialogClient::Load() {
    // A handle already held is kept, so the destructor's one dlclose is enough. After a failure it
    // stays null and a later Load tries again.
    if (handle_ == nullptr) {
        handle_ = OpenLibrary();
    }
    return handle_ != nullptr;
}

bool FolderDialogClient::LoadFrom(const std::string& path) {
    // Once a library is loaded the path is ignored and the answer is true.
    if (handle_ == nullptr) {
        handle_ = OpenLibrary(path);
    }
    return handle_ != nullptr;
}

template <typename Function, typename Fifth>
int FolderDialogClient::Call(const char* name, const std::string& serverUrl,
                             const std::string& location, const std::string& authId,
                             const std::string& authPass, Fifth fifth) const {
    if (loadAtFirstCall_ && handle_ == nullptr) {
        handle_ = OpenLibrary();
    }
    // Cleared even when the load failed, so a missing library is searched for once and later calls
    // return 0 without touching the disk.
    loadAtFirstCall_ = false;
    // Looked up at each call: a missing export fails that call alone.
    void* symbol = handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
    if (symbol == nullptr) {
        return 0;
    }
    // The cast is unchecked: Function must match the export's real signature. The text pointers
    // are good only until the caller's strings change or end.
    return reinterpret_cast<Function>(symbol)(serverUrl.c_str(), location.c_str(), authId.c_str(),
                                              authPass.c_str(), fifth);
}

int FolderDialogClient::Download(const std::string& serverUrl, const std::string& location,
                                 const std::string& authId, const std::string& authPass,
                                 const std::string& localPath) const {
    return Call<service::DXdownloadFunction>(service::kDXdownloadExport, serverUrl, location,
                                             authId, authPass, localPath.c_str());
}

int FolderDialogClient::Upload(const std::string& serverUrl, const std::string& location,
                               const std::string& authId, const std::string& authPass,
                               const std::string& localPath) const {
    return Call<service::DXuploadFunction>(service::kDXuploadExport, serverUrl, location, authId,
                                           authPass, localPath.c_str());
}

int FolderDialogClient::SetAuther(const std::string& serverUrl, const std::string& location,
                                  const std::string& authId, const std::string& authPass,
                                  const std::string& userName) const {
    return Call<service::DXsetAutherFunction>(service::kDXsetAutherExport, serverUrl, location,
                                              authId, authPass, userName.c_str());
}

int FolderDialogClient::SetTemplate(const std::string& serverUrl, const std::string& location,
                                    const std::string& authId, const std::string& authPass,
                                    int templateFlag) const {
    return Call<service::DXsetTemplateFunction>(service::kDXsetTemplateExport, serverUrl, location,
                                                authId, authPass,
                                                static_cast<std::intptr_t>(templateFlag));
}

int FolderDialogClient::GetTemplate(const std::string& serverUrl, const std::string& location,
                                    const std::string& authId, const std::string& authPass,
                                    int& templateFlag) const {
    // The library writes into a local, so a caller's 7 is still 7 when the result is 0.
    int flag = 0;
    const int result = Call<service::DXgetTemplateFunction>(
        service::kDXgetTemplateExport, serverUrl, location, authId, authPass, &flag);
    if (result != 0) {
        templateFlag = flag;
    }
    return result;
}

} // namespace folvane
