// The widths of the tree-list control's columns: the title column that takes what the others leave, and a
// column fitted to its cells.
#include "treelist/treelistctrl.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

namespace {

// How many rows besides those on screen a fit looks at, spread evenly over all shown rows: enough to find the
// wide ones in practice, and the same small cost for a million items as for a hundred.
constexpr int kFitSampleRows = 256;

// The room a cell's text needs beside it, as the painter leaves it: the label's 2 pixels on each side, a cell's 6.
constexpr int kLabelPadding = 4;
constexpr int kCellPadding = 12;

} // namespace

void CTreeListCtrl::SetStretchTitleColumn(bool on) {
    m_stretchTitle = on;
    if (GetColumnCount() > 0) m_titleOwnWidth = m_header->sectionSize(0);
    ApplyStretch();
}

int CTreeListCtrl::GetColumnOwnWidth(int column) const {
    if (column == 0 && m_stretchTitle && GetColumnCount() > 0) return m_titleOwnWidth;
    return GetColumnWidth(column);
}

void CTreeListCtrl::ApplyStretch() {
    if (!m_stretchTitle || m_stretching || GetColumnCount() == 0) return;
    int others = 0;
    for (int c = 1; c < GetColumnCount(); ++c)
        if (!m_header->isSectionHidden(c)) others += m_header->sectionSize(c);
    const int width = std::max(m_titleOwnWidth, viewport()->width() - others);
    if (width == m_header->sectionSize(0)) return;
    m_stretching = true;
    m_header->resizeSection(0, width);
    m_stretching = false;
}

void CTreeListCtrl::OnTitleSectionResized(int column, int newSize) {
    // A width the user drags or the program sets is the title column's own; one the stretch gives is not. The
    // header sizes a dragged section by the pointer's moves, so the title may follow while another is dragged.
    if (column == 0 && m_headerResizing && !m_stretching) m_titleOwnWidth = newSize;
    ApplyStretch();
}

int CTreeListCtrl::CellContentWidth(CTreeListNode* node, int column, const QFontMetrics& metrics) const {
    const CTreeListRow& row = *node->row;
    if (column == 0) {
        const int checkBox = m_checkBoxes ? m_indentWidth : 0;
        const int left = node->level * m_indentWidth + checkBox + m_indentWidth;
        return left + metrics.horizontalAdvance(QString::fromStdString(row.label)) + kLabelPadding;
    }
    // The selected row's drop-down marker keeps its text clear of it.
    const bool marker = node == m_selected && row.IsDropDownCell(column);
    const int reserve = marker ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    return metrics.horizontalAdvance(QString::fromStdString(row.GetText(column))) + kCellPadding + reserve;
}

int CTreeListCtrl::MeasureColumnContent(int column) {
    if (column < 0 || column >= GetColumnCount()) return 0;
    const int count = GetItemCount();
    std::vector<int> rows;
    const int top = GetTopIndex();
    for (int r = top; r < std::min(count, top + GetCountPerPage() + 1); ++r)
        rows.push_back(r);
    const int step = std::max(1, (count + kFitSampleRows - 1) / kFitSampleRows);
    for (int r = 0; r < count; r += step)
        rows.push_back(r);
    QFont boldFont = font();
    boldFont.setWeight(QFont::Bold);
    const QFontMetrics plain(font());
    const QFontMetrics bold(boldFont);
    int widest = m_header->sectionSizeHint(column);
    for (const int r : rows) {
        CTreeListNode* node = GetNode(r);
        PrepareRow(node);
        widest = std::max(widest, CellContentWidth(node, column, IsRowBold(node) ? bold : plain));
    }
    return widest;
}

void CTreeListCtrl::FitColumnToContent(int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    SetColumnWidth(column, MeasureColumnContent(column));
    // The owner keeps the width as one the user set.
    OnColumnResized();
}
