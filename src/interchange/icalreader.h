#pragma once

#include "data/outlineitem.h"

#include <memory>
#include <string_view>

// Makes a document root bound to cell from an iCalendar file: each VTODO becomes an item (and each VEVENT a dated
// one), nested by RELATED-TO, with its title, note, dates, completion, priority, progress and repeat rule read;
// every other property and sub-component is kept for the next export. New items take the palette index
// colourIndex. Raises ImportError with the line of the first line libical cannot read, and for text that is no
// calendar.
std::unique_ptr<COutlineItem> ReadIcal(std::string_view text, int* cell,
                                       std::string_view colourIndex = COutlineItem::kDefaultColourIndex);
