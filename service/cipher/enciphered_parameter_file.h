#pragma once
// An enciphered key/value parameter file (EncipheredParameterFile): the magic
// text, the byte 0x01, then one line per entry in ascending byte order of the
// keys, each the cipher text of  key="value",  ended by CR LF. The one reader
// and writer of the start-command and hand-off files between the folder
// client, the binder and the updater; each program names it CValtoCrypt.

#include "service/cipher/cipher_component.h"

#include <map>
#include <string>
#include <string_view>

namespace service {

class EncipheredParameterFile {
public:
    // The magic is cut at 255 characters (and at a zero byte).
    explicit EncipheredParameterFile(std::string_view magicText);
    ~EncipheredParameterFile();
    EncipheredParameterFile(EncipheredParameterFile&&) noexcept = default;
    EncipheredParameterFile& operator=(EncipheredParameterFile&&) noexcept = default;

    // Writes values; true when the file was written whole. The file is
    // created with mode 0600 and replaces the old one only on success, so a
    // failure (a line the component could not encipher, or one longer than
    // Read takes) leaves any earlier file as it was.
    bool Write(const std::string& path) const;

    // Replaces values with the file's entries; true when the file was opened
    // and began with the magic (entries that cannot be deciphered are
    // skipped). A double quotation mark at the end and then at the start of
    // path is removed, in the caller's text too. On false values are unchanged
    // when the file could not be opened, and empty when its magic differed.
    bool Read(std::string& path);

    const std::string& Magic() const { return magic; }

    // Keys in ascending byte order; the first of two equal keys read is kept.
    std::map<std::string, std::string> values;

private:
    std::string magic;
    CipherComponent crypt;
};

} // namespace service
