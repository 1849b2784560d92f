#pragma once

#include <string>

// Turns the bytes of an XML file into UTF-8 text, as its byte order mark or else its declaration says: UTF-8 is
// checked and kept; UTF-16, UTF-32, Latin-1 and any other encoding the C library's iconv knows are converted.
// Raises XmlError with the line and column of the original text for bytes that are not valid in that encoding,
// and names an encoding that is not known. The declaration is left in the text; the result is parsed as UTF-8.
[[nodiscard]] std::string DecodeXmlBytes(std::string bytes);
