// Text encodings. Every text the system stores is UTF-8; bytes from
// outside (files, older data) that are not valid UTF-8 as a whole are read
// as Windows-1252, the encoding of the registers' and older programs' files.
#pragma once

#include <string>
#include <string_view>

namespace arvo {

bool isValidUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);
// The bytes as UTF-8: kept when valid UTF-8, converted from Windows-1252
// otherwise.
std::string toUtf8(std::string_view bytes);

}  // namespace arvo
