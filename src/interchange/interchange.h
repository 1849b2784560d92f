#pragma once

#include "data/outlineitem.h"
#include "data/tagvocabulary.h"
#include "data/textsink.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ExportOptions {
    // The title OPML gives an outline that has none of its own.
    std::string title;
    // Names tags in OPML beside their identifiers.
    const CTagVocabulary* tags = nullptr;
};

// One format an outline goes out in and comes in from, besides Tarvo's own: everything the command-line jobs, the
// File menu and their messages know of it. Adding a format is adding a row to the table in interchange.cpp.
struct InterchangeFormat {
    std::string_view name;                    // as --export takes it: "opml"
    std::string_view title;                   // in messages: "OPML"
    std::string_view fileKind;                // in the file dialogs: "OPML Files"
    std::vector<std::string_view> extensions; // without the dot, matched in any case; the first is the one written
    // Writes the whole outline below root.
    void (*write)(const COutlineItem& root, const ExportOptions& options, TextSink& out);
    // A new document root bound to cell; new items take the palette index colourIndex. Raises ImportError (or
    // XmlError) with the line and column of the fault.
    std::unique_ptr<COutlineItem> (*read)(std::string_view text, int* cell, std::string_view colourIndex);
};

// The formats, in the order the menus, the usage and the messages list them.
[[nodiscard]] std::span<const InterchangeFormat> InterchangeFormats();
// The format of that name; null when there is none.
[[nodiscard]] const InterchangeFormat* FormatNamed(std::string_view name);
// The format of the file's extension, in any case; null when there is none.
[[nodiscard]] const InterchangeFormat* FormatOfPath(std::string_view path);

// The names joined by separator: "opml|markdown|text".
[[nodiscard]] std::string FormatNames(std::string_view separator);
// "OPML Files (*.opml)".
[[nodiscard]] std::string DialogFilter(const InterchangeFormat& format);
// Every extension of every format, for a dialog that offers them all: "*.opml *.md *.markdown *.txt".
[[nodiscard]] std::string AllExtensionPatterns();
// The formats by title and extensions, for a message: "OPML (.opml), Markdown (.md, .markdown) and outline text
// (.txt)".
[[nodiscard]] std::string FormatTitlesWithExtensions();
// A file argument of each format: "IN.opml|IN.md|IN.txt" for prefix "IN".
[[nodiscard]] std::string FileArguments(std::string_view prefix);

// Writes the whole outline below root in the format. Text is the outline text without notes.
void ExportOutline(const COutlineItem& root, const InterchangeFormat& format, const ExportOptions& options,
                   TextSink& out);
void ExportOutline(const COutlineItem& root, const InterchangeFormat& format, const ExportOptions& options,
                   std::string& out);

// A new document root bound to cell, made from text in the format; new items take the palette index colourIndex.
// Raises ImportError (or XmlError for OPML that is not well-formed) with the line and column of the fault.
std::unique_ptr<COutlineItem> ImportOutline(std::string_view text, const InterchangeFormat& format, int* cell,
                                            std::string_view colourIndex = COutlineItem::kDefaultColourIndex);
