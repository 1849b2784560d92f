#pragma once

#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "data/textsink.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The formats an outline goes out in and comes in from, besides Tarvo's own.
enum class InterchangeFormat { kOpml, kMarkdown, kText };

// "opml", "markdown" or "text".
std::optional<InterchangeFormat> FormatNamed(std::string_view name);
// By the file's extension, in any case: ".opml", ".md" (or ".markdown"), ".txt".
std::optional<InterchangeFormat> FormatOfPath(std::string_view path);

struct ExportOptions {
    // The title OPML gives an outline that has none of its own.
    std::string title;
    // Names tags in OPML beside their identifiers.
    const CTagVocabulary* tags = nullptr;
};

// Appends the whole outline below root in the format. Text is the outline text without notes.
void ExportOutline(const COutlineItem& root, InterchangeFormat format, const ExportOptions& options, TextSink& out);
void ExportOutline(const COutlineItem& root, InterchangeFormat format, const ExportOptions& options, std::string& out);

// A new document root bound to cell, made from text in the format; new items take the palette index colourIndex.
// Raises ImportError (or XmlError for OPML that is not well-formed) with the line and column of the fault.
std::unique_ptr<COutlineItem> ImportOutline(std::string_view text, InterchangeFormat format, int* cell,
                                            std::string_view colourIndex = COutlineItem::kDefaultColourIndex);
