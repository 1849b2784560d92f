#pragma once

#include "data/outlineitem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The forms copied items take on the clipboard besides the outline text, and the reading of what is pasted.
namespace clipboardform {

// Tarvo's own form: a whole outline document whose top items are the copied items, with everything they hold.
inline constexpr std::string_view kItemsMimeType = "application/x-tarvo-items";
// OPML, which other outliners paste.
inline constexpr std::string_view kOpmlMimeType = "text/x-opml";
// A Markdown list, which some programs offer beside plain text.
inline constexpr std::string_view kMarkdownMimeType = "text/markdown";

// A root bound to no document whose one child is a copy of item and its subtree. A copied document root becomes
// an ordinary item (titled after the root's element) of the palette index colourIndex, as Copy Tree makes it.
std::unique_ptr<COutlineItem> HoldCopy(const COutlineItem& item, std::string_view colourIndex);
// The same for several items, their copies in the given order.
std::unique_ptr<COutlineItem> HoldCopies(const std::vector<const COutlineItem*>& items, std::string_view colourIndex);

// The text of Tarvo's own form of the items below holder.
std::string WriteItems(const COutlineItem& holder);
// A root bound to cell holding the items of Tarvo's own form. The text is loaded as strictly as a document
// file; raises XmlError or NotAnOutlineError for anything else.
std::unique_ptr<COutlineItem> ReadItems(std::string_view text, int* cell);

// A root bound to cell holding the items of pasted plain text, each new item of the palette index colourIndex:
// a Markdown list ("-", "*", "+" or "1." first) as Markdown, text indented with spaces by its levels of
// indentation, any other text as outline text (a tab a level). Raises ImportError for text an outline cannot
// hold.
std::unique_ptr<COutlineItem> ReadText(std::string_view text, int* cell, std::string_view colourIndex);

} // namespace clipboardform
