/*
 * Turns the environment and standard input of one CGI process into a ScriptRequest. Method, login
 * and length are checked before the body is read. The body then passes through form decoding,
 * deciphering and field splitting in that order, and the first step that fails ends the reading
 * with a short error text and no request.
 */
#include "outside/school-scripts/script_request.h"

#include "platform/text.h"
#include "support/vcrypt/vcrypt.h"

#include <cstdlib>
#include <iostream>
#include <iterator>

namespace outside::school {

namespace {

constexpr std::size_t kMaxBody = 1 << 20;

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string Field(const ScriptRequest& request, const char* key) {
    const auto it = request.fields.find(key);
    return it == request.fields.end() ? std::string() : it->second;
}

std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::optional<std::string> FormDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%') {
            // "%41" has size 3, so at i = 0 the test 2 >= 3 is false and decoding goes on; "%4"
            // has size 2 and is refused before a read past its digits.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> SplitFields(const std::string& plain) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // A final 0x09 puts start at the size and ends the loop, but two in a row make an empty pair,
    // which is refused.
    while (start < plain.size()) {
        std::size_t end = plain.find('\x09', start);
        if (end == std::string::npos)
            end = plain.size();
        const std::string pair = plain.substr(start, end - start);
        const std::size_t mark = pair.find('\x0C');
        if (mark == std::string::npos || mark == 0)
            return std::nullopt;
        const std::string key = pair.substr(0, mark);
        std::string value;
        // Values are converted only after the split. No second byte of a code page 932 character
        // is 0x09 or 0x0C, so the search for separators cannot cut a character in half.
        if (!platform::tryCp932ToUtf8(pair.substr(mark + 1), value))
            return std::nullopt;
        if (!fields.emplace(key, value).second)
            return std::nullopt;
        start = end + 1;
    }
    return fields;
}

std::optional<ScriptRequest> ReadScriptRequest(std::string& error) {
    ScriptRequest request;
    std::string name = Env("SCRIPT_NAME");
    // "/scripts/dr.cgi" becomes "dr.cgi" and then "dr". Without a slash npos + 1 wraps to 0 and
    // the whole name is kept.
    name = name.substr(name.find_last_of('/') + 1);
    request.script = name.substr(0, name.find('.'));
    request.login = Env("REMOTE_USER");
    request.userAgent = Env("HTTP_USER_AGENT");
    request.contentType = Env("CONTENT_TYPE");
    if (Env("REQUEST_METHOD") != "POST") {
        error = "POST only";
        return std::nullopt;
    }
    if (request.login.empty()) {
        error = "no login";
        return std::nullopt;
    }
    const std::string lengthText = Env("CONTENT_LENGTH");
    char* endOfNumber = nullptr;
    const unsigned long length = std::strtoul(lengthText.c_str(), &endOfNumber, 10);
    // The number must reach the end of the text, so "12x" is refused. The limit of 1048576 bytes
    // is tested before the buffer for the body is allocated.
    if (lengthText.empty() || *endOfNumber || length > kMaxBody) {
        error = "bad length";
        return std::nullopt;
    }
    std::string body(length, '\0');
    std::cin.read(body.data(), static_cast<std::streamsize>(length));
    // A body shorter than announced is refused here, before a cut-off cipher text can reach
    // decrypt.
    if (static_cast<unsigned long>(std::cin.gcount()) != length || body.rfind("crypt=", 0) != 0) {
        error = "bad body";
        return std::nullopt;
    }
    const std::optional<std::string> cipher = FormDecode(body.substr(6));
    const std::optional<std::string> plain =
        cipher ? support::vcrypt::decrypt(*cipher) : std::nullopt;
    if (!plain) {
        error = "bad cipher text";
        return std::nullopt;
    }
    request.plain = *plain;
    std::optional<std::map<std::string, std::string>> fields = SplitFields(request.plain);
    if (!fields) {
        error = "bad fields";
        return std::nullopt;
    }
    request.fields = std::move(*fields);
    return request;
}

} // namespace outside::school
