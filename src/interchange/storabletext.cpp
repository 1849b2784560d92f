#include "interchange/storabletext.h"

#include "interchange/importerror.h"

#include <cstdio>
#include <string>

namespace {

// Length of the UTF-8 sequence at text[at] and its code point; 0 when it is not a valid, shortest sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

bool IsStorableCharacter(char32_t code) {
    return code != 0 && !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
}

void RequireStorableText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of plain ASCII are the common case.
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte > 0 && byte < 0x80) {
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, at, code);
        if (length == 0) throw ImportError(text, at, "the text is not UTF-8");
        if (!IsStorableCharacter(code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            throw ImportError(text, at, std::string("character ") + hex + " cannot be kept in an outline");
        }
        at += length;
    }
}
