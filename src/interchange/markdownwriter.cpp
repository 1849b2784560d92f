#include "interchange/markdownwriter.h"

#include "data/treewalk.h"
#include "interchange/markdownescape.h"

namespace {

constexpr std::size_t kLevelIndent = 2; // the width of "- ", so that a child list sits inside its item

// The note's lines at the item's content indent. Markdown drops blank lines at either end of a paragraph, so the
// line breaks there are written as character references on the first and the last line.
void WriteNote(std::string& out, std::string_view note, std::size_t indent) {
    std::size_t leading = 0;
    while (leading < note.size() && note[leading] == '\n')
        ++leading;
    std::size_t trailing = 0;
    while (trailing < note.size() - leading && note[note.size() - 1 - trailing] == '\n')
        ++trailing;
    std::string_view body = note.substr(leading, note.size() - leading - trailing);
    out += '\n'; // a blank line keeps the note out of the title's paragraph
    bool first = true;
    while (true) {
        const std::size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        const bool last = end == std::string_view::npos;
        if (!line.empty() || first || last) {
            out.append(indent, ' ');
            if (first) {
                for (std::size_t i = 0; i < leading; ++i)
                    out += "&#10;";
            }
            AppendMarkdownLine(out, line, /*atLineStart=*/!(first && leading > 0));
            if (last) {
                for (std::size_t i = 0; i < trailing; ++i)
                    out += "&#10;";
            }
        }
        out += '\n';
        if (last) break;
        body.remove_prefix(end + 1);
        first = false;
    }
}

} // namespace

void WriteMarkdown(const COutlineItem& root, TextSink& out) {
    // Each item is made in one buffer and handed on, so memory follows the largest item, not the whole text.
    std::string piece;
    WalkPreOrder(root, [&out, &piece](const COutlineItem& item, std::size_t depth) {
        if (depth == 0) return;
        const std::size_t indent = (depth - 1) * kLevelIndent;
        piece.clear();
        piece.append(indent, ' ');
        piece += item.IsChecked() ? "- [x]" : "- [ ]";
        const std::string title = item.GetTitle();
        if (item.IsDeleted()) {
            piece += " ~~";
            AppendMarkdownLine(piece, title, /*atLineStart=*/false);
            piece += "~~";
        } else if (!title.empty()) {
            piece += ' ';
            AppendMarkdownLine(piece, title, /*atLineStart=*/false);
        }
        piece += '\n';
        const std::string note = item.GetNote();
        if (!note.empty()) WriteNote(piece, note, indent + kLevelIndent);
        out += piece;
    });
}

void WriteMarkdown(const COutlineItem& root, std::string& out) {
    TextSink sink(out);
    WriteMarkdown(root, sink);
}
