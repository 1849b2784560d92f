/*
 * Converts outlines to and from other formats through one table, whose rows pair names and
 * extensions with a write and a read function. A caller looks up a row by name or by file path,
 * then hands it to ExportOutline or ImportOutline, which call the row's function pointer. The
 * small adapters give the writers one common signature and drop the options a format does not use.
 * The texts for dialogs, messages and usage walk the same table, so they follow its rows and their
 * order.
 */
#include "interchange/interchange.h"

#include "data/texthelpers.h"

#include "interchange/icalreader.h"
#include "interchange/icalwriter.h"
#include "interchange/markdownreader.h"
#include "interchange/markdownwriter.h"
#include "interchange/opmlreader.h"
#include "interchange/opmlwriter.h"
#include "interchange/storabletext.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

// Looks only at the part after the last slash, so a dot in a folder name does not count:
// "a.b/notes" gives an empty result. A dot that starts the name begins no extension either, while
// "x.tar.MD" gives "md".
std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::unique_ptr<COutlineItem> ReadOutlineText(std::string_view text, int* cell, std::string_view colourIndex) {
    // The check sees the text as given, with any byte order mark, which is taken off only for the
    // parsing below.
    RequireStorableText(text);
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    root->AddItemsFromText(std::string(WithoutByteOrderMark(text)), colourIndex);
    return root;
}

void WriteOpmlFormat(const COutlineItem& root, const ExportOptions& options, TextSink& out) {
    WriteOpml(root, {options.title, options.tags}, out);
}

void WriteMarkdownFormat(const COutlineItem& root, const ExportOptions& /*options*/, TextSink& out) {
    WriteMarkdown(root, out);
}

void WriteOutlineTextFormat(const COutlineItem& root, const ExportOptions& /*options*/, TextSink& out) {
    for (const xml_item::Ptr& top : root.Children())
        static_cast<const COutlineItem&>(*top).WriteOutlineText(out, "", /*includeNotes=*/false);
}

void WriteIcalFormat(const COutlineItem& root, const ExportOptions& options, TextSink& out) {
    // The clock is read once per export, so the whole calendar gets the same stamp.
    WriteIcal(root, {options.title, options.tags, std::time(nullptr)}, out);
}

const std::vector<InterchangeFormat>& FormatTable() {
    // Built on the first call and kept until the program ends, so the row pointers returned by
    // FormatNamed and FormatOfPath stay valid and may be stored.
    static const std::vector<InterchangeFormat> formats{
        {"opml", "OPML", "OPML Files", {"opml"}, WriteOpmlFormat, ReadOpml},
        {"markdown", "Markdown", "Markdown Files", {"md", "markdown"}, WriteMarkdownFormat, ReadMarkdown},
        {"text", "outline text", "Outline Text Files", {"txt"}, WriteOutlineTextFormat, ReadOutlineText},
        {"ics", "iCalendar", "iCalendar Files", {"ics", "ical"}, WriteIcalFormat, ReadIcal},
    };
    return formats;
}

std::string Patterns(const InterchangeFormat& format) {
    std::string patterns;
    for (std::string_view extension : format.extensions)
        patterns.append(patterns.empty() ? "" : " ").append("*.").append(extension);
    return patterns;
}

} // namespace

std::span<const InterchangeFormat> InterchangeFormats() {
    return FormatTable();
}

const InterchangeFormat* FormatNamed(std::string_view name) {
    for (const InterchangeFormat& format : InterchangeFormats())
        if (format.name == name) return &format;
    return nullptr;
}

const InterchangeFormat* FormatOfPath(std::string_view path) {
    // A path without an extension gives an empty string here, which equals no row's extension, so
    // the result is null.
    const std::string extension = LowerExtension(path);
    for (const InterchangeFormat& format : InterchangeFormats())
        for (std::string_view known : format.extensions)
            if (extension == known) return &format;
    return nullptr;
}

std::string FormatNames(std::string_view separator) {
    std::string names;
    for (const InterchangeFormat& format : InterchangeFormats())
        names.append(names.empty() ? "" : separator).append(format.name);
    return names;
}

std::string DialogFilter(const InterchangeFormat& format) {
    return std::string(format.fileKind) + " (" + Patterns(format) + ")";
}

std::string AllExtensionPatterns() {
    std::string patterns;
    for (const InterchangeFormat& format : InterchangeFormats())
        patterns.append(patterns.empty() ? "" : " ").append(Patterns(format));
    return patterns;
}

std::string FormatTitlesWithExtensions() {
    const std::span<const InterchangeFormat> formats = InterchangeFormats();
    std::string text;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // The last title is joined with " and ", the ones before it with commas: four rows read
        // "A, B, C and D".
        if (i > 0) text += i + 1 == formats.size() ? " and " : ", ";
        text.append(formats[i].title).append(" (");
        for (std::size_t e = 0; e < formats[i].extensions.size(); ++e)
            text.append(e > 0 ? ", ." : ".").append(formats[i].extensions[e]);
        text += ')';
    }
    return text;
}

std::string FileArguments(std::string_view prefix) {
    std::string arguments;
    // Takes the first extension of each row, so a row must list at least one.
    for (const InterchangeFormat& format : InterchangeFormats())
        arguments.append(arguments.empty() ? "" : "|").append(prefix).append(".").append(format.extensions.front());
    return arguments;
}

void ExportOutline(const COutlineItem& root, const InterchangeFormat& format, const ExportOptions& options,
                   TextSink& out) {
    format.write(root, options, out);
}

void ExportOutline(const COutlineItem& root, const InterchangeFormat& format, const ExportOptions& options,
                   std::string& out) {
    TextSink sink(out);
    ExportOutline(root, format, options, sink);
}

std::unique_ptr<COutlineItem> ImportOutline(std::string_view text, const InterchangeFormat& format, int* cell,
                                            std::string_view colourIndex) {
    return format.read(text, cell, colourIndex);
}
