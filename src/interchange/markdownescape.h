#pragma once

#include <string>
#include <string_view>

// Text inside Markdown that a reader takes literally. Backslashes go before the characters Markdown reads as
// emphasis, code, links, strike-through or raw HTML; at the start of a line also before those that would make a
// heading, a list, a quote or a rule. Line breaks and the spaces at either end of a line, which Markdown drops,
// become character references, as do control characters.
void AppendMarkdownLine(std::string& out, std::string_view text, bool atLineStart);

// The literal text of Markdown inline text: backslash escapes and character references resolved.
std::string UnescapeMarkdown(std::string_view text);
