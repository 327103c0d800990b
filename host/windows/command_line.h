#pragma once

#include <string>
#include <vector>

namespace quorvel {

// UTF-8 of a UTF-16 text; empty for no text and for text that is not valid UTF-16.
std::string toUtf8(const wchar_t* text);
// The arguments of a command line after the program name, in UTF-8; none when it cannot be split.
std::vector<std::string> commandLineArgumentsUtf8(const wchar_t* commandLine);
// Those of this program.
std::vector<std::string> commandLineArgumentsUtf8();

}  // namespace quorvel
