/*
 * Paints a fixed set of small pictures with QPainter and keeps them as pixmaps for the controls to
 * draw by index. Small shape functions work in 16 x 15 grid units, and a table ties each index to
 * one of them or to a combination. The constructor runs the whole table twice, at 1x and 2x, and
 * later calls only pick from those two arrays. As pixmaps are made there, a QGuiApplication must
 * exist first.
 */
#include "treelist/imagestrip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// The look: warm folders, white pages with blue text lines, red for deleted, blue for the document and filters.
const QColor kFolderLight(255, 221, 122);
const QColor kFolderDark(240, 176, 58);
const QColor kFolderLine(176, 124, 34);
const QColor kPageLine(104, 120, 148);
const QColor kText(74, 128, 212);
const QColor kDelete(214, 40, 40);
const QColor kBlue(52, 104, 192);
const QColor kBlueDark(30, 70, 140);
const QColor kGreen(46, 160, 67);
const QColor kGrey(110, 116, 126);

// The width is in grid units and grows with the painter's scale: 1.0 covers one pixel at 1x and
// two at 2x. Most outlines sit on half coordinates for that reason, as a line at y 6.5 then fills
// the pixel row from 6 to 7 without blur.
QPen Pen(const QColor& c, qreal w = 1.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// y1 and y2 are grid coordinates of the picture, not of the shape being filled. A shape that
// covers only part of the height passes its own range to get the full run of colours, as the open
// folder's front does with 7 to 13.
QBrush Vertical(const QColor& top, const QColor& bottom, qreal y1 = 1, qreal y2 = 14) {
    QLinearGradient g(0, y1, 0, y2);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void Folder(QPainter& p, bool open) {
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 12.5);
    back.lineTo(1.5, 12.5);
    back.closeSubpath();
    p.setPen(Pen(kFolderLine));
    // The back of an open folder is darker throughout, so that the lighter front stands out
    // against it.
    p.setBrush(open ? Vertical(kFolderDark, kFolderDark.darker(115)) : Vertical(kFolderLight, kFolderDark));
    p.drawPath(back);
    if (!open) {
        p.setPen(Pen(QColor(255, 240, 190)));
        p.drawLine(QPointF(2.5, 6.5), QPointF(12.5, 6.5));
        return;
    }
    // The front leans to the right and is painted last, covering the lower part of the back.
    QPainterPath front;
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 12.5);
    front.lineTo(1.5, 12.5);
    front.closeSubpath();
    p.setPen(Pen(kFolderLine));
    p.setBrush(Vertical(kFolderLight, kFolderDark, 7, 13));
    p.drawPath(front);
}

void Page(QPainter& p, QRectF r, bool lines) {
    // The folded corner shrinks with narrow pages: a 9 wide page gets 3, the 6 wide note on a
    // folder gets 2.
    const qreal fold = std::min<qreal>(3, r.width() / 3);
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Pen(kPageLine));
    p.setBrush(Vertical(Qt::white, QColor(226, 234, 246), r.top(), r.bottom()));
    p.drawPath(page);
    p.setBrush(QColor(214, 222, 236));
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    // The path is left open on purpose of its shape: filling closes it to a triangle, while the
    // pen draws just the two edges of the fold.
    p.drawPath(corner);
    if (!lines) return;
    p.setPen(Pen(kText));
    // Lines start below the fold and stop short of the bottom edge. The full page (top 1.5, bottom
    // 13.5, fold 3) gets lines at 6.5, 8.5 and 10.5; the small note (top 6.5, bottom 14.5, fold 2)
    // gets 10.5 and 12.5.
    for (qreal y = r.top() + fold + 2; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Cross(QPainter& p) {
    // The wider white strokes go first and leave a rim of (3.2 - 1.8) / 2 = 0.7 around the red
    // ones, which keeps the cross readable on any picture.
    p.setPen(Pen(Qt::white, 3.2));
    p.drawLine(QPointF(10, 9), QPointF(14.5, 13.5));
    p.drawLine(QPointF(14.5, 9), QPointF(10, 13.5));
    p.setPen(Pen(kDelete, 1.8));
    p.drawLine(QPointF(10, 9), QPointF(14.5, 13.5));
    p.drawLine(QPointF(14.5, 9), QPointF(10, 13.5));
}

// Deleted variants: the picture faded, with a red cross.
void Deleted(QPainter& p, const std::function<void(QPainter&)>& draw) {
    p.setOpacity(0.5);
    draw(p);
    // Full opacity must be back before the cross is painted, or it would fade with the picture. A
    // draw function passed in must therefore leave the painter's opacity alone.
    p.setOpacity(1.0);
    Cross(p);
}

void FolderWithNote(QPainter& p, bool open) {
    Folder(p, open);
    // The note ends at y 14.5, and half its outline brings it to 15, the very bottom of the grid;
    // moved lower it would be cut off.
    Page(p, QRectF(8.5, 6.5, 6, 8), true);
}

void Book(QPainter& p) {
    QPainterPath cover;
    cover.addRoundedRect(QRectF(2.5, 1.5, 11, 12), 1.5, 1.5);
    p.setPen(Pen(kBlueDark));
    p.setBrush(Vertical(kBlue.lighter(125), kBlue));
    p.drawPath(cover);
    p.setPen(Pen(kBlueDark));
    p.drawLine(QPointF(4.5, 2), QPointF(4.5, 13));
    // Without a pen the label rectangles get no outline and keep their exact size.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 4, 5, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawRect(QRectF(6.5, 7.5, 5, 1));
}

// Walks ten points around the centre in steps of 36 degrees, tips at radius 6.3 alternating with
// notches at 2.6. The start angle of -90 degrees points up, as y grows downwards: the first tip
// lies at (8, 7.8 - 6.3) = (8, 1.5).
void Star(QPainter& p) {
    QPainterPath star;
    const QPointF c(8, 7.8);
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 2.6 : 6.3;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        // The first point must open the path; a lineTo there would draw a stray edge from the
        // origin.
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(Pen(QColor(196, 140, 20)));
    p.setBrush(Vertical(QColor(255, 230, 110), QColor(246, 182, 40)));
    p.drawPath(star);
}

void CheckMark(QPainter& p) {
    p.setPen(Pen(kPageLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 10, 10), 1.5, 1.5);
    p.setPen(Pen(kGreen, 2));
    p.drawPolyline(QPolygonF({QPointF(4.8, 7.6), QPointF(7, 9.8), QPointF(12.5, 3.5)}));
}

// Draws two links around the point at, overlapping by one unit in the middle and tilted to rise to
// the right. The save and restore pair takes back the shift and rotation, so that later drawing
// stays on the grid.
void Chain(QPainter& p, QPointF at) {
    p.save();
    p.translate(at);
    p.rotate(-45);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kGrey, 1.6));
    p.drawRoundedRect(QRectF(-5.5, -1.8, 6, 3.6), 1.8, 1.8);
    p.drawRoundedRect(QRectF(-0.5, -1.8, 6, 3.6), 1.8, 1.8);
    p.restore();
}

void Calendar(QPainter& p) {
    p.setPen(Pen(kPageLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 64, 56));
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setBrush(kPageLine);
    // Squares of 1.5 at a pitch of 2.5: columns start at 3.5, 6, 8.5 and 11, rows at 7.5 and 10.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3.5 + col * 2.5, 7.5 + row * 2.5, 1.5, 1.5));
    p.setPen(Pen(kGrey, 1.2));
    p.drawLine(QPointF(5, 1.3), QPointF(5, 4));
    p.drawLine(QPointF(11, 1.3), QPointF(11, 4));
}

void Letter(QPainter& p, const QString& text, const QColor& colour, qreal size) {
    QFont f(QStringLiteral("Sans Serif"));
    // A pixel size counts in grid units and scales with the painter; a point size would depend on
    // the screen's resolution. Fractions are cut off.
    f.setPixelSize(static_cast<int>(size));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, text);
}

void Progress(QPainter& p) {
    p.setPen(Pen(kPageLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 6), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(kGreen.lighter(140), kGreen, 5, 10));
    p.drawRoundedRect(QRectF(2.5, 5.5, 7, 4), 1.2, 1.2);
}

void Flag(QPainter& p) {
    p.setPen(Pen(kGrey, 1.4));
    p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 13.5));
    QPainterPath flag;
    flag.moveTo(4, 2);
    flag.cubicTo(7, 0.5, 9, 4, 13.5, 2.5);
    flag.lineTo(13.5, 8.5);
    // The lower edge is the upper wave run backwards 6 units further down, which keeps the flag
    // equally high along its length.
    flag.cubicTo(9, 10, 7, 6.5, 4, 8);
    flag.closeSubpath();
    p.setPen(Pen(QColor(170, 30, 30)));
    p.setBrush(Vertical(QColor(240, 80, 70), QColor(200, 36, 36), 2, 9));
    p.drawPath(flag);
}

void ListLines(QPainter& p) {
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + i * 4;
        // Pen and brush are set anew in each round, because the dot needs no pen and the line
        // after it does.
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(3, y), 1.4, 1.4);
        p.setPen(Pen(kPageLine, 1.4));
        p.drawLine(QPointF(6, y), QPointF(14, y));
    }
}

void Tag(QPainter& p) {
    QPainterPath tag;
    tag.moveTo(1.5, 7.5);
    tag.lineTo(6, 2.5);
    tag.lineTo(14.5, 2.5);
    tag.lineTo(14.5, 12.5);
    tag.lineTo(6, 12.5);
    tag.closeSubpath();
    tag.addEllipse(QPointF(6.5, 7.5), 1.3, 1.3);
    // The small circle lies inside both outlines, so the odd-even rule leaves it unfilled and it
    // becomes a see-through hole.
    tag.setFillRule(Qt::OddEvenFill);
    p.setPen(Pen(QColor(190, 104, 20)));
    p.setBrush(Vertical(QColor(255, 196, 120), QColor(240, 140, 50)));
    p.drawPath(tag);
}

void Venn(QPainter& p) {
    p.setPen(Pen(kBlueDark));
    // Both fills are translucent, so the overlap of the circles shows a mix of the two colours.
    p.setBrush(QColor(52, 104, 192, 110));
    p.drawEllipse(QPointF(5.8, 7.5), 4.3, 4.3);
    p.setBrush(QColor(46, 160, 67, 110));
    p.drawEllipse(QPointF(10.2, 7.5), 4.3, 4.3);
}

// Outline, gradient and line are all derived from fill, so one shape serves in several colours.
// The open form is pale and flat with a line across its mouth.
void Funnel(QPainter& p, const QColor& fill, bool open) {
    QPainterPath funnel;
    funnel.moveTo(1.5, 2.5);
    funnel.lineTo(14.5, 2.5);
    funnel.lineTo(9.5, 8);
    funnel.lineTo(9.5, 13);
    funnel.lineTo(6.5, 11.5);
    funnel.lineTo(6.5, 8);
    funnel.closeSubpath();
    p.setPen(Pen(fill.darker(150)));
    p.setBrush(open ? QBrush(fill.lighter(160)) : Vertical(fill.lighter(130), fill));
    p.drawPath(funnel);
    if (open) {
        p.setPen(Pen(fill.darker(120)));
        p.drawLine(QPointF(3.5, 4), QPointF(12.5, 4));
    }
}

void Diamond(QPainter& p) {
    QPainterPath d;
    d.moveTo(8, 1.5);
    d.lineTo(14, 7.5);
    d.lineTo(8, 13.5);
    d.lineTo(2, 7.5);
    d.closeSubpath();
    p.setPen(Pen(QColor(180, 100, 20)));
    p.setBrush(Vertical(QColor(255, 204, 120), QColor(240, 150, 50)));
    p.drawPath(d);
    p.setPen(Pen(Qt::white, 1.3));
    p.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 6.5));
    p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
}

void ValueBox(QPainter& p) {
    p.setPen(Pen(kPageLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 8), 1.5, 1.5);
    p.setPen(Pen(kBlue, 1.4));
    p.drawLine(QPointF(4, 6.5), QPointF(4, 9.5));
    p.drawLine(QPointF(6.5, 5.5), QPointF(12, 5.5));
    p.drawLine(QPointF(6.5, 9.5), QPointF(10, 9.5));
}

void PageImage(QPainter& p) {
    Page(p, QRectF(3.5, 1.5, 9, 12), false);
}
void NotePageImage(QPainter& p) {
    Page(p, QRectF(3.5, 1.5, 9, 12), true);
}

// A plain function pointer lets the table be constexpr and checked while compiling. Entries may
// thus be functions or lambdas without captures, but nothing that carries state.
struct Painting {
    CImageStrip::Image image;
    void (*paint)(QPainter&);
};

using S = CImageStrip;
// Every image of the strip, in index order.
constexpr Painting kPaintings[] = {
    {S::FolderOpen, [](QPainter& p) { Folder(p, true); }},
    {S::FolderClosed, [](QPainter& p) { Folder(p, false); }},
    {S::ItemNote, NotePageImage},
    {S::Star, Star},
    {S::TopRow, Book},
    {S::Checked, CheckMark},
    {S::ToDoLink,
     [](QPainter& p) {
         CheckMark(p);
         Chain(p, QPointF(11, 11));
     }},
    {S::DateLink,
     [](QPainter& p) {
         Calendar(p);
         Chain(p, QPointF(11, 11));
     }},
    {S::Bold, [](QPainter& p) { Letter(p, QStringLiteral("B"), QColor(40, 40, 40), 13); }},
    {S::HeaderProgress, Progress},
    {S::HeaderPriority, Flag},
    {S::HeaderDate, Calendar},
    {S::HeaderItem, ListLines},
    {S::DeletedFolderOpen, [](QPainter& p) { Deleted(p, [](QPainter& q) { Folder(q, true); }); }},
    {S::DeletedFolderClosed, [](QPainter& p) { Deleted(p, [](QPainter& q) { Folder(q, false); }); }},
    {S::DeletedItemNote, [](QPainter& p) { Deleted(p, NotePageImage); }},
    {S::Item, PageImage},
    {S::DeletedItem, [](QPainter& p) { Deleted(p, PageImage); }},
    {S::NoteFolderOpen, [](QPainter& p) { FolderWithNote(p, true); }},
    {S::NoteFolderClosed, [](QPainter& p) { FolderWithNote(p, false); }},
    {S::DeletedNoteFolderOpen, [](QPainter& p) { Deleted(p, [](QPainter& q) { FolderWithNote(q, true); }); }},
    {S::DeletedNoteFolderClosed, [](QPainter& p) { Deleted(p, [](QPainter& q) { FolderWithNote(q, false); }); }},
    {S::HeaderTags, Tag},
    {S::HeaderLogic, Venn},
    {S::FilterOpen, [](QPainter& p) { Funnel(p, kBlue, true); }},
    {S::FilterClosed, [](QPainter& p) { Funnel(p, kBlue, false); }},
    {S::Condition, Diamond},
    {S::HeaderFilter, [](QPainter& p) { Funnel(p, kGrey, false); }},
    {S::HeaderValue, ValueBox},
};

// Compares each entry's image with its place in the table, then the number of entries with kCount.
// Swapping two entries fails the first test, leaving out the last one fails the second: a full
// table ends with index at 29.
constexpr bool InIndexOrder() {
    int index = 0;
    for (const Painting& painting : kPaintings) {
        if (painting.image != index++) return false;
    }
    return index == CImageStrip::kCount;
}
static_assert(InIndexOrder(), "one painting per image, in index order");

// Paints one table entry at a whole-number scale; at 2 the pixmap is 32 x 30 pixels. The index is
// not checked here, so callers must stay within 0 to kCount - 1.
QPixmap Render(int index, int scale) {
    QPixmap pixmap(CImageStrip::kWidth * scale, CImageStrip::kHeight * scale);
    // A new pixmap's contents are undefined until filled, and the space around the shapes must be
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    kPaintings[index].paint(p);
    p.end();
    // Set only after painting. A ratio set earlier would make the painter scale by itself, and
    // together with p.scale() the picture would come out twice too large.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

CImageStrip::CImageStrip() {
    for (int i = 0; i < kCount; ++i) {
        m_1x[static_cast<std::size_t>(i)] = Render(i, 1);
        m_2x[static_cast<std::size_t>(i)] = Render(i, 2);
    }
}

// Ratios between 1 and 2, such as 1.5, also get the 2x picture, as shrinking looks better than
// enlarging.
QPixmap CImageStrip::Pixmap(int index, qreal devicePixelRatio) const {
    if (index < 0 || index >= kCount) return {};
    return devicePixelRatio > 1.0 ? m_2x[static_cast<std::size_t>(index)] : m_1x[static_cast<std::size_t>(index)];
}

// Both sizes go in, and QIcon picks between them when it paints. A bad index gives an empty icon.
QIcon CImageStrip::Icon(int index) const {
    QIcon icon;
    if (index < 0 || index >= kCount) return icon;
    icon.addPixmap(m_1x[static_cast<std::size_t>(index)]);
    icon.addPixmap(m_2x[static_cast<std::size_t>(index)]);
    return icon;
}

void CImageStrip::Draw(QPainter& painter, int index, int x, int y, int clipWidth, bool blend,
                       const QColor& highlight) const {
    // The copy shares its pixels with the stored picture until the tint below paints on it. Qt
    // then detaches it, so the strip itself never takes on the highlight.
    QPixmap image = Pixmap(index, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    if (image.isNull()) return;
    if (blend) {
        // Half of the highlight colour over the picture's own pixels.
        QPainter tint(&image);
        // This mode colours only where the picture has pixels and keeps their transparency; the
        // default mode would fill the whole rectangle.
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor half = highlight;
        half.setAlpha(128);
        // The rectangle is in logical units, which the pixmap's own ratio stretches over all
        // pixels of a 2x picture.
        tint.fillRect(QRect(0, 0, kWidth, kHeight), half);
    }
    painter.save();
    // Intersecting keeps a clip the caller has already set, where replacing it could let the image
    // spill out of its cell. The restore below then removes the extra clip.
    if (clipWidth > 0) painter.setClipRect(QRect(x, y, clipWidth, kHeight), Qt::IntersectClip);
    painter.drawPixmap(x, y, image);
    painter.restore();
}

QPixmap CImageStrip::Strip(qreal devicePixelRatio) const {
    const int scale = devicePixelRatio > 1.0 ? 2 : 1;
    QPixmap strip(kWidth * kCount * scale, kHeight * scale);
    // Here the ratio is set before painting, so positions are logical at either scale: image 3
    // starts at x 48 whether the strip is 464 or 928 pixels wide.
    strip.setDevicePixelRatio(scale);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < kCount; ++i)
        p.drawPixmap(i * kWidth, 0, Pixmap(i, scale));
    return strip;
}
