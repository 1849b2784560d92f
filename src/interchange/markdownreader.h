#pragma once

#include "data/outlineitem.h"

#include <memory>
#include <string_view>

// Makes a document root bound to cell from Markdown: every list item ("-", "*", "+" or "1.") becomes an item, nested
// as the list is; "[ ]" and "[x]" after the marker give the check mark, a title struck through ("~~title~~") the
// deleted mark, and the paragraphs below an item its note. Headings "#" to "######" are levels too: the lists and
// deeper headings below a heading are its children. Every item gets the defaults of a new item first, with the
// palette index colourIndex. Raises ImportError for text that a Tarvo file could not hold.
std::unique_ptr<COutlineItem> ReadMarkdown(std::string_view text, int* cell,
                                           std::string_view colourIndex = COutlineItem::kDefaultColourIndex);
