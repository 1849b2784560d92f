/*
 * Turns outline items into plain text and print rows, and indented text back into items. Both
 * outputs walk the subtree in pre-order, so a parent comes before its children and depth becomes
 * indent: tabs in the text, four spaces a level in print. Reading text back reverses the tab rule,
 * building the new items under a temporary holder before copies of them join the item. Print rows
 * go through a column mask that picks the cells and also decides which items appear.
 */
#include "data/outlineitem.h"

#include "data/dates.h"
#include "data/texthelpers.h"
#include "data/textsink.h"
#include "data/treewalk.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kNoteLineLength = 112;
constexpr const char* kPrintIndent = "    ";

PrintRow MakePrintRow(const COutlineItem& item, unsigned mask, const std::string& indent, std::string_view dateFormat) {
    PrintRow row;
    row[printcol::kTitle] = indent + item.GetTitle();
    if (mask & printcol::kPriority) {
        const std::string priority = item.GetPriority();
        row[printcol::kPriority] = priority.empty() ? "-" : priority;
    }
    // The cell is added even when its text is empty, so a row has a key for each of these columns
    // that was asked for.
    if (mask & printcol::kDeleted) row.emplace(printcol::kDeleted, item.GetAttribute("deleted") != "0" ? "yes" : "");
    if (mask & printcol::kChecked) row.emplace(printcol::kChecked, item.GetAttribute("checked") != "no" ? "x" : "");
    if (mask & printcol::kProgress) {
        const std::string progress = item.GetProgress();
        row[printcol::kProgress] = progress.empty() ? "0" : progress;
    }
    if (mask & printcol::kDue) row[printcol::kDue] = FormatHandheldDate(item.GetDueTime(), dateFormat);
    if (mask & printcol::kStart) row[printcol::kStart] = FormatHandheldDate(item.GetStartTime(), dateFormat);
    if (mask & printcol::kFinish) row[printcol::kFinish] = FormatHandheldDate(item.GetFinishTime(), dateFormat);
    if (mask & printcol::kCreate) row[printcol::kCreate] = FormatHandheldDate(item.GetCreateTime(), dateFormat);
    return row;
}

} // namespace

void COutlineItem::WriteOutlineText(TextSink& out, const std::string& indent, bool includeNotes) const {
    // Appended in pre-order; an item's indent is its depth in tabs after the given prefix.
    WalkPreOrder(*this, [&](const COutlineItem& item, std::size_t depth) {
        out += indent;
        out.Append(depth, '\t');
        out += item.GetTitle();
        out += '\n';
        // Notes go out as stored, without the prefix or tabs of their item, so their lines begin
        // at the left margin.
        if (includeNotes) {
            const std::string note = item.GetNote();
            if (!note.empty()) {
                out += note;
                out += '\n';
            }
        }
    });
}

std::string& COutlineItem::BuildOutlineText(std::string& text, const std::string& indent, bool includeNotes) const {
    TextSink sink(text);
    WriteOutlineText(sink, indent, includeNotes);
    return text;
}

void COutlineItem::AddItemsFromText(const std::string& text, std::string_view colourIndex) {
    if (text.empty()) return;
    COutlineItem holder;
    // Each leading tab nests a line one level deeper below the line before, as far as there is a level to go
    // to: the new item becomes the last child of the item on the rightmost path at the level above.
    std::vector<COutlineItem*> rightmost;
    std::size_t start = 0;
    std::string_view line;
    while (NextLine(text, start, line)) {
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        line.remove_prefix(tabs);
        // With "A" followed by a line of three tabs and "B", the path holds one item, so the level
        // is min(3, 1) = 1 and B becomes a child of A. The surplus tabs are dropped, not kept in
        // the title.
        const std::size_t level = std::min(tabs, rightmost.size());
        COutlineItem* parent = level == 0 ? &holder : rightmost[level - 1];

        auto created = std::make_unique<COutlineItem>();
        // Named as an item, or the save writes it as an element without a name that no load reads as an item.
        created->SetName(kItemName);
        created->InitNewItem(colourIndex);
        created->SetTitle(std::string(line));
        // Cuts off the branch that the new item closes. After A and its child B, a line with one
        // tab and "C" leaves only A on the path, then C takes B's place there.
        rightmost.resize(level);
        rightmost.push_back(static_cast<COutlineItem*>(parent->Add(std::move(created), /*isProperty=*/false)));
    }
    // The holder owns the built items and dies with this call, so clones join this item, in the
    // order of the text.
    for (const Ptr& top : holder.Children()) {
        xml_item* copy = Add(top->Clone(), /*isProperty=*/false);
        copy->SetDirtyCallback(GetDirtyCallback());
    }
}

void COutlineItem::CollectPrintRows(PrintRows* rows, unsigned columnMask, const std::string& indent,
                                    std::string_view dateFormat) const {
    if (!rows) return;
    WalkPreOrder(*this, [&](const COutlineItem& item, std::size_t depth) {
        if (item.IsRoot()) return WalkStep::kContinue;
        // The two bits do double duty: without the deleted or checked column, items in that state
        // are left out of the printout.
        if ((item.IsDeleted() && !(columnMask & printcol::kDeleted)) ||
            (item.IsChecked() && !(columnMask & printcol::kChecked)))
            return WalkStep::kSkipChildren; // the item and its whole subtree stay out
        std::string rowIndent = indent;
        for (std::size_t i = 0; i < depth; ++i)
            rowIndent += kPrintIndent;
        rows->push_back(MakePrintRow(item, columnMask, rowIndent, dateFormat));
        // Note lines become rows of their own with the note key alone, right after their item. The
        // note of an item with an empty title is not printed.
        if ((columnMask & printcol::kNoteLine) && !item.GetTitle().empty()) {
            for (std::string& line : SplitNoteLines(item.GetNote()))
                rows->push_back(PrintRow{{printcol::kNoteLine, std::move(line)}});
        }
        return WalkStep::kContinue;
    });
}

// Runs of line breaks count as one, so blank lines vanish and "\r\n" needs no special case. An
// empty text gives no lines.
std::vector<std::string> COutlineItem::SplitNoteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == '\r' || text[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        // A line of 250 bytes gives pieces of 112, 112 and 26. After a trailing line break start
        // equals i, so no empty piece is added.
        for (std::size_t at = start; at < i; at += kNoteLineLength)
            lines.push_back(text.substr(at, std::min(kNoteLineLength, i - at)));
    }
    return lines;
}
