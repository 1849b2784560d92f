#include "interchange/interchange.h"

#include "data/texthelpers.h"

#include "interchange/markdownreader.h"
#include "interchange/markdownwriter.h"
#include "interchange/opmlreader.h"
#include "interchange/opmlwriter.h"
#include "interchange/storabletext.h"

#include <algorithm>
#include <cctype>

namespace {

std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::unique_ptr<COutlineItem> ReadOutlineText(std::string_view text, int* cell, std::string_view colourIndex) {
    RequireStorableText(text);
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    root->AddItemsFromText(std::string(WithoutByteOrderMark(text)), colourIndex);
    return root;
}

} // namespace

std::optional<InterchangeFormat> FormatNamed(std::string_view name) {
    if (name == "opml") return InterchangeFormat::kOpml;
    if (name == "markdown") return InterchangeFormat::kMarkdown;
    if (name == "text") return InterchangeFormat::kText;
    return std::nullopt;
}

std::optional<InterchangeFormat> FormatOfPath(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == "opml") return InterchangeFormat::kOpml;
    if (extension == "md" || extension == "markdown") return InterchangeFormat::kMarkdown;
    if (extension == "txt") return InterchangeFormat::kText;
    return std::nullopt;
}

void ExportOutline(const COutlineItem& root, InterchangeFormat format, const ExportOptions& options, TextSink& out) {
    switch (format) {
    case InterchangeFormat::kOpml:
        return WriteOpml(root, {options.title, options.tags}, out);
    case InterchangeFormat::kMarkdown:
        return WriteMarkdown(root, out);
    case InterchangeFormat::kText:
        for (const xml_item::Ptr& top : root.Children())
            static_cast<const COutlineItem&>(*top).WriteOutlineText(out, "", /*includeNotes=*/false);
        return;
    }
}

void ExportOutline(const COutlineItem& root, InterchangeFormat format, const ExportOptions& options, std::string& out) {
    TextSink sink(out);
    ExportOutline(root, format, options, sink);
}

std::unique_ptr<COutlineItem> ImportOutline(std::string_view text, InterchangeFormat format, int* cell,
                                            std::string_view colourIndex) {
    switch (format) {
    case InterchangeFormat::kOpml:
        return ReadOpml(text, cell, colourIndex);
    case InterchangeFormat::kMarkdown:
        return ReadMarkdown(text, cell, colourIndex);
    case InterchangeFormat::kText:
        return ReadOutlineText(text, cell, colourIndex);
    }
    return nullptr;
}
