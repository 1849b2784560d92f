#pragma once

#include "data/outlineitem.h"

#include <memory>
#include <string_view>

// Makes a document root bound to cell from the bytes of an OPML file, decoded as its declaration says: the head's
// title becomes the outline's title, every outline element an item. Elements that Tarvo's own export wrote come back
// exactly as they were; an element from another program becomes a new item with its "text", "_note" and "_status"
// read and its other attributes kept. New items take the palette index colourIndex. Raises XmlError for text that is
// not well-formed (or not in its encoding) and ImportError for XML that is not such an outline.
std::unique_ptr<COutlineItem> ReadOpml(std::string_view text, int* cell,
                                       std::string_view colourIndex = COutlineItem::kDefaultColourIndex);
