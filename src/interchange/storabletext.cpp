/*
 * Decides what text an outline can keep, by single code point or by whole UTF-8 text, where
 * ImportError gets the offset of the first offending byte.
 */
#include "interchange/storabletext.h"

#include "data/wellformed.h"
#include "interchange/importerror.h"

#include <cstring>

bool IsStorableCharacter(char32_t code) {
    return code != 0 && !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
}

void RequireStorableText(std::string_view text) {
    if (const std::optional<XmlProblem> problem = FindInvalidUtf8(text))
        throw ImportError(text, problem->offset, problem->reason);
    // NUL is well-formed UTF-8, so it needs its own search.
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        throw ImportError(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), "NUL character");
}
