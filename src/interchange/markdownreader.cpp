/*
 * Reads Markdown line by line into an outline tree: headings and list items become items, other
 * text becomes notes. The reader keeps two stacks, the headings in force and the list items still
 * open, and a new item's parent is taken from their tops. Note lines collect in a buffer for one
 * target item and are stored when the target changes or the text ends. Titles and note lines are
 * unescaped only after their markup has been recognised, so escaped marks stay text.
 */
#include "interchange/markdownreader.h"

#include "data/texthelpers.h"

#include "interchange/markdownescape.h"
#include "interchange/storabletext.h"

#include <optional>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The width of the line's leading blanks (tabs to the next multiple of four) and where its text starts.
struct Indentation {
    std::size_t columns = 0;
    std::size_t bytes = 0;
};

Indentation MeasureIndent(std::string_view line) {
    Indentation indent;
    for (; indent.bytes < line.size() && IsBlank(line[indent.bytes]); ++indent.bytes)
        indent.columns = line[indent.bytes] == '\t' ? (indent.columns / 4 + 1) * 4 : indent.columns + 1;
    return indent;
}

// The line without up to columns of its leading blanks.
std::string_view StripColumns(std::string_view line, std::size_t columns) {
    // Columns are counted as in MeasureIndent. A tab that crosses the limit goes as a whole: with
    // columns 2, a leading tab moves from 0 to 4 and is removed.
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < line.size() && column < columns && IsBlank(line[at])) {
        column = line[at] == '\t' ? (column / 4 + 1) * 4 : column + 1;
        ++at;
    }
    return line.substr(at);
}

struct ListMarker {
    std::size_t width; // from the marker to where the item's text starts
    std::string_view text;
};

std::optional<ListMarker> MatchListMarker(std::string_view rest) {
    std::size_t length = 0;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*')) {
        length = 1;
    } else {
        while (length < rest.size() && length < 9 && rest[length] >= '0' && rest[length] <= '9')
            ++length;
        if (length == 0 || length >= rest.size() || (rest[length] != '.' && rest[length] != ')')) return std::nullopt;
        ++length;
    }
    // A mark must be followed by a blank or end the line: "-" alone is an empty item, "-5" and
    // "3.14" are no items.
    if (length < rest.size() && !IsBlank(rest[length])) return std::nullopt;
    std::size_t spaces = 0;
    while (length + spaces < rest.size() && IsBlank(rest[length + spaces]))
        ++spaces;
    const bool empty = length + spaces == rest.size();
    // Text after five or more blanks is indented code inside the item; the item's text column is after one.
    const std::size_t width = length + (empty || spaces > 4 ? 1 : spaces);
    return ListMarker{width, rest.substr(length + spaces)};
}

// The heading level and text of an ATX heading ("## Title ##").
std::optional<std::pair<int, std::string_view>> MatchHeading(std::string_view rest) {
    int level = 0;
    while (static_cast<std::size_t>(level) < rest.size() && rest[static_cast<std::size_t>(level)] == '#')
        ++level;
    if (level == 0 || level > 6) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(level));
    // "#5" is no heading, since a blank must follow the marks; "#" alone is a heading with an
    // empty title.
    if (!rest.empty() && !IsBlank(rest[0])) return std::nullopt;
    rest = TrimEnd(TrimStart(rest));
    // A closing run of "#" counts only after a blank (or as the whole text).
    std::size_t closing = rest.size();
    while (closing > 0 && rest[closing - 1] == '#')
        --closing;
    // "Title ##" becomes "Title", while "C#" keeps its mark because no blank stands before it.
    if (closing == 0 || IsBlank(rest[closing - 1])) rest = TrimEnd(rest.substr(0, closing));
    return std::make_pair(level, rest);
}

bool IsThematicBreak(std::string_view rest) {
    if (rest.empty() || (rest[0] != '-' && rest[0] != '*' && rest[0] != '_')) return false;
    std::size_t marks = 0;
    for (const char c : rest) {
        if (c == rest[0]) {
            ++marks;
        } else if (!IsBlank(c)) {
            return false;
        }
    }
    // Blanks between the marks are allowed, so "- - -" is a break. It would also match as a list
    // item, which is why ReadLine tests for breaks first.
    return marks >= 3;
}

struct Title {
    std::string text;
    bool checked = false;
    bool deleted = false;
};

Title ReadTitle(std::string_view text) {
    Title title;
    text = TrimEnd(text);
    // The box comes before the strike-through: "[x] ~~Done~~" gives a checked, deleted item titled
    // "Done". A box with nothing after it gives an empty title.
    if (text.size() >= 3 && text[0] == '[' && text[2] == ']' && (text[1] == ' ' || text[1] == 'x' || text[1] == 'X') &&
        (text.size() == 3 || IsBlank(text[3]))) {
        title.checked = text[1] != ' ';
        text = TrimStart(text.substr(3));
    }
    // The marks must enclose the whole title and not recur inside it, so "~~a~~ b ~~c~~" stays
    // text. Four characters are the least, as the opening and closing marks may not overlap.
    if (text.size() >= 4 && text.starts_with("~~") && text.ends_with("~~") &&
        text.substr(2, text.size() - 4).find("~~") == std::string_view::npos) {
        title.deleted = true;
        text = text.substr(2, text.size() - 4);
    }
    title.text = UnescapeMarkdown(text);
    return title;
}

// Serves for one text only, since Read hands the tree over at its end. The item pointers in the
// members point into the tree that m_root owns.
class MarkdownReader {
public:
    MarkdownReader(int* cell, std::string_view colourIndex)
        : m_root(std::make_unique<COutlineItem>()), m_colourIndex(colourIndex) {
        m_root->InitRoot(cell);
    }

    std::unique_ptr<COutlineItem> Read(std::string_view text) {
        std::size_t start = 0;
        std::string_view line;
        while (NextLine(text, start, line))
            ReadLine(line);
        // The last note has no following item or heading to store it.
        FlushNote();
        for (const xml_item::Ptr& item : m_root->Children())
            static_cast<COutlineItem&>(*item).ApplyAttributesToFlags();
        return std::move(m_root);
    }

private:
    // Open list items run from the outermost to the innermost.
    struct OpenItem {
        COutlineItem* item;
        std::size_t contentColumn;
    };
    // Levels rise strictly through m_sections, because StartSection removes those of the same or a
    // deeper level first.
    struct Section {
        int level;
        COutlineItem* item;
    };

    void ReadLine(std::string_view line) {
        if (TrimStart(line).empty()) {
            m_blankBefore = true;
            // Blank lines count only once a note has text, so those between a title and its note
            // are dropped.
            if (m_noteStarted) ++m_pendingBlanks;
            return;
        }
        const Indentation indent = MeasureIndent(line);
        const std::string_view rest = line.substr(indent.bytes);
        // Open items whose text column the line reaches; their column grows with their depth.
        std::size_t inside = 0;
        // After "- a", whose text column is 2, the line "  - b" reaches column 2 and becomes a
        // child of a. A following "- c" reaches no open item and becomes a sibling of a.
        while (inside < m_open.size() && m_open[inside].contentColumn <= indent.columns)
            ++inside;
        // Inside a list item or from four columns on, a line starting with "#" is not taken as a
        // heading.
        if (inside == 0 && indent.columns <= 3) {
            if (const auto heading = MatchHeading(rest)) return StartSection(heading->first, heading->second);
            if (IsThematicBreak(rest)) {
                m_open.clear();
                // Without a heading the target becomes null, and the next text line makes an item
                // of its own.
                return StartNote(CurrentSection(), 0);
            }
        }
        if (const auto marker = MatchListMarker(rest)) {
            // Closes the items the line does not reach, so the new item's parent is the last one
            // left.
            m_open.resize(inside);
            COutlineItem& parent = inside > 0 ? *m_open.back().item : SectionOrRoot();
            COutlineItem* item = AddItem(parent, ReadTitle(marker->text));
            m_open.push_back({item, indent.columns + marker->width});
            return StartNote(item, m_open.back().contentColumn);
        }
        // A line right below a paragraph continues it even when it is indented less.
        const bool lazy = !m_blankBefore && m_noteTarget;
        // After "- a", a line "b" right below joins the note of a. With a blank line between, a is
        // closed first and b goes to the heading, or becomes a top item if there is none.
        if (!lazy && inside < m_open.size()) {
            m_open.resize(inside);
            StartNote(inside > 0 ? m_open.back().item : CurrentSection(), inside > 0 ? m_open.back().contentColumn : 0);
        }
        if (!m_noteTarget) {
            // Text before any item or heading is an item of its own.
            COutlineItem* item = AddItem(*m_root, ReadTitle(rest));
            return StartNote(item, 0);
        }
        // Removes only the item's own indentation, so deeper indentation stays in the note.
        // Outside a list item the leading blanks all go.
        AppendNoteLine(m_noteColumn > 0 ? StripColumns(line, m_noteColumn) : rest);
    }

    void StartSection(int level, std::string_view title) {
        // With "# A", "### B" and "## C", C removes B and becomes a child of A. This must happen
        // before SectionOrRoot picks the parent.
        while (!m_sections.empty() && m_sections.back().level >= level)
            m_sections.pop_back();
        COutlineItem* item = AddItem(SectionOrRoot(), ReadTitle(title));
        m_sections.push_back({level, item});
        m_open.clear();
        StartNote(item, 0);
    }

    [[nodiscard]] COutlineItem* CurrentSection() const { return m_sections.empty() ? nullptr : m_sections.back().item; }
    [[nodiscard]] COutlineItem& SectionOrRoot() const { return m_sections.empty() ? *m_root : *m_sections.back().item; }

    COutlineItem* AddItem(COutlineItem& parent, const Title& title) const {
        auto* item = static_cast<COutlineItem*>(parent.Add(std::make_unique<COutlineItem>(), /*isProperty=*/false));
        item->InitNewItem(m_colourIndex);
        item->SetName(COutlineItem::kItemName);
        item->SetTitle(title.text);
        if (title.checked) item->SetChecked(true);
        if (title.deleted) item->SetDeleted(true);
        return item;
    }

    // Lines that follow go to the note of target, without up to column blanks of indentation.
    void StartNote(COutlineItem* target, std::size_t column) {
        // Must come before the target changes, since the buffered lines belong to the old one.
        FlushNote();
        m_noteTarget = target;
        m_noteColumn = column;
        m_blankBefore = false;
    }

    void AppendNoteLine(std::string_view line) {
        // Ends the previous line and adds the blank ones held back: one blank line gives two line
        // breaks. Blank lines at the end of a note are never written.
        if (m_noteStarted) m_note.append(m_pendingBlanks + 1, '\n');
        // Trimming comes before unescaping, so a final blank written as "&#32;" is kept.
        m_note += UnescapeMarkdown(TrimEnd(line));
        m_noteStarted = true;
        m_pendingBlanks = 0;
        m_blankBefore = false;
    }

    void FlushNote() {
        // An item without note lines gets no SetNote call.
        if (m_noteTarget && m_noteStarted) m_noteTarget->SetNote(m_note);
        m_note.clear();
        m_noteStarted = false;
        m_pendingBlanks = 0;
    }

    std::unique_ptr<COutlineItem> m_root;
    // Only a view: the caller's text must live as long as the reader.
    std::string_view m_colourIndex;
    std::vector<OpenItem> m_open;
    std::vector<Section> m_sections;
    COutlineItem* m_noteTarget = nullptr;
    std::size_t m_noteColumn = 0;
    std::string m_note;
    bool m_noteStarted = false;
    std::size_t m_pendingBlanks = 0;
    bool m_blankBefore = false;
};

} // namespace

std::unique_ptr<COutlineItem> ReadMarkdown(std::string_view text, int* cell, std::string_view colourIndex) {
    RequireStorableText(text);
    // The reader is a temporary that lasts until Read has returned, so its view of colourIndex
    // stays valid throughout.
    return MarkdownReader(cell, colourIndex).Read(WithoutByteOrderMark(text));
}
