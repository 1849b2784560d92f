#pragma once

#include <string_view>

// Raises ImportError at the first byte of text that a Tarvo file could not hold: a byte sequence that is not UTF-8,
// or NUL, at which the file's texts would end. Other control characters are kept; the file writes them as
// references.
void RequireStorableText(std::string_view text);

// Whether a code point can be kept in an outline: not NUL, not a surrogate, at most U+10FFFF.
bool IsStorableCharacter(char32_t code);
