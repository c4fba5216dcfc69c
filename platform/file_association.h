#pragma once
// File associations of the registry store, as an installer leaves them: the
// default value of Software\Classes\<extension> names a class, whose
// Software\Classes\<class>\shell\open\command default value is the command
// that opens such files. The look-up only reads; nothing is created on the
// way.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The open command of the extension (with its dot, ".ksrkdb"); the current
// user's classes are asked before the machine's.
std::optional<std::string> findAssociatedCommand(std::string_view extension);

// The program of an association command: the text before its first double
// quotation mark, less the one blank in front of it; the whole command when
// it has no such mark or begins with one.
std::string programOfCommand(std::string_view command);

} // namespace platform
