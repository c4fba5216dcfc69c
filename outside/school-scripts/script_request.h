#pragma once
// One request to a script stand-in, as Apache hands it to a CGI program: the
// login that Apache's Basic or Digest check let through (REMOTE_USER), the
// body "crypt=" + the form-encoded cipher text, deciphered into its fields.

#include <map>
#include <optional>
#include <string>

namespace outside::school {

struct ScriptRequest {
    std::string script;                        // "dr", "user", "home" or "retrv" (from SCRIPT_NAME)
    std::string login;                         // REMOTE_USER
    std::string userAgent;                     // HTTP_USER_AGENT
    std::string contentType;                   // CONTENT_TYPE
    std::string plain;                         // the deciphered text, code page 932
    std::map<std::string, std::string> fields; // values converted to UTF-8
};

// The value of a field; empty when the request has none.
std::string Field(const ScriptRequest& request, const char* key);

// The value of an environment variable; fallback when it is unset or empty.
std::string Env(const char* name, const char* fallback = "");

// Form decoding: "+" is a blank, "%XX" a byte. nullopt for a broken escape.
std::optional<std::string> FormDecode(const std::string& text);

// The fields of a plain text: pairs key 0x0C value, separated by 0x09 (the
// last 0x09 may be missing). nullopt for a pair without 0x0C, an empty key or
// a key given twice: such a text is refused, never half read.
std::optional<std::map<std::string, std::string>> SplitFields(const std::string& plain);

// Reads the request of this process (environment and standard input). The
// error text when it cannot be read.
std::optional<ScriptRequest> ReadScriptRequest(std::string& error);

} // namespace outside::school
