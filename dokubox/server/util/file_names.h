#pragma once
// The folder client's rule for names the user gives to files and folders.

#include <string>
#include <string_view>

namespace dokubox {

// Checks a new file or folder name (code page 932) given by the user. 1 valid
// (message empty), 0 invalid with the message to show.
int ValidateFileName(std::string_view name, std::string& message);

} // namespace dokubox
