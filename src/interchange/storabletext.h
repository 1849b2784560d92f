#pragma once

#include <string_view>

// Raises ImportError at the first byte of text that a Tarvo file could not hold: a byte sequence that is not UTF-8,
// or a character that XML does not allow (NUL and the other control characters but tab, line feed and return).
void RequireStorableText(std::string_view text);

// Whether a code point may stand in an XML document.
bool IsXmlCharacter(char32_t code);
