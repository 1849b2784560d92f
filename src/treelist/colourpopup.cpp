/*
 * Runs a colour-picking popup from layout to result. Mouse moves and arrow keys both become a cell
 * index, which ChangeHighlight stores, repaints and reports; End or closeEvent then settles the
 * outcome, and m_ended lets just one of them report it. The constructor fixes the geometry once,
 * and painting, hit testing and accessibility read it back through CellRect and CellAt. Indices
 * from 0 are positions in Colours(), while negative ones mean a text box or no cell, so the sign
 * must be checked before indexing the table.
 */
#include "treelist/colourpopup.h"
#include "treelist/colourpopupaccessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// Red sits in the lowest byte, the reverse of the usual 0xRRGGBB: 0x00996633 gives red 0x33, green
// 0x66, blue 0x99, which is Steel Blue. The top byte is dropped.
QColor ToQColor(std::uint32_t c) {
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// Two-colour bevel of one pixel: light on the top and left, dark on the bottom and right.
void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn second, so the dark colour takes the two corner pixels that both pairs of lines share,
    // top right and bottom left.
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

// The order is part of the contract: a colour's position here is its cell index, its place in the
// grid (index 17 is row 2, column 1) and its child index for accessibility. Adding or removing an
// entry means changing kColourCount with it.
const std::array<CColourPopup::NamedColour, CColourPopup::kColourCount>& CColourPopup::Colours() {
    static const std::array<NamedColour, kColourCount> table = {{
        {Rgb(0, 0, 0), "Black"},
        {Rgb(255, 0, 0), "Red"},
        {Rgb(0, 255, 0), "Lime"},
        {Rgb(0, 0, 255), "Blue"},
        {Rgb(128, 0, 0), "Maroon"},
        {Rgb(0, 128, 0), "Green"},
        {Rgb(0, 0, 102), "Navy"},
        {Rgb(192, 192, 192), "Silver"},
        {Rgb(0, 128, 128), "Teal"},
        {Rgb(153, 153, 0), "Olive"},
        {Rgb(128, 0, 128), "Purple"},
        {Rgb(102, 102, 102), "Gray"},
        {Rgb(0, 255, 255), "Aqua"},
        {Rgb(255, 255, 0), "Yellow"},
        {Rgb(255, 0, 255), "Fuchsia"},
        // White is white: a swatch named White that paints black would be picked by mistake.
        {Rgb(255, 255, 255), "White"},
        {Rgb(255, 204, 51), "Gold"},
        {Rgb(255, 102, 51), "Orange"},
        {Rgb(204, 0, 51), "Brown"},
        {Rgb(51, 102, 153), "Steel Blue"},
        {Rgb(255, 0, 153), "Pink"},
        {Rgb(255, 102, 255), "Violet"},
        {Rgb(102, 0, 153), "Indigo"},
        {Rgb(51, 204, 255), "Sky Blue"},
        {Rgb(170, 170, 170), "Light grey"},
        {Rgb(153, 102, 51), "Tan"},
        {Rgb(255, 204, 102), "Wheat"},
        {Rgb(204, 102, 0), "Chacolate"},
        {Rgb(51, 255, 0), "Bright green"},
        {Rgb(0, 102, 0), "Seagreen"},
        {Rgb(153, 0, 153), "Dark Magenda"},
        {Rgb(204, 102, 204), "Plum"},
        {Rgb(255, 204, 153), "Mocassin"},
        {Rgb(255, 204, 102), "Khaki"},
        {Rgb(255, 102, 102), "Salmon"},
        {Rgb(255, 51, 51), "Tomato"},
        {Rgb(51, 153, 153), "Cadetblue"},
        {Rgb(51, 204, 204), "Torquiose"},
        {Rgb(153, 204, 204), "Lavender"},
        {Rgb(255, 204, 153), "Bisque"},
    }};
    return table;
}

// The popup must be created with new, since closing it deletes it, and a caller should not keep a
// plain pointer to it past the closing report. Both colours start as the initial one, so
// confirming before anything is highlighted picks the initial colour.
CColourPopup::CColourPopup(QPoint pos, std::uint32_t initialColour, QWidget* parent, const QString& topText,
                           const QString& bottomText)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_topText(topText), m_bottomText(bottomText),
      m_font(QApplication::font("QMessageBox")), m_initialColour(initialColour), m_chosenColour(initialColour) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is down, and the highlight would
    // not follow a hovering mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Done before the popup is shown, so that a reader asking about it already finds the factory.
    InstallColourPopupAccessibility();
    // A swatch is the box less margin + 1 on both sides, and it must stay at least 5 pixels wide.
    // Margin 2 leaves 18 - 6 = 12 and the size stands; margin 6 would leave 4, so the box would
    // become 19 and the swatch 5.
    if (18 - (2 * m_margin + 2) < 5) m_boxSize = 2 * m_margin + 7;
    // Layout comes first: ChosenCellOf tells from the box rectangles whether the text boxes exist.
    SetupLayout(pos);
    m_chosen = ChosenCellOf(initialColour);
    // Switching to another application cancels, as a click outside does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) End(/*picked=*/false);
    });
    show();
    setFocus(Qt::PopupFocusReason);
}

CColourPopup::~CColourPopup() = default;

QString CColourPopup::BoxText(int index) const {
    return index == kTopBox ? m_topText : index == kBottomBox ? m_bottomText : QString();
}

// Computes the box rectangles and the window size, then fits the window to the screen. A text box
// whose text is empty keeps a null rectangle, and the rest of the class takes that as the sign
// that the box is absent.
void CColourPopup::SetupLayout(QPoint pos) {
    const QFontMetrics fm(m_font);
    int tw = 0;
    int bh = 0;
    if (!m_topText.isEmpty() || !m_bottomText.isEmpty()) {
        tw = std::max(fm.horizontalAdvance(m_topText), fm.horizontalAdvance(m_bottomText)) + 2 * m_margin;
        bh = fm.height() + 4 * m_margin + 2;
    }
    // Rounds up so that a partly filled last row still counts: (40 + 7) / 8 = 5.
    m_rows = (kColourCount + m_columns - 1) / m_columns;
    int width = 2 * m_margin + m_boxSize * m_columns;
    int height = 2 * m_margin + m_boxSize * m_rows;
    if (!m_topText.isEmpty()) {
        width = std::max(width, tw);
        // Both corners are inclusive, hence the - 1. With a font height of 16, bh is 26 and the
        // box runs from y = 2 to 29, 28 pixels high; the window grows by that plus two margins,
        // from 94 to 126.
        m_topBox = QRect(QPoint(m_margin, m_margin), QPoint(width - m_margin - 1, bh + 2 * m_margin - 1));
        height += 2 * m_margin + m_topBox.height();
        tw = width - 2 * m_margin;
    }
    if (!m_bottomText.isEmpty()) {
        width = std::max(width, tw);
        // The bottom box starts where the window ended so far, below the grid. In the same example
        // that is y = 126, four pixels under the last row, which ends at 121.
        const int t = height;
        m_bottomBox = QRect(QPoint(m_margin, t), QPoint(width - m_margin - 1, t + m_margin + bh - 1));
        height += 2 * m_margin + m_bottomBox.height();
    }
    QRect window(pos, QSize(width, height));
    const QScreen* screen = QGuiApplication::screenAt(pos);
    // The position may lie on no screen at all; the parent's screen, or else the primary one, then
    // sets the limits.
    if (!screen) screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (window.right() > area.right()) window.moveLeft(window.left() - (window.right() - area.right()));
        // Checked after the right edge so that the left edge wins when the popup is wider than the
        // screen.
        if (window.left() < area.left()) window.moveLeft(area.left());
        if (window.bottom() > area.bottom()) {
            // Open above the parent instead.
            const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
            // Assumes that pos is at the parent's lower edge. With pos at y = 1000, a height of
            // 158 and a parent 20 high, the top moves to 822 and the popup ends just above the
            // parent.
            window.moveTop(window.top() - (window.height() + parentHeight));
        }
    }
    setGeometry(window);
}

// The first match wins where two names share a value: Wheat (26) and Khaki (33) are equal, so that
// colour marks cell 26. A colour outside the table marks the bottom box if there is one, otherwise
// nothing.
int CColourPopup::ChosenCellOf(std::uint32_t colour) const {
    if (colour == kTopBoxColour && !m_topBox.isNull()) return kTopBox;
    const auto& table = Colours();
    for (int i = 0; i < kColourCount; ++i)
        if (table[static_cast<std::size_t>(i)].colour == colour) return i;
    return m_bottomBox.isNull() ? kNone : kBottomBox;
}

// Gives a null rectangle for kNone, for an absent text box and for an index out of range, so
// callers may pass such an index without testing it.
QRect CColourPopup::CellRect(int index) const {
    if (index == kTopBox) return m_topBox;
    if (index == kBottomBox) return m_bottomBox;
    if (index < 0 || index >= kColourCount) return {};
    const int column = index % m_columns;
    const int row = index / m_columns;
    int top = row * m_boxSize + m_margin;
    // The grid moves down by the top box and one margin. With a box 28 high the first row starts
    // at 2 + 28 + 2 = 32.
    if (!m_topBox.isNull()) top += m_topBox.height() + m_margin;
    return {column * m_boxSize + m_margin, top, m_boxSize, m_boxSize};
}

// Inverse of CellRect. Without text boxes, point (25, 40) lies 23 and 38 pixels from the first
// cell's corner, so it is in column 1, row 2, which is index 17.
int CColourPopup::CellAt(QPoint pt) const {
    if (!m_bottomBox.isNull() && m_bottomBox.contains(pt)) return kBottomBox;
    if (!m_topBox.isNull() && m_topBox.contains(pt)) return kTopBox;
    const QRect first = CellRect(0);
    const int dx = pt.x() - first.left();
    const int dy = pt.y() - first.top();
    // Must come before the divisions: they round towards zero, so an offset of -5 would land in
    // row or column 0.
    if (dx < 0 || dy < 0) return kNone;
    const int row = dy / m_boxSize;
    const int column = dx / m_boxSize;
    if (row >= m_rows || column >= m_columns) return kNone;
    const int index = row * m_columns + column;
    // Matters once the colours do not fill the last row; the empty places there are no cells.
    return index < kColourCount ? index : kNone;
}

QString CColourPopup::ToolTipAt(QPoint pt) const {
    const int index = CellAt(pt);
    return index >= 0 ? QString::fromLatin1(Colours()[static_cast<std::size_t>(index)].name) : QString();
}

bool CColourPopup::Exists(int row, int column) const {
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns && row * m_columns + column < kColourCount;
}

// Finds the cell an arrow key leads to, without changing anything. Down and Right run through the
// grid, then the bottom box, then the top box and back to cell 0; Up and Left go the other way,
// and absent boxes are skipped.
int CColourPopup::MoveFrom(int key) const {
    const bool top = !m_topBox.isNull();
    const bool bottom = !m_bottomBox.isNull();
    const int last = kColourCount - 1;
    const int cur = m_current;
    // Negative indices are kept as they are, because dividing them would give 0 and look like the
    // first row. With no highlight both values are -1 and no neighbour is found; without text
    // boxes, Down and Right then start at 0, Up and Left at 39.
    const int r = cur < 0 ? cur : cur / m_columns;
    const int c = cur < 0 ? cur : cur % m_columns;
    const auto at = [this](int row, int column) { return row * m_columns + column; };
    switch (key) {
    case Qt::Key_Down:
        if (cur == kTopBox) return 0;
        if (cur == kBottomBox) return top ? kTopBox : 0;
        if (Exists(r + 1, c)) return at(r + 1, c);
        return bottom ? kBottomBox : top ? kTopBox : 0;
    case Qt::Key_Up:
        if (cur == kTopBox) return bottom ? kBottomBox : last;
        if (cur == kBottomBox) return last;
        if (r > 0) return at(r - 1, c);
        return top ? kTopBox : bottom ? kBottomBox : last;
    case Qt::Key_Right: {
        if (cur == kTopBox) return 0;
        if (cur == kBottomBox) return top ? kTopBox : 0;
        // Right wraps to the start of the next row: from 15 (row 1, column 7) to row 2, column 0,
        // index 16. Left undoes this from 16 back to 15.
        const int nr = c < m_columns - 1 ? r : r + 1;
        const int nc = c < m_columns - 1 ? c + 1 : 0;
        if (Exists(nr, nc)) return at(nr, nc);
        return bottom ? kBottomBox : top ? kTopBox : 0;
    }
    case Qt::Key_Left:
        if (cur == kTopBox) return bottom ? kBottomBox : last;
        if (cur == kBottomBox) return last;
        if (c > 0) return at(r, c - 1);
        if (r > 0) return at(r - 1, m_columns - 1);
        return top ? kTopBox : bottom ? kBottomBox : last;
    default:
        return cur;
    }
}

void CColourPopup::ChangeHighlight(int index) {
    const int previous = m_current;
    // Set before the notifications below, as the accessible objects read the focused cell from
    // GetCurrent.
    m_current = index;
    // The old cell must be repainted too, or it would keep its raised edge. With no previous cell
    // the rectangle is empty and nothing is repainted.
    update(CellRect(previous));
    update(CellRect(index));
    if (QAccessible::isActive() && index != previous) {
        // A reader follows the highlight as the keyboard focus.
        if (const int child = CColourPopupAccessible::ChildOfCell(*this, index); child >= 0) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The bottom box stands for no colour, so highlighting it reports the initial colour again.
    std::uint32_t reported = m_initialColour;
    if (index == kTopBox) {
        reported = m_chosenColour = kTopBoxColour;
    } else if (index >= 0) {
        reported = m_chosenColour = Colours()[static_cast<std::size_t>(index)].colour;
    }
    emit ColourChanged(reported);
}

// The single way out for keys, mouse release and loss of activation. Cancelling reports the
// initial colour, undoing for the listener what ColourChanged announced meanwhile.
void CColourPopup::End(bool picked) {
    if (m_ended) return;
    if (!picked) m_chosenColour = m_initialColour;
    // The bottom box only carries a text: picking it keeps the popup open.
    else if (m_current == kBottomBox)
        return;
    // Set before the signal and close(), so that a nested End does nothing and closeEvent does not
    // add a cancel.
    m_ended = true;
    if (picked)
        emit ColourPicked(m_chosenColour);
    else
        emit ColourCancelled(m_chosenColour);
    close();
}

bool CColourPopup::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, CellRect(CellAt(help->pos())));
        return true;
    }
    return QWidget::event(e);
}

void CColourPopup::mouseMoveEvent(QMouseEvent* e) {
    const int index = CellAt(e->position().toPoint());
    // Gaps between cells are ignored, so the last highlight stays while the mouse crosses them.
    if (index != kNone && index != m_current) ChangeHighlight(index);
}

void CColourPopup::mouseReleaseEvent(QMouseEvent* e) {
    // Picks the highlighted cell, not the one under the pointer: a release over a gap inside the
    // popup takes the last highlight, one outside cancels.
    End(rect().contains(e->position().toPoint()));
}

void CColourPopup::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        End(/*picked=*/true);
        return;
    case Qt::Key_Escape:
        End(/*picked=*/false);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        ChangeHighlight(MoveFrom(e->key()));
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void CColourPopup::closeEvent(QCloseEvent* e) {
    // A click outside closes the popup without a choice: that is a cancel.
    if (!m_ended) {
        m_ended = true;
        m_chosenColour = m_initialColour;
        emit ColourCancelled(m_chosenColour);
    }
    QWidget::closeEvent(e);
}

void CColourPopup::paintEvent(QPaintEvent* /*e*/) {
    QPainter p(this);
    p.setFont(m_font);
    if (!m_topBox.isNull()) DrawTextBox(p, kTopBox);
    for (int i = 0; i < kColourCount; ++i)
        DrawCell(p, i);
    if (!m_bottomBox.isNull()) DrawTextBox(p, kBottomBox);
    // Raised edge around the whole popup.
    const QRect all = rect();
    Bevel(p, all, palette().color(QPalette::Midlight), palette().color(QPalette::Shadow));
    // The two bevels take pixels 0 and 1 from each edge; with a margin of 2 the cells begin right
    // inside them.
    Bevel(p, all.adjusted(1, 1, -1, -1), palette().color(QPalette::Light), palette().color(QPalette::Dark));
}

// The highlight wins over the chosen mark: a current cell looks raised, a chosen one that is not
// current looks sunken on a lighter face.
void CColourPopup::DrawCell(QPainter& p, int index) {
    const QRect cell = CellRect(index);
    const bool current = index == m_current;
    const bool chosen = index == m_chosen;
    p.fillRect(cell, chosen && !current ? palette().color(QPalette::Light) : palette().color(QPalette::Button));
    if (current)
        Bevel(p, cell, palette().color(QPalette::Light), palette().color(QPalette::Dark));
    else if (chosen)
        Bevel(p, cell, palette().color(QPalette::Dark), palette().color(QPalette::Light));
    const QRect swatch = cell.adjusted(m_margin + 1, m_margin + 1, -(m_margin + 1), -(m_margin + 1));
    p.fillRect(swatch, ToQColor(Colours()[static_cast<std::size_t>(index)].colour));
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk
    // to stay on the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CColourPopup::DrawTextBox(QPainter& p, int index) {
    const bool bottom = index == kBottomBox;
    QRect box = bottom ? m_bottomBox : m_topBox;
    const bool current = index == m_current;
    const bool chosen = index == m_chosen;
    const QColor face = palette().color(QPalette::Button);
    const QColor inner = chosen && !current ? palette().color(QPalette::Midlight) : face;
    if (bottom) {
        // Etched separator above the box.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(box.left() + 2 * m_margin, box.top(), box.right() - 2 * m_margin, box.top());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(box.left() + 2 * m_margin, box.top() + 1, box.right() - 2 * m_margin, box.top() + 1);
        // Moves the face below the separator, which the fills would otherwise paint over. Only
        // this local copy shrinks; hit testing still counts the separator as part of the box.
        box.setTop(box.top() + 2 * m_margin);
        p.fillRect(box, face);
        p.fillRect(box.adjusted(1, 1, -1, -1), inner);
    } else {
        p.fillRect(box, face);
        p.fillRect(box.adjusted(1, 1, -1, -1), inner);
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(2 * m_margin, 2 * m_margin, -2 * m_margin - 1, -2 * m_margin - 1));
    }
    if (current)
        Bevel(p, box, palette().color(QPalette::Light), palette().color(QPalette::Dark));
    else if (chosen)
        Bevel(p, box, palette().color(QPalette::Dark), palette().color(QPalette::Light));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, bottom ? m_bottomText : m_topText);
}
