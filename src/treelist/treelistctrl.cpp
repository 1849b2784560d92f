/*
 * Builds the control around a header view and two scroll bars, and turns row and column numbers
 * into pixels and back. A column keeps its logical index when the user moves it, so widths, titles
 * and formats go by that index and only the shown order goes by position. The vertical bar counts
 * rows and the horizontal one pixels; both ranges depend on the row count, row height, header
 * length and viewport size, so a change to one of these has to be followed by UpdateScrollBars.
 * Commands act on the selected node, and the hooks at the end give plain defaults for subclasses
 * to replace.
 */
#include "treelist/treelistctrl.h"

#include "data/backgrounddisposal.h"
#include "treelist/treelistaccessible.h"

#include "treelist/imagestrip.h"

#include "data/xmlitem.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

CTreeListCtrl::CTreeListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Qt no longer clears the viewport before a paint, so painting has to cover all of it, the
    // area below the last row included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);

    m_headerModel = new QStandardItemModel(0, 0, this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headerModel);
    m_header->setSectionsMovable(true);
    // The title column has to stay at position 0: LabelRect and IconRect measure from the row's
    // left edge, not from where column 0 happens to be.
    m_header->setFirstSectionMovable(false);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(0);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->viewport()->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int /*oldSize*/, int newSize) {
        if (m_headerResizing) m_headerResized = true;
        // This may resize section 0 to stretch the title and so enter this slot a second time;
        // m_stretching stops it there. The scroll bars come after it because they read the final
        // header length.
        OnTitleSectionResized(column, newSize);
        UpdateScrollBars();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        FitColumnToContent(column);
        // Reported once, here, not again when the press ends.
        m_headerResized = false;
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { OnHeaderSectionMoved(); });

    // Scrolling with the bars gives the control the focus, as the list does with its own bars.
    auto takeFocus = [this] {
        if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    };
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);

    m_dragTimer = new QTimer(this);
    m_dragTimer->setSingleShot(true);
    m_dragTimer->setInterval(300);
    connect(m_dragTimer, &QTimer::timeout, this, [this] { OnDragTimer(); });

    // Both calls need m_header: UpdateRowHeight ends in UpdateScrollBars, which reads the header's
    // length.
    UpdateRowHeight();
    UpdateHeaderGeometry();
    InstallTreeListAccessibility();
}

CTreeListCtrl::~CTreeListCtrl() {
    // Editors report into nodes; end them while the nodes still exist.
    EndEditing();
    DropSelectionMarks();
    m_drag.SetHilite(nullptr);
    // A million nodes take a while to free; closing the window need not wait for that.
    BackgroundDisposal::Dispose(std::make_unique<std::vector<CTreeListNode::Ptr>>(m_forest.TakeAllNodes()));
}

void CTreeListCtrl::SetImageList(const CImageStrip* images) {
    // Only the pointer is kept, so the strip must live as long as the control uses it. Null sets
    // the indent to 0, which also takes away the room for levels, check boxes and icons.
    m_images = images;
    m_indentWidth = images ? images->ImageWidth() : 0;
    m_imageHeight = images ? images->ImageHeight() : 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        // InsertColumn stores the image number under this role even when no strip is set, so
        // columns and strip may arrive in either order. A negative number means no image.
        const int image = m_headerModel->headerData(c, Qt::Horizontal, Qt::UserRole + 1).toInt();
        if (m_images && image >= 0)
            m_headerModel->setHeaderData(c, Qt::Horizontal, m_images->Icon(image), Qt::DecorationRole);
    }
    viewport()->update();
}

void CTreeListCtrl::SetCheckBoxes(bool on) {
    m_checkBoxes = on;
    viewport()->update();
}

void CTreeListCtrl::SetGridLines(bool on) {
    m_gridLines = on;
    viewport()->update();
}

// Columns ---------------------------------------------------------------------------------------------------------

int CTreeListCtrl::InsertColumn(int index, const QString& title, int width, ColumnFormat format, int image) {
    // An index below 0 inserts in front and one past the end appends; the index really used is
    // returned.
    index = std::clamp(index, 0, GetColumnCount());
    m_headerModel->insertColumn(index);
    m_headerModel->setHeaderData(index, Qt::Horizontal, title, Qt::DisplayRole);
    m_headerModel->setHeaderData(
        index, Qt::Horizontal, QVariant::fromValue(int(AlignmentOf(format) | Qt::AlignVCenter)), Qt::TextAlignmentRole);
    m_headerModel->setHeaderData(index, Qt::Horizontal, static_cast<int>(format), Qt::UserRole);
    m_headerModel->setHeaderData(index, Qt::Horizontal, image, Qt::UserRole + 1);
    if (m_images && image >= 0)
        m_headerModel->setHeaderData(index, Qt::Horizontal, m_images->Icon(image), Qt::DecorationRole);
    // The own width must be set before resizeSection, whose signal runs ApplyStretch at once and
    // would otherwise stretch from the old value. The resize slot itself takes over a width only
    // during a drag in the header.
    if (index == 0) m_titleOwnWidth = std::max(0, width);
    m_header->resizeSection(index, std::max(0, width));
    ApplyStretch();
    UpdateHeaderGeometry();
    UpdateScrollBars();
    viewport()->update();
    // A column more or less changes the cells of all rows, so it is told as a reset.
    AnnounceRowsReset();
    return index;
}

void CTreeListCtrl::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return;
    m_headerModel->removeColumn(index);
    // The next column has become the title; its present width is taken as its own before
    // ApplyStretch can widen it.
    if (index == 0 && GetColumnCount() > 0) m_titleOwnWidth = m_header->sectionSize(0);
    ApplyStretch();
    // The inner max keeps the upper bound at 0 when no column is left, as clamp needs bounds in
    // order. With focus on column 2 of 3, deleting one moves it to 1.
    m_focusColumn = std::clamp(m_focusColumn, 0, std::max(0, GetColumnCount() - 1));
    UpdateScrollBars();
    viewport()->update();
    AnnounceRowsReset();
}

int CTreeListCtrl::GetColumnCount() const {
    return m_headerModel->columnCount();
}

int CTreeListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_header->sectionSize(column) : 0;
}

void CTreeListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return;
    // The own width is the least the stretch gives. In a viewport of 500 with 300 taken by other
    // columns, setting 150 shows the title at 200, while GetColumnOwnWidth still returns 150.
    if (column == 0) m_titleOwnWidth = std::max(0, width);
    m_header->resizeSection(column, std::max(0, width));
    ApplyStretch();
}

ColumnFormat CTreeListCtrl::GetColumnFormat(int column) const {
    // A column out of range has no stored value and reads as format 0.
    return static_cast<ColumnFormat>(m_headerModel->headerData(column, Qt::Horizontal, Qt::UserRole).toInt());
}

QString CTreeListCtrl::GetColumnTitle(int column) const {
    return m_headerModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Maps a place on screen to a logical column, and ColumnPosition maps back. With column 2 dragged
// in front of column 1, position 1 gives column 2. Both return -1 out of range.
int CTreeListCtrl::ColumnAtPosition(int position) const {
    return position >= 0 && position < GetColumnCount() ? m_header->logicalIndex(position) : -1;
}

int CTreeListCtrl::ColumnPosition(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_header->visualIndex(column) : -1;
}

int CTreeListCtrl::ColumnLeft(int column) const {
    // Counted in the viewport, so it is negative for a column scrolled off to the left.
    return m_header->sectionViewportPosition(column);
}

std::vector<std::string> CTreeListCtrl::GetColumnOrderTitles() const {
    std::vector<std::string> titles;
    // Hidden columns keep a position, so their titles are listed too. Each title is cut to 256
    // characters.
    for (int p = 0; p < GetColumnCount(); ++p)
        titles.push_back(GetColumnTitle(ColumnAtPosition(p)).left(256).toStdString());
    return titles;
}

void CTreeListCtrl::SaveColumnOrder() {
    ReorderColumns(GetColumnOrderTitles());
}

// Rows ------------------------------------------------------------------------------------------------------------

bool CTreeListCtrl::GetCheck(int rowIndex) const {
    CTreeListNode* node = GetNode(rowIndex);
    return node && node->IsListChecked();
}

void CTreeListCtrl::SetCheck(int rowIndex, bool on) {
    if (CTreeListNode* node = GetNode(rowIndex)) {
        // Read before the mark is written, so that setting the same value again redraws but
        // announces nothing. OnCheckChanged is not called from here.
        const bool changed = node->IsListChecked() != on;
        node->listChecked = on ? 1 : 0;
        RedrawRow(rowIndex);
        if (changed) AnnounceCheck(node);
    }
}

void CTreeListCtrl::AfterRowsChanged() {
    // The range is computed from GetItemCount, so the rows must already be in their final state.
    UpdateScrollBars();
    viewport()->update();
}

int CTreeListCtrl::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int CTreeListCtrl::GetCountPerPage() const {
    // Counts whole rows only: a height of 205 with rows of 20 gives 10. The result is at least 1
    // even in a viewport lower than a row, and the inner max avoids a division by zero.
    return std::max(1, viewport()->height() / std::max(1, m_rowHeight));
}

bool CTreeListCtrl::EnsureVisible(int rowIndex, bool partialOK) {
    if (rowIndex < 0 || rowIndex >= GetItemCount()) return false;
    // Scrolls no further than needed. With top 5 and 10 full rows, rows 5 to 14 are left alone,
    // row 2 becomes the top, and row 20 sets the top to 11, making it the last full row. The bar
    // cuts values to its range, so after rows are added UpdateScrollBars has to run first.
    const int top = GetTopIndex();
    const int full = GetCountPerPage();
    if (rowIndex < top) {
        verticalScrollBar()->setValue(rowIndex);
    } else if (rowIndex >= top + full) {
        // The row just below the full ones shows in part if the height is not a multiple of the
        // row height; partialOK accepts that.
        const bool partlyShown = rowIndex == top + full && viewport()->height() % std::max(1, m_rowHeight) != 0;
        if (!(partialOK && partlyShown)) verticalScrollBar()->setValue(rowIndex - full + 1);
    }
    return true;
}

void CTreeListCtrl::ScrollToTop() {
    verticalScrollBar()->setValue(0);
}

void CTreeListCtrl::UpdateScrollBars() {
    const int full = GetCountPerPage();
    verticalScrollBar()->setPageStep(full);
    verticalScrollBar()->setSingleStep(1);
    // With 100 rows and 10 full ones the last top row is 90. When rows go, the bar pulls a value
    // beyond the new maximum back by itself, which scrolls the view.
    verticalScrollBar()->setRange(0, std::max(0, GetItemCount() - full));
    const int width = m_header->length();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, m_indentWidth));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void CTreeListCtrl::UpdateHeaderGeometry() {
    const int h = m_header->sizeHint().height();
    // The margin comes first because it moves the viewport, and the header is then placed in the
    // strip freed above it.
    setViewportMargins(0, h, 0, 0);
    const QRect vg = viewport()->geometry();
    m_header->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
}

void CTreeListCtrl::UpdateRowHeight() {
    const QFontMetrics fm(font());
    m_rowHeight = fm.height() + fm.leading() + 4;
    UpdateScrollBars();
}

void CTreeListCtrl::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateHeaderGeometry();
    // Needs the new viewport width, and changes the header length from which UpdateScrollBars
    // takes the horizontal range, so it stands between the two.
    ApplyStretch();
    UpdateScrollBars();
}

void CTreeListCtrl::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        UpdateRowHeight();
        UpdateHeaderGeometry();
        viewport()->update();
    }
}

void CTreeListCtrl::scrollContentsBy(int dx, int dy) {
    // The header is not part of the viewport and has to be shifted separately.
    m_header->setOffset(horizontalScrollBar()->value());
    // Children of the viewport (an open editor) move with the rows.
    viewport()->scroll(dx, dy * m_rowHeight);
}

// Geometry --------------------------------------------------------------------------------------------------------

QRect CTreeListCtrl::RowRect(int rowIndex) const {
    // Not checked against the row count. With top 3 and a row height of 20, row 5 lies at y = 40
    // and row 2 at -20.
    return {-horizontalScrollBar()->value(), (rowIndex - GetTopIndex()) * m_rowHeight, m_header->length(), m_rowHeight};
}

QRect CTreeListCtrl::IconRect(int rowIndex) const {
    const CTreeListNode* node = GetNode(rowIndex);
    if (!node) return {};
    const QRect b = RowRect(rowIndex);
    const int cs = m_checkBoxes ? m_indentWidth : 0;
    // From the left come one indent per level, the check box if shown, then the icon, each an
    // indent wide. Level 2 with an indent of 16 and check boxes puts the icon at 48 and the label
    // at 64.
    return {b.left() + node->level * m_indentWidth + cs, b.top(), m_indentWidth, b.height()};
}

QRect CTreeListCtrl::LabelRect(int rowIndex) const {
    const CTreeListNode* node = GetNode(rowIndex);
    if (!node) return {};
    const QRect b = RowRect(rowIndex);
    const int cs = m_checkBoxes ? m_indentWidth : 0;
    // CellContentWidth adds up the same left part when fitting the column, so the two must change
    // together.
    const int left = b.left() + node->level * m_indentWidth + cs + m_indentWidth;
    const int right = b.left() + GetColumnWidth(0);
    return {left, b.top(), std::max(0, right - left), b.height()};
}

QRect CTreeListCtrl::SubItemRect(int rowIndex, int column) const {
    if (rowIndex < 0 || rowIndex >= GetItemCount() || column < 0 || column >= GetColumnCount()) return {};
    const QRect b = RowRect(rowIndex);
    return {ColumnLeft(column), b.top(), GetColumnWidth(column), b.height()};
}

QRect CTreeListCtrl::ExpandBox(int level, const QRect& bounds) const {
    const int w = m_indentWidth;
    const int h = m_imageHeight;
    const int half = w >> 1;
    const int width = half + 3;
    const int height = (h >> 1) + 3;
    // Top plus height, because QRect::bottom() is one less. For level 1, a 16 by 16 image and a
    // row 20 high at the origin, the centre is (8, 10) and the box 11 by 11 from (3, 5): the
    // middle of the indent before the level's icon.
    const int bottom = bounds.top() + bounds.height();
    const int cx = level * w - half + bounds.left();
    const int cy = bounds.top() + ((bottom - h - bounds.top()) >> 1) + half;
    return {cx - width / 2, cy - height / 2, width, height};
}

TreeListHit CTreeListCtrl::HitTest(QPoint pt) const {
    TreeListHit hit;
    hit.pt = pt;
    // Negative y is turned away first, since integer division rounds towards zero and -5 / 20
    // would hit the top row.
    if (pt.y() < 0 || m_rowHeight <= 0) return hit;
    const int row = GetTopIndex() + pt.y() / m_rowHeight;
    const int column = m_header->logicalIndexAt(pt.x());
    // Below the last row or right of the last column the hit keeps its default values, apart from
    // the point.
    if (row >= GetItemCount() || column < 0) return hit;
    hit.row = row;
    hit.column = column;
    hit.flags = TreeListHit::kOnItem;
    return hit;
}

// Commands --------------------------------------------------------------------------------------------------------

bool CTreeListCtrl::ExecuteCommand(int id) {
    // May be null. A known command still returns true then, though it does nothing; false means
    // the id is not one of these.
    CTreeListNode* node = m_selected;
    switch (static_cast<TreeListCommand>(id)) {
    case TreeListCommand::ExpandAll:
        ExpandSelectedAll();
        return true;
    case TreeListCommand::Collapse:
        CollapseSelected();
        return true;
    case TreeListCommand::ExpandOneLevel:
        ExpandSelectedOneLevel();
        return true;
    case TreeListCommand::NewChild:
        if (node) OnNewChild(node);
        return true;
    case TreeListCommand::NewSibling:
        if (node && GetSelectedIndex() != 0) OnNewSibling(node);
        return true;
    case TreeListCommand::RefreshView:
        return true;
    }
    return false;
}

void CTreeListCtrl::ExpandSelectedAll() {
    // The Cmd functions use m_selected without a test, so these three wrappers must keep it.
    if (m_selected) CmdExpandAll();
}

void CTreeListCtrl::ExpandSelectedOneLevel() {
    if (m_selected) CmdExpandOneLevel();
}

void CTreeListCtrl::CollapseSelected() {
    if (m_selected) CmdCollapse();
}

void CTreeListCtrl::CmdExpandAll() {
    // Override cursors stack, so each set needs its restore; an early return in between would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int last = GetSelectedIndex();
    ExpandAll(m_selected, last);
    viewport()->update();
    EnsureVisible(GetSelectedIndex(), /*partialOK=*/false);
    QApplication::restoreOverrideCursor();
}

void CTreeListCtrl::CmdCollapse() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CollapseNode(m_selected);
    RedrawRow(GetSelectedIndex());
    QApplication::restoreOverrideCursor();
}

void CTreeListCtrl::CmdExpandOneLevel() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExpandNode(m_selected, GetSelectedIndex(), /*force=*/false);
    RedrawRow(GetSelectedIndex());
    EnsureVisible(GetSelectedIndex(), /*partialOK=*/false);
    QApplication::restoreOverrideCursor();
}

// Hooks: the base behaviour ----------------------------------------------------------------------------------------

std::unique_ptr<CTreeListRow> CTreeListCtrl::CloneRow(const CTreeListRow& row) {
    // Makes a plain CTreeListRow, so a subclass with a row type of its own has to override this.
    // Kinds and choices are copied only for columns that have an entry in texts.
    auto copy = std::make_unique<CTreeListRow>();
    copy->label = row.label;
    copy->texts = row.texts;
    for (int i = 0; i < static_cast<int>(row.texts.size()); ++i) {
        if (const auto kind = row.cellKinds.find(i); kind != row.cellKinds.end()) copy->cellKinds[i] = kind->second;
        if (const auto* choices = row.FindChoices(i)) copy->cellChoices[i] = *choices;
    }
    copy->checked = row.checked;
    copy->image = row.image;
    copy->item = row.item;
    return copy;
}

// Called before a row's texts are read, measured or edited, which lets an override fill them late.
// It may run many times for one row.
void CTreeListCtrl::PrepareRow(CTreeListNode* /*node*/) {}

QString CTreeListCtrl::GetRowMark(CTreeListNode* /*node*/) {
    return {};
}

int CTreeListCtrl::GetRowImage(CTreeListNode* /*node*/) {
    return 0;
}
QColor CTreeListCtrl::GetFocusCellColour() {
    return {192, 0, 0};
}
QColor CTreeListCtrl::GetRowTextColour(CTreeListNode* /*node*/) {
    return palette().color(QPalette::Text);
}
QColor CTreeListCtrl::GetRowBackColour(CTreeListNode* /*node*/) {
    return palette().color(QPalette::Base);
}
bool CTreeListCtrl::IsRowBold(CTreeListNode* /*node*/) {
    return false;
}
bool CTreeListCtrl::CanEditRow(CTreeListNode* /*node*/) {
    return true;
}
int CTreeListCtrl::GetColumnEditKind(int /*column*/) {
    return 0;
}

void CTreeListCtrl::OnCellEdited(CTreeListNode* node, const TreeListEditResult& result) {
    // Without a text there is nothing to store, but an empty text is stored like any other.
    if (!result.text) return;
    // Runs before the write, so that a late first fill does not replace the new text.
    PrepareRow(node);
    if (result.column == 0)
        node->row->label = *result.text;
    else
        node->row->SetText(result.column, *result.text);
    RefreshRowTexts(node);
}

// The base answers yes here and to collapsing, deleting and clicking below, and its notices are
// empty, so an override loses nothing by not calling it.
bool CTreeListCtrl::OnExpanding(CTreeListNode* /*node*/, int /*rowIndex*/) {
    return true;
}
void CTreeListCtrl::OnExpanded(CTreeListNode* /*node*/, int /*rowIndex*/) {}
bool CTreeListCtrl::OnCollapsing(CTreeListNode* /*node*/) {
    return true;
}
void CTreeListCtrl::OnCollapsed(CTreeListNode* /*node*/) {}
bool CTreeListCtrl::OnDeleteKey(CTreeListNode* /*node*/, int /*rowIndex*/) {
    return true;
}
bool CTreeListCtrl::OnPreClick(const TreeListHit& /*hit*/) {
    return true;
}
void CTreeListCtrl::OnRowClicked(CTreeListNode* /*node*/) {}
void CTreeListCtrl::OnNewChild(CTreeListNode* /*node*/) {}
void CTreeListCtrl::OnNewSibling(CTreeListNode* /*node*/) {}
void CTreeListCtrl::OnCheckChanged(CTreeListNode* /*node*/) {}
void CTreeListCtrl::OnUpDownKey(int /*rowIndex*/, int /*key*/) {}
void CTreeListCtrl::OnColumnsReordered() {}
void CTreeListCtrl::OnColumnResized() {}
void CTreeListCtrl::OnNodesRemoved(const CTreeListNode* /*subtree*/) {}

std::vector<std::string> CTreeListCtrl::GetComboEntries(CTreeListNode& /*node*/, int /*column*/,
                                                        const std::vector<std::string>& choices) {
    // A copy, so an override can add or drop entries for one node without touching the row's
    // choices.
    return choices;
}
std::string CTreeListCtrl::ApplyComboChoice(CTreeListNode& /*node*/, int /*column*/, std::string text) {
    return text;
}
std::string CTreeListCtrl::GetDateFormat() const {
    return "mmddyyyy";
}
// SaveColumnOrder ends here, so the order is kept only if a subclass overrides this.
void CTreeListCtrl::ReorderColumns(const std::vector<std::string>& /*titles*/) {}
