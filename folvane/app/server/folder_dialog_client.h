#pragma once
// The binder's side of the folder-dialog library "VADuriva"
// (service/dav/folder_dialog_library.h): loaded once by name, the binder's
// at its first call (loading it would cost the start tens of
// milliseconds), and kept for the life of the process, a failed load not
// reported there;
// each export is looked up by name at the moment it is called, and one that
// cannot be found, like a library that did not load, counts as a failed
// call (0). The calling commands show their own messages.

#include <cstdint>
#include <string>

namespace folvane {

class FolderDialogClient {
public:
    FolderDialogClient() = default;
    ~FolderDialogClient();
    FolderDialogClient(const FolderDialogClient&) = delete;
    FolderDialogClient& operator=(const FolderDialogClient&) = delete;

    // The library of the program folder, else the one the loader finds by
    // name; false when there is none.
    bool Load();
    // A library at this path (tests); false when it does not load.
    bool LoadFrom(const std::string& path);
    // Load() once, at the first call.
    void LoadAtFirstCall() { loadAtFirstCall_ = true; }
    bool IsLoaded() const { return handle_ != nullptr; }

    // Texts are code page 932, local paths UTF-8; non-zero on success.
    int Download(const std::string& serverUrl, const std::string& location,
                 const std::string& authId, const std::string& authPass,
                 const std::string& localPath) const;
    int Upload(const std::string& serverUrl, const std::string& location, const std::string& authId,
               const std::string& authPass, const std::string& localPath) const;
    int SetAuther(const std::string& serverUrl, const std::string& location,
                  const std::string& authId, const std::string& authPass,
                  const std::string& userName) const;
    int SetTemplate(const std::string& serverUrl, const std::string& location,
                    const std::string& authId, const std::string& authPass, int templateFlag) const;
    // The server file's template flag into templateFlag (untouched on failure).
    int GetTemplate(const std::string& serverUrl, const std::string& location,
                    const std::string& authId, const std::string& authPass,
                    int& templateFlag) const;

private:
    // The export of that name called with the four texts and the fifth
    // argument; 0 when it cannot be found.
    template <typename Function, typename Fifth>
    int Call(const char* name, const std::string& serverUrl, const std::string& location,
             const std::string& authId, const std::string& authPass, Fifth fifth) const;

    // The library may be loaded by a call.
    mutable void* handle_ = nullptr;
    mutable bool loadAtFirstCall_ = false;
};

} // namespace folvane
