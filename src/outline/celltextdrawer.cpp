#include "outline/celltextdrawer.h"

#include <QPainter>
#include <QRect>
#include <QTextLine>

#include <cmath>

namespace {
// Enough for every mark, number and date of a long printout; beyond it texts are laid out each time.
constexpr qsizetype kMostKept = 4096;
} // namespace

CCellTextDrawer::CCellTextDrawer(const QFont& font, QPaintDevice* device)
    : m_font(font), m_device(device), m_scratch(QString(), font, device) {}

CCellTextDrawer::~CCellTextDrawer() = default;

void CCellTextDrawer::LayOut(QTextLayout& layout, const QString& text) const {
    layout.setText(text);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

void CCellTextDrawer::Draw(QPainter& painter, const QRect& cell, const QString& text, bool reuse) {
    QTextLayout* layout = &m_scratch;
    if (reuse) {
        std::shared_ptr<QTextLayout>& kept = m_kept[text];
        if (!kept && m_kept.size() <= kMostKept) {
            kept = std::make_shared<QTextLayout>(QString(), m_font, m_device);
            LayOut(*kept, text);
        }
        if (kept) layout = kept.get();
        else m_kept.remove(text);
    }
    if (layout == &m_scratch) LayOut(m_scratch, text);
    if (layout->lineCount() == 0) return;
    const QTextLine line = layout->lineAt(0);
    // drawText's test of the text's box against the cell, but with the line's height rounded as the font's height
    // is: lines measured by the font are one device pixel lower than the laid-out line, where no ink lies, and
    // drawText would clip every cell for that pixel.
    const QRectF cellArea(cell);
    const QRectF bounds(cellArea.left(), cellArea.top(), line.naturalTextWidth(), std::floor(line.height() - 0.5));
    if (cellArea.contains(bounds)) {
        layout->draw(&painter, cellArea.topLeft());
        return;
    }
    painter.save();
    painter.setClipRect(cellArea, Qt::IntersectClip);
    layout->draw(&painter, cellArea.topLeft());
    painter.restore();
}
