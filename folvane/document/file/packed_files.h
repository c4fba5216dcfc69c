#pragma once
// The entries of the records that carry whole files ("e_filebase",
// "e_soundbase", "e_kyozaipack"): "_x_", the name (code page 932, zero
// terminated), the length as a 32-bit integer and the bytes; or "_n_" for no
// file.

#include <functional>
#include <string>
#include <string_view>

namespace folvane {

class XFILE;

// "_x_" and the file at path, or "_n_" when it cannot be opened.
bool PutPackedFile(XFILE& stream, std::string_view storedName, const std::string& path);
bool PutPackedAbsent(XFILE& stream);

struct PackedEntry {
    bool present = false; // the marker was "_x_"
    std::string name;     // the stored name (code page 932)
    bool written = false; // the bytes went into a file
};

// Reads one entry. For a present one, pathFor(name) names the file to write
// ("" drops the bytes); the bytes are also dropped when it cannot be created.
// A length that is negative or beyond the data fails before anything is
// written.
bool GetPackedFile(XFILE& stream, std::size_t nameLength,
                   const std::function<std::string(const std::string& name)>& pathFor,
                   PackedEntry& entry);

} // namespace folvane
