/*
 * Writes and removes the registry keys of a class, and runs the registration entry points of a
 * server library. registerServer checks its input, then writes the class key, the server path and
 * the ProgIDs in turn and stops at the first write that fails. unregisterServer goes back from the
 * class key to its ProgIDs, so it depends on the names stored there. registerModule and
 * unregisterModule only load a library and call its exported function, which does its own
 * registering.
 */
#include "platform/com/registration.h"

#include "platform/com/class_keys.h"
#include "platform/com/server.h"
#include "platform/registry.h"

#include <dlfcn.h>

#include <optional>
#include <vector>

namespace platform::com {
namespace {

using platform::Hive;
using platform::RegistryKey;

bool isPlainName(std::string_view name) {
    // A backslash separates registry keys, so "Bad\Name" would become a key Name below Bad instead
    // of one ProgID.
    return !name.empty() && name.find('\\') == std::string_view::npos &&
           name.find('/') == std::string_view::npos;
}

bool writeDefault(const std::string& path, std::string_view value) {
    std::optional<RegistryKey> key = RegistryKey::create(Hive::LocalMachine, path);
    // The empty value name stands for the key's default value.
    return key && key->writeText("", value);
}

bool writeProgId(const std::string& progId, const ServerRegistration& r,
                 const std::string& curVer) {
    const std::string key = detail::progIdKeyPath(progId);
    if (!writeDefault(key, r.description) || !writeDefault(key + "\\CLSID", r.clsid.toString()))
        return false;
    // Without a curVer there is nothing to point to, and the two writes above already make the
    // ProgID complete.
    return curVer.empty() || writeDefault(key + "\\CurVer", curVer);
}

std::optional<std::string> readDefault(const std::string& path) {
    const std::optional<RegistryKey> key = RegistryKey::open(Hive::LocalMachine, path);
    return key ? key->readText("") : std::nullopt;
}

void removeProgIdOf(const Guid& clsid, const std::optional<std::string>& progId) {
    // The name was read from the store and becomes the path of a tree deletion, so it must name
    // exactly one key below Software\Classes.
    if (!progId || !isPlainName(*progId))
        return;
    const std::string key = detail::progIdKeyPath(*progId);
    const std::optional<std::string> owner = readDefault(key + "\\CLSID");
    // Another class may have taken the ProgID over; text that does not parse gives nullopt, which
    // never equals clsid, so that key stays too.
    if (owner && Guid::parse(*owner) == clsid)
        RegistryKey::deleteTree(Hive::LocalMachine, key);
}

HResult runModuleEntry(const std::string& path, const char* symbol) {
    // Kept loaded, as a server created later is: unloading a server that
    // brought libraries of its own (Qt) would drop what their start-up
    // allocated.
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
        return CO_E_DLLNOTFOUND;
    const auto entry = reinterpret_cast<RegisterServerFn>(dlsym(handle, symbol));
    const HResult hr = entry != nullptr ? entry() : CO_E_ERRORINDLL;
    // Gives back only this call's handle; RTLD_NODELETE keeps the library mapped.
    dlclose(handle);
    return hr;
}

// A write to the store failed: refused, or failed as such.
HResult writeFailure() {
    return mayWriteHive(Hive::LocalMachine) ? E_FAIL : E_ACCESSDENIED;
}

bool writeRegistration(const ServerRegistration& r) {
    const std::string classKey = detail::classKeyPath(r.clsid);
    if (!writeDefault(classKey, r.description))
        return false;
    std::optional<RegistryKey> server =
        RegistryKey::create(Hive::LocalMachine, classKey + "\\InprocServer32");
    if (!server || !server->writeText("", r.modulePath) ||
        !server->writeText("ThreadingModel", r.threadingModel))
        return false;
    // The key itself is the mark; it holds no value.
    if (r.programmable && !RegistryKey::create(Hive::LocalMachine, classKey + "\\Programmable"))
        return false;
    if (!r.progId.empty()) {
        if (!writeDefault(classKey + "\\ProgID", r.progId) || !writeProgId(r.progId, r, {}))
            return false;
    }
    if (!r.versionIndependentProgId.empty()) {
        if (!writeDefault(classKey + "\\VersionIndependentProgID", r.versionIndependentProgId) ||
            !writeProgId(r.versionIndependentProgId, r, r.progId))
            return false;
    }
    return true;
}

} // namespace

HResult registerServer(const ServerRegistration& r) {
    // An empty path is tested first because front() needs at least one character.
    if (r.modulePath.empty() || r.modulePath.front() != '/')
        return E_INVALIDARG;
    if ((!r.progId.empty() && !isPlainName(r.progId)) ||
        (!r.versionIndependentProgId.empty() && !isPlainName(r.versionIndependentProgId)))
        return E_INVALIDARG;
    return writeRegistration(r) ? S_OK : writeFailure();
}

HResult unregisterServer(const Guid& clsid) {
    const std::string classKey = detail::classKeyPath(clsid);
    if (!RegistryKey::open(Hive::LocalMachine, classKey))
        return S_OK;
    // The ProgID names are stored below the class key, so they must be read before that key is
    // deleted.
    removeProgIdOf(clsid, readDefault(classKey + "\\ProgID"));
    removeProgIdOf(clsid, readDefault(classKey + "\\VersionIndependentProgID"));
    RegistryKey::deleteTree(Hive::LocalMachine, classKey);
    // Success is judged by the class key being gone, not by what deleteTree returned.
    return RegistryKey::open(Hive::LocalMachine, classKey) ? writeFailure() : S_OK;
}

HResult registerModule(const std::string& path) {
    return runModuleEntry(path, kRegisterServerSymbol);
}

HResult unregisterModule(const std::string& path) {
    return runModuleEntry(path, kUnregisterServerSymbol);
}

} // namespace platform::com
