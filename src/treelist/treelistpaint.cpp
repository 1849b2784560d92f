// Painting of the tree-list rows: only the rows and cells inside the damaged area are drawn.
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

// Lines end before their end point, as the platform's line drawing does.
void DrawHLine(QPainter& p, int x1, int x2, int y) {
    if (x2 > x1) p.drawLine(x1, y, x2 - 1, y);
}

void DrawVLine(QPainter& p, int x, int y1, int y2) {
    if (y2 > y1) p.drawLine(x, y1, x, y2 - 1);
}

void DrawFocusRect(QPainter& p, const QRect& r) {
    QPen pen(QColor(255, 255, 255, 200), 1, Qt::DotLine);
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
    if (m_images && m_rowHeight > 0 && !m_rows.empty()) {
        const int top = GetTopIndex();
        const int first = top + std::max(0, clip.top()) / m_rowHeight;
        const int last = std::min(GetItemCount() - 1, top + clip.bottom() / m_rowHeight);
        for (int i = first; i <= last; ++i)
            DrawItem(p, i, clip);
    }
    if (m_gridLines && m_rowHeight > 0) {
        p.setPen(QColor(222, 222, 222));
        const int right = m_header->length() - horizontalScrollBar()->value();
        for (int y = m_rowHeight - 1; y < viewport()->height(); y += m_rowHeight)
            DrawHLine(p, std::max(clip.left(), 0), std::min(right, clip.right() + 1), y);
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int x = ColumnLeft(c) + GetColumnWidth(c) - 1;
            if (x >= clip.left() && x <= clip.right()) DrawVLine(p, x, clip.top(), clip.bottom() + 1);
        }
    }
    DrawDragImage(p);
}

void CTreeListCtrl::DrawItem(QPainter& p, int rowIndex, const QRect& clip) {
    CTreeListNode* node = m_rows[static_cast<std::size_t>(rowIndex)];
    PrepareRow(node);
    const CTreeListRow& row = *node->row;
    const QRect r = RowRect(rowIndex);
    const int w = m_indentWidth;
    const int h = m_imageHeight;
    const int level = node->level;
    const int w0 = GetColumnWidth(0);
    const int left = r.left();
    const int bottom = r.top() + r.height();
    const bool selected = node == m_selected;
    const bool dropHilited = node == m_dropHilite;

    QFont f = font();
    f.setWeight(IsRowBold(node) ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    const QFontMetrics fm(f);

    QColor bg;
    QColor fg;
    if (selected) {
        bg = palette().color(QPalette::Active, QPalette::Highlight);
        fg = Qt::white;
    } else {
        bg = GetRowBackColour(node);
        fg = GetRowTextColour(node);
    }

    const int img = GetRowImage(node);
    if (img != -1) node->listImage = img;
    const int y = bottom - h - (bottom - h - r.top()) / 2;

    // Row image and tree lines live in column 0 only.
    if (w0 - level * w >= 0) {
        p.save();
        p.setClipRect(QRect(left, r.top(), w0, r.height()).intersected(clip));
        const int visible = std::min(w, w0 - level * w);
        m_images->Draw(p, node->listImage, level * w + left, y, visible >= w ? 0 : visible, dropHilited,
                       palette().color(QPalette::Active, QPalette::Highlight));
        DrawTreeLines(p, node, r);
        p.restore();
    }

    // Background of the label and the cells.
    QRect t = r;
    t.setLeft(std::min(left + (level + 1) * w + 2, left + w0));
    p.fillRect(t, bg);
    const QRect labelRect = LabelRect(rowIndex);
    t.setRight(left + w0 - 1);
    const int focusedColumn = ColumnAtPosition(m_focusColumn);
    if (selected && focusedColumn == 0 && t.width() > 0) {
        p.fillRect(t, GetFocusCellColour());
        DrawFocusRect(p, t);
    }

    if (m_checkBoxes) {
        const int cs = w;
        if (level * w + w + cs < w0) {
            QStyleOptionButton option;
            const int side = std::min({style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), cs - 2, h});
            option.rect = QRect(level * w + cs + left + (cs - side) / 2, y + (h - side) / 2, side, side);
            option.state = QStyle::State_Enabled | (node->IsListChecked() ? QStyle::State_On : QStyle::State_Off);
            option.palette = palette();
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
        }
    }

    p.setPen(fg);
    const int textFlags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (labelRect.width() > 0) {
        const QString label = FitText(fm, QString::fromStdString(row.label), labelRect.width(), 2);
        p.drawText(labelRect.adjusted(2, 0, -2, 0), textFlags | Qt::AlignLeft, label);
    }

    for (int k = 1; k < GetColumnCount(); ++k) {
        const QRect c = SubItemRect(rowIndex, k);
        if (c.width() <= 0 || c.right() < clip.left() || c.left() > clip.right()) continue;
        const QString text = QString::fromStdString(row.GetText(k));
        // The drop-down marker of the selected row keeps the text clear of it.
        const bool marker = selected && row.IsDropDownCell(k);
        const int reserve = marker ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
        const QString fitted = FitText(fm, text, c.width() - reserve, 6);
        const QRect textRect = c.adjusted(6, 0, -6 - reserve, 0);
        if (selected && !m_dragging && focusedColumn == k) {
            p.fillRect(c, GetFocusCellColour());
            DrawFocusRect(p, c);
        }
        Qt::Alignment align = Qt::AlignLeft;
        if (fitted == text) {
            const ColumnFormat format = GetColumnFormat(k);
            align = format == ColumnFormat::Right    ? Qt::AlignRight
                    : format == ColumnFormat::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        }
        p.setPen(fg);
        p.drawText(textRect, textFlags | align, fitted);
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
    p.setPen(m_linePen);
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
    p.setPen(m_boxPen);
    p.setBrush(m_boxBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    p.setPen(m_signPen);
    DrawHLine(p, cx - 2, cx + 3, cy);
    if (node->collapsed) {
        DrawVLine(p, cx, cy - 2, cy + 3);
    } else {
        p.setPen(m_linePen);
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
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(tri, 3);
    p.setBrush(Qt::NoBrush);
}

void CTreeListCtrl::DrawDragImage(QPainter& p) {
    if (!m_dragImageShown || m_dragPixmap.isNull()) return;
    p.setOpacity(0.6);
    p.drawPixmap(m_dragPos, m_dragPixmap);
    p.setOpacity(1.0);
}
