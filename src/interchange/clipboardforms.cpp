/*
 * Puts copied items under a root of their own and turns pasted text back into items. HoldCopies
 * builds that root and WriteItems gives its XML, which ReadItems parses again. ReadText takes
 * plain text: it splits it into lines, lets the first line that is not blank decide whether it is
 * Markdown, and otherwise brings space indentation to one tab a level before the items are made.
 * The lines are views into the caller's text, which must outlive them.
 */
#include "interchange/clipboardforms.h"

#include "data/outlinefile.h"
#include "interchange/markdownreader.h"
#include "interchange/storabletext.h"

#include <vector>

namespace clipboardform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Drops the "\r" of a "\r\n" ending and makes no extra line after a final newline: "a\r\nb\n"
// gives "a" and "b", and empty text gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool IsBlankLine(std::string_view line) {
    for (const char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

std::string_view WithoutIndent(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return line.substr(at);
}

// "-", "*" or "+", or up to nine digits and "." or ")", then a blank or the end of the line.
bool StartsWithListMarker(std::string_view rest) {
    std::size_t length = 0;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '*' || rest[0] == '+')) {
        length = 1;
    } else {
        while (length < rest.size() && length < 9 && rest[length] >= '0' && rest[length] <= '9')
            ++length;
        // "2024" fails because no "." or ")" follows, and ten digits fail because the tenth stands
        // where the mark should be.
        if (length == 0 || length >= rest.size() || (rest[length] != '.' && rest[length] != ')')) return false;
        ++length;
    }
    // The blank keeps "-5" and "1.5" from passing as list items.
    return length == rest.size() || IsBlank(rest[length]);
}

bool IsMarkdownList(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines)
        if (!IsBlankLine(line)) return StartsWithListMarker(WithoutIndent(line));
    return false;
}

bool IsSpaceIndented(const std::vector<std::string_view>& lines) {
    // One such line is enough to have the whole text converted; lines that begin with a tab do not
    // count.
    for (const std::string_view line : lines)
        if (!line.empty() && line[0] == ' ' && !IsBlankLine(line)) return true;
    return false;
}

// Columns of a line's leading blanks, a tab to the next multiple of four.
std::size_t IndentWidth(std::string_view line) {
    std::size_t width = 0;
    // Two spaces and then a tab give 1, 2, 4: the tab fills up to the stop rather than adding
    // four.
    for (std::size_t at = 0; at < line.size() && IsBlank(line[at]); ++at)
        width = line[at] == '\t' ? (width / 4 + 1) * 4 : width + 1;
    return width;
}

// Each deeper indentation opens one level, whatever its width; a shallower one closes the levels deeper than it.
// Blank lines, which only space the text out, make no items.
std::string TabsForIndentation(const std::vector<std::string_view>& lines) {
    std::string out;
    // The widths of the open levels, strictly increasing. Widths 0, 4, 8, 2 give 0, 1, 2, 1 tabs:
    // the 2 closes 8 and 4, then opens its own level under 0.
    std::vector<std::size_t> open;
    for (const std::string_view line : lines) {
        if (IsBlankLine(line)) continue;
        const std::size_t width = IndentWidth(line);
        while (!open.empty() && open.back() > width)
            open.pop_back();
        if (open.empty() || open.back() < width) open.push_back(width);
        // The step above leaves at least one level open, so the subtraction cannot wrap.
        out.append(open.size() - 1, '\t');
        out += WithoutIndent(line);
        out += '\n';
    }
    return out;
}

} // namespace

std::unique_ptr<COutlineItem> HoldCopy(const COutlineItem& item, std::string_view colourIndex) {
    return HoldCopies({&item}, colourIndex);
}

std::unique_ptr<COutlineItem> HoldCopies(const std::vector<const COutlineItem*>& items, std::string_view colourIndex) {
    auto holder = std::make_unique<COutlineItem>();
    holder->InitRoot(nullptr);
    for (const COutlineItem* item : items) {
        auto copy = std::unique_ptr<COutlineItem>(static_cast<COutlineItem*>(item->Clone().release()));
        // The copy belongs to no document: its changes write no document's dirty cell.
        copy->SetDirtyCallback(nullptr);
        // Done before the copy is added, so that it goes in as an ordinary item.
        if (copy->IsRoot()) copy->DemoteRoot(colourIndex);
        holder->Add(std::move(copy), /*isProperty=*/false);
    }
    return holder;
}

std::string WriteItems(const COutlineItem& holder) {
    return holder.GetXml();
}

std::unique_ptr<COutlineItem> ReadItems(std::string_view text, int* cell) {
    return ParseOutline(text, cell);
}

std::unique_ptr<COutlineItem> ReadText(std::string_view text, int* cell, std::string_view colourIndex) {
    RequireStorableText(text);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (IsMarkdownList(lines)) return ReadMarkdown(text, cell, colourIndex);
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    // Only converted text loses its blank lines; other text is passed on unchanged.
    root->AddItemsFromText(IsSpaceIndented(lines) ? TabsForIndentation(lines) : std::string(text), colourIndex);
    return root;
}

} // namespace clipboardform
