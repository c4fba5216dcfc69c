/*
 * Finds COM classes in the registry and makes their objects from shared libraries loaded into the
 * process. A class id leads to a library path, the library's entry function to a class object, and
 * that factory to the instance. Each stage that fails has its own result code, and the caller's
 * pointer is null after a failure. Program names are turned into class ids separately, from the
 * registry alone.
 */
#include "platform/com/activation.h"

#include "platform/com/class_keys.h"
#include "platform/com/server.h"
#include "platform/registry.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform::com {
namespace {

using platform::Hive;
using platform::RegistryKey;

std::optional<std::string> defaultValue(const std::string& keyPath) {
    const std::optional<RegistryKey> key = RegistryKey::open(Hive::LocalMachine, keyPath);
    if (!key)
        return std::nullopt;
    return key->readText("");
}

// Loaded servers by path. They stay loaded: objects and class objects they
// made may be held anywhere in the process.
void* loadServer(const std::string& path) {
    // The lock is held across the load, so threads asking for the same path at once share one
    // handle.
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    const std::lock_guard lock(mutex);
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // one server's symbols from resolving another's.
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is not remembered, so the next request tries again.
    if (handle != nullptr)
        loaded.emplace(path, handle);
    return handle;
}

} // namespace

std::optional<std::string> inprocServerPath(const Guid& clsid) {
    std::optional<std::string> path =
        defaultValue(detail::classKeyPath(clsid) + "\\InprocServer32");
    // An empty path counts as not registered, which also lets getClassObject read the first
    // character.
    if (path && path->empty())
        return std::nullopt;
    return path;
}

HResult getClassObject(const Guid& clsid, const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    const std::optional<std::string> path = inprocServerPath(clsid);
    if (!path)
        return REGDB_E_CLASSNOTREG;
    // Only an absolute path is loaded, so the library search path cannot
    // decide which code runs.
    if (path->front() != '/')
        return CO_E_DLLNOTFOUND;
    void* const handle = loadServer(*path);
    if (handle == nullptr)
        return CO_E_DLLNOTFOUND;
    const auto entry = reinterpret_cast<GetClassObjectFn>(dlsym(handle, kGetClassObjectSymbol));
    if (entry == nullptr)
        return CO_E_ERRORINDLL;
    const HResult hr = entry(clsid, iid, out);
    if (failed(hr))
        *out = nullptr;
    return hr;
}

HResult createInstance(const Guid& clsid, const Guid& iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    const HResult hr = getClassObject(clsid, IClassFactory::iid, factory.put());
    if (failed(hr))
        return hr;
    // A server may report success yet hand back nothing; that becomes E_FAIL here and for the
    // instance below.
    if (!factory)
        return E_FAIL;
    const HResult created = factory->CreateInstance(nullptr, iid, out);
    if (failed(created)) {
        *out = nullptr;
        return created;
    }
    return *out != nullptr ? created : E_FAIL;
}

std::optional<Guid> clsidFromProgId(std::string_view progId) {
    // The name becomes part of a key path, where a backslash would lead to a different key.
    if (progId.empty() || progId.find('\\') != std::string_view::npos)
        return std::nullopt;
    const std::string key = detail::progIdKeyPath(progId);
    // A CLSID text found here settles the answer, even one that does not parse.
    if (const std::optional<std::string> text = defaultValue(key + "\\CLSID"))
        return Guid::parse(*text);
    // CurVer is followed one step: "App.Doc" naming "App.Doc.2" reads that key's CLSID but not its
    // CurVer, so names that point at each other cannot loop.
    const std::optional<std::string> current = defaultValue(key + "\\CurVer");
    if (!current || *current == progId || current->find('\\') != std::string::npos)
        return std::nullopt;
    const std::optional<std::string> text =
        defaultValue(detail::progIdKeyPath(*current) + "\\CLSID");
    return text ? Guid::parse(*text) : std::nullopt;
}

} // namespace platform::com
