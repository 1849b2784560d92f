// Painting of the tree-list rows: only the rows and cells inside the damaged area are drawn.
#include "treelist/appearance.h"
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("...");
constexpr int kCellTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

// Lines end before their end point, as the platform's line drawing does.
void DrawHLine(QPainter& p, int x1, int x2, int y) {
    if (x2 > x1) p.drawLine(x1, y, x2 - 1, y);
}

void DrawVLine(QPainter& p, int x, int y1, int y2) {
    if (y2 > y1) p.drawLine(x, y1, x, y2 - 1);
}

void DrawFocusRect(QPainter& p, const QRect& r, const QPalette& palette) {
    QColor colour = palette.color(QPalette::Active, QPalette::HighlightedText);
    colour.setAlpha(200);
    QPen pen(colour, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

QString CTreeListCtrl::FitText(const QFontMetrics& metrics, const QString& text, int width, int margin) {
    if (text.isEmpty() || metrics.horizontalAdvance(text) + margin <= width) return text;
    const int e = metrics.horizontalAdvance(kEllipsis);
    // The fitting prefix grows with its length, so a binary search finds the longest one.
    int lo = 1;
    int hi = static_cast<int>(text.size());
    auto fits = [&](int n) { return metrics.horizontalAdvance(text.left(n)) + e + margin < width; };
    if (!fits(lo)) {
        hi = lo;
    } else {
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
    }
    int keep = std::max(1, lo);
    if (keep < text.size() && text.at(keep - 1).isHighSurrogate()) keep = keep > 1 ? keep - 1 : keep + 1;
    return text.left(keep) + kEllipsis;
}

void CTreeListCtrl::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect clip = e->rect();
    p.fillRect(clip, palette().color(QPalette::Base));
    if (m_images && m_rowHeight > 0 && GetItemCount() > 0) {
        const int top = GetTopIndex();
        const int first = top + std::max(0, clip.top()) / m_rowHeight;
        const int last = std::min(GetItemCount() - 1, top + clip.bottom() / m_rowHeight);
        for (int i = first; i <= last; ++i)
            DrawItem(p, i, clip);
    }
    if (m_gridLines && m_rowHeight > 0) {
        // Faint lines of the text colour over the base, in either appearance.
        p.setPen(MixColours(palette().color(QPalette::Base), palette().color(QPalette::Text), 0.13));
        const int right = m_header->length() - horizontalScrollBar()->value();
        for (int y = m_rowHeight - 1; y < viewport()->height(); y += m_rowHeight)
            DrawHLine(p, std::max(clip.left(), 0), std::min(right, clip.right() + 1), y);
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int x = ColumnLeft(c) + GetColumnWidth(c) - 1;
            if (x >= clip.left() && x <= clip.right()) DrawVLine(p, x, clip.top(), clip.bottom() + 1);
        }
    }
    DrawDropPlace(p);
}

// What the steps of painting one row share.
struct CTreeListCtrl::RowPaint {
    int rowIndex;
    CTreeListNode* node;
    QRect rect;
    QRect clip;
    int level;
    int firstWidth; // width of column 0
    int imageTop;
    bool selected;
    // The focused row: where the focused cell and the drop-down marker are drawn.
    bool focused;
    QColor background;
    QColor text;
    QFontMetrics metrics;
    int focusedColumn;
};

void CTreeListCtrl::DrawItem(QPainter& p, int rowIndex, const QRect& clip) {
    CTreeListNode* node = GetNode(rowIndex);
    PrepareRow(node);
    QFont f = font();
    f.setWeight(IsRowBold(node) ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    const QRect r = RowRect(rowIndex);
    const int bottom = r.top() + r.height();
    const bool selected = node->selected;
    const QColor background =
        selected ? palette().color(QPalette::Active, QPalette::Highlight) : GetRowBackColour(node);
    // An item keeps its own colour, shown only as far changed as the background needs to read it.
    const QColor text = selected ? palette().color(QPalette::Active, QPalette::HighlightedText)
                                 : ReadableOn(GetRowTextColour(node), background);
    const RowPaint row{rowIndex,
                       node,
                       r,
                       clip,
                       node->level,
                       GetColumnWidth(0),
                       bottom - m_imageHeight - (bottom - m_imageHeight - r.top()) / 2,
                       selected,
                       node == m_selected,
                       background,
                       text,
                       QFontMetrics(f),
                       ColumnAtPosition(m_focusColumn)};
    DrawRowImageAndLines(p, row);
    DrawRowBackground(p, row);
    if (m_checkBoxes) DrawRowCheckBox(p, row);
    DrawRowLabel(p, row);
    DrawRowCells(p, row);
}

void CTreeListCtrl::DrawRowImageAndLines(QPainter& p, const RowPaint& row) {
    CTreeListNode* node = row.node;
    const int img = GetRowImage(node);
    if (img != -1) node->listImage = img;
    const int w = m_indentWidth;
    // Row image and tree lines live in column 0 only.
    if (row.firstWidth - row.level * w < 0) return;
    p.save();
    p.setClipRect(QRect(row.rect.left(), row.rect.top(), row.firstWidth, row.rect.height()).intersected(row.clip));
    const int visible = std::min(w, row.firstWidth - row.level * w);
    m_images->Draw(p, node->listImage, row.level * w + row.rect.left(), row.imageTop, visible >= w ? 0 : visible,
                   node == m_drag.Hilite(), palette().color(QPalette::Active, QPalette::Highlight));
    DrawTreeLines(p, node, row.rect);
    p.restore();
}

void CTreeListCtrl::DrawRowBackground(QPainter& p, const RowPaint& row) {
    const int left = row.rect.left();
    QRect t = row.rect;
    t.setLeft(std::min(left + (row.level + 1) * m_indentWidth + 2, left + row.firstWidth));
    p.fillRect(t, row.background);
    t.setRight(left + row.firstWidth - 1);
    if (row.focused && row.focusedColumn == 0 && t.width() > 0) {
        p.fillRect(t, GetFocusCellColour());
        DrawFocusRect(p, t, palette());
    }
}

void CTreeListCtrl::DrawRowCheckBox(QPainter& p, const RowPaint& row) {
    const int w = m_indentWidth;
    const int cs = w;
    if (row.level * w + w + cs >= row.firstWidth) return;
    QStyleOptionButton option;
    const int side = std::min({style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), cs - 2, m_imageHeight});
    option.rect = QRect(row.level * w + cs + row.rect.left() + (cs - side) / 2,
                        row.imageTop + (m_imageHeight - side) / 2, side, side);
    option.state = QStyle::State_Enabled | (row.node->IsListChecked() ? QStyle::State_On : QStyle::State_Off);
    option.palette = palette();
    // Styles draw the box's frame from the window colour, which vanishes on a dark base; a colour between base
    // and text keeps it in sight.
    if (IsDarkPalette(option.palette))
        option.palette.setColor(QPalette::Window, MixColours(option.palette.color(QPalette::Base),
                                                             option.palette.color(QPalette::Text), 0.5));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
}

void CTreeListCtrl::DrawRowLabel(QPainter& p, const RowPaint& row) {
    const QRect labelRect = LabelRect(row.rowIndex);
    p.setPen(row.text);
    if (labelRect.width() <= 0) return;
    // The mark keeps its place at the right; the label is shortened before it.
    const QString mark = GetRowMark(row.node);
    const int markWidth = mark.isEmpty() ? 0 : row.metrics.horizontalAdvance(mark) + 4;
    const QRect textRect = labelRect.adjusted(0, 0, markWidth < labelRect.width() ? -markWidth : 0, 0);
    const QString label = FitText(row.metrics, QString::fromStdString(row.node->row->label), textRect.width(), 2);
    p.drawText(textRect.adjusted(2, 0, -2, 0), kCellTextFlags | Qt::AlignLeft, label);
    if (markWidth > 0 && markWidth < labelRect.width())
        p.drawText(labelRect.adjusted(0, 0, -2, 0), kCellTextFlags | Qt::AlignRight, mark);
}

void CTreeListCtrl::DrawRowCells(QPainter& p, const RowPaint& row) {
    const CTreeListRow& record = *row.node->row;
    for (int k = 1; k < GetColumnCount(); ++k) {
        const QRect c = SubItemRect(row.rowIndex, k);
        if (c.width() <= 0 || c.right() < row.clip.left() || c.left() > row.clip.right()) continue;
        const QString text = QString::fromStdString(record.GetText(k));
        // The drop-down marker of the selected row keeps the text clear of it.
        const bool marker = row.focused && record.IsDropDownCell(k);
        const int reserve = marker ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
        const QString fitted = FitText(row.metrics, text, c.width() - reserve, 6);
        const QRect textRect = c.adjusted(6, 0, -6 - reserve, 0);
        if (row.focused && !m_drag.Active() && row.focusedColumn == k) {
            p.fillRect(c, GetFocusCellColour());
            DrawFocusRect(p, c, palette());
        }
        // A shortened text starts at the left, whatever the column's alignment.
        const Qt::Alignment align = fitted == text ? AlignmentOf(GetColumnFormat(k)) : Qt::AlignLeft;
        p.setPen(row.text);
        p.drawText(textRect, kCellTextFlags | align, fitted);
        if (marker) DrawDropDownMarker(p, c);
    }
}

void CTreeListCtrl::DrawTreeLines(QPainter& p, const CTreeListNode* node, const QRect& b) {
    const int w = m_indentWidth;
    const int h = m_imageHeight;
    const int half = w >> 1;
    const int bottom = b.top() + b.height();
    const int right0 = b.left() + GetColumnWidth(0);
    const int yM = b.top() + ((bottom - h - b.top()) >> 1) + half;
    const QColor base = palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    const QColor line = MixColours(base, ink, 0.25);
    p.setPen(line);
    // A node's own column shows a line down to its middle (last child) or through the row; an ancestor's column
    // shows a straight line while that ancestor has a later sibling.
    for (const CTreeListNode* n = node; n->parent; n = n->parent) {
        const int x = n->level * w - half + b.left();
        if (n == node) {
            DrawVLine(p, x, b.top(), n->IsLastChild() ? yM : bottom);
            DrawHLine(p, x, std::min(x + half, right0), yM);
        } else if (!n->IsLastChild()) {
            DrawVLine(p, x, b.top(), bottom);
        }
    }
    if (!node->HasChildren()) return;
    const QRect box = ExpandBox(node->level, b);
    const int cx = node->level * w - half + b.left();
    const int cy = yM;
    p.setPen(MixColours(base, ink, 0.22));
    p.setBrush(base);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    p.setPen(ink);
    DrawHLine(p, cx - 2, cx + 3, cy);
    if (node->collapsed) {
        DrawVLine(p, cx, cy - 2, cy + 3);
    } else {
        p.setPen(line);
        DrawVLine(p, cx + w, b.top() + h + (bottom - h - b.top()) / 2, bottom);
    }
}

void CTreeListCtrl::DrawDropDownMarker(QPainter& p, const QRect& cell) {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QRect r = cell.adjusted(0, 1, -1, -1);
    r.setLeft(std::max(cell.left(), cell.right() + 1 - extent));
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // A small solid triangle pointing down.
    const QPoint c = r.center();
    const QPoint tri[3] = {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)};
    p.setPen(palette().color(QPalette::ButtonText));
    p.setBrush(palette().color(QPalette::ButtonText));
    p.drawPolygon(tri, 3);
    p.setBrush(Qt::NoBrush);
}

void CTreeListCtrl::DrawDropPlace(QPainter& p) {
    const TreeListDropPlace& place = m_drag.Place();
    if (!place.IsValid() || place.node->rowIndex < 0) return;
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    if (place.spot == DropSpot::kOnto) {
        // Onto a row: its label framed, beside the highlighted image.
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(LabelRect(place.node->rowIndex).adjusted(1, 1, -1, -1));
        return;
    }
    // Between rows: a line at the level the items would take, with a notch at its start.
    const QRect line = DropLineRect(place);
    p.fillRect(line, colour);
    p.fillRect(QRect(line.left(), line.top() - 2, 3, line.height() + 4), colour);
}
