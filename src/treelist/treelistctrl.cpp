#include "treelist/treelistctrl.h"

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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    m_headerModel = new QStandardItemModel(0, 0, this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headerModel);
    m_header->setSectionsMovable(true);
    m_header->setFirstSectionMovable(false);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(0);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->viewport()->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (m_headerResizing) m_headerResized = true;
        UpdateScrollBars();
        viewport()->update();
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

    UpdateRowHeight();
    UpdateHeaderGeometry();
}

CTreeListCtrl::~CTreeListCtrl() {
    // Editors report into nodes; end them while the nodes still exist.
    EndEditing();
    m_rows.clear();
    m_selected = nullptr;
    m_dropHilite = nullptr;
    m_roots.clear();
}

void CTreeListCtrl::SetImageList(const CImageStrip* images) {
    m_images = images;
    m_indentWidth = images ? images->ImageWidth() : 0;
    m_imageHeight = images ? images->ImageHeight() : 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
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
    index = std::clamp(index, 0, GetColumnCount());
    m_headerModel->insertColumn(index);
    m_headerModel->setHeaderData(index, Qt::Horizontal, title, Qt::DisplayRole);
    const Qt::Alignment align = format == ColumnFormat::Right    ? Qt::AlignRight
                                : format == ColumnFormat::Center ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    m_headerModel->setHeaderData(index, Qt::Horizontal, QVariant::fromValue(int(align | Qt::AlignVCenter)),
                                 Qt::TextAlignmentRole);
    m_headerModel->setHeaderData(index, Qt::Horizontal, static_cast<int>(format), Qt::UserRole);
    m_headerModel->setHeaderData(index, Qt::Horizontal, image, Qt::UserRole + 1);
    if (m_images && image >= 0)
        m_headerModel->setHeaderData(index, Qt::Horizontal, m_images->Icon(image), Qt::DecorationRole);
    m_header->resizeSection(index, std::max(0, width));
    UpdateHeaderGeometry();
    UpdateScrollBars();
    viewport()->update();
    return index;
}

void CTreeListCtrl::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return;
    m_headerModel->removeColumn(index);
    m_focusColumn = std::clamp(m_focusColumn, 0, std::max(0, GetColumnCount() - 1));
    UpdateScrollBars();
    viewport()->update();
}

int CTreeListCtrl::GetColumnCount() const {
    return m_headerModel->columnCount();
}

int CTreeListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_header->sectionSize(column) : 0;
}

void CTreeListCtrl::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < GetColumnCount()) m_header->resizeSection(column, std::max(0, width));
}

ColumnFormat CTreeListCtrl::GetColumnFormat(int column) const {
    return static_cast<ColumnFormat>(m_headerModel->headerData(column, Qt::Horizontal, Qt::UserRole).toInt());
}

QString CTreeListCtrl::GetColumnTitle(int column) const {
    return m_headerModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int CTreeListCtrl::ColumnAtPosition(int position) const {
    return position >= 0 && position < GetColumnCount() ? m_header->logicalIndex(position) : -1;
}

int CTreeListCtrl::ColumnPosition(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_header->visualIndex(column) : -1;
}

int CTreeListCtrl::ColumnLeft(int column) const {
    return m_header->sectionViewportPosition(column);
}

std::vector<std::string> CTreeListCtrl::GetColumnOrderTitles() const {
    std::vector<std::string> titles;
    for (int p = 0; p < GetColumnCount(); ++p)
        titles.push_back(GetColumnTitle(ColumnAtPosition(p)).left(256).toStdString());
    return titles;
}

void CTreeListCtrl::SaveColumnOrder() {
    ReorderColumns(GetColumnOrderTitles());
}

// Nodes -----------------------------------------------------------------------------------------------------------

CTreeListNode* CTreeListCtrl::AddRootNode(std::unique_ptr<CTreeListRow> row) {
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    raw->level = 1;
    m_roots.push_back(std::move(node));
    // A root's check state is not taken from its record.
    InsertRows(GetItemCount(), {raw}, /*applyChecks=*/false);
    AfterRowsChanged();
    return raw;
}

CTreeListNode* CTreeListCtrl::InsertNode(CTreeListNode* reference, std::unique_ptr<CTreeListRow> row, bool show,
                                         int where) {
    if (!reference) return nullptr;
    auto node = std::make_unique<CTreeListNode>(std::move(row));
    CTreeListNode* raw = node.get();
    const bool sibling = where == kInsertBefore || where == kInsertAfter;
    CTreeListNode* parent = sibling ? reference->parent : reference;
    std::vector<CTreeListNode::Ptr>& list = parent ? parent->children : m_roots;
    auto at = list.end();
    if (sibling) {
        at = std::find_if(list.begin(), list.end(), [reference](const auto& p) { return p.get() == reference; });
        if (at == list.end()) return nullptr;
        if (where == kInsertAfter) ++at;
    }
    // Rows the parent shows for its other children before this one joins them.
    const bool parentShowsChildren =
        parent ? parent->rowIndex >= 0 && parent->collapsed == 0 && (list.empty() || list.front()->rowIndex >= 0)
               : true;
    raw->parent = parent;
    raw->level = parent ? parent->level + 1 : 1;
    at = list.insert(at, std::move(node));

    if (!show) {
        // A hidden child means a collapsed parent; its other children's rows go too, so that no branch is half shown.
        if (parent) {
            if (parentShowsChildren && parent->collapsed == 0) CollapseRows(parent, 1, parent->rowIndex + 1);
            parent->collapsed = 1;
        }
        return raw;
    }
    if (!parentShowsChildren) return raw;
    int position = 0;
    if (where == kInsertBefore)
        position = reference->rowIndex;
    else if (where == kInsertAfter)
        position = EndOfSubtreeRows(reference->rowIndex);
    else
        position = parent->rowIndex < 0 ? GetItemCount() : EndOfSubtreeRows(parent->rowIndex);
    InsertRows(position, {raw}, /*applyChecks=*/true);
    AfterRowsChanged();
    return raw;
}

void CTreeListCtrl::SetRow(CTreeListNode* node, std::unique_ptr<CTreeListRow> row, bool refresh) {
    if (!node || !row) return;
    node->row = std::move(row);
    if (refresh) RefreshRowTexts(node);
}

CTreeListNode* CTreeListCtrl::GetNextRoot(int& position) const {
    if (position < 0 || position >= static_cast<int>(m_roots.size())) {
        position = -1;
        return nullptr;
    }
    CTreeListNode* node = m_roots[static_cast<std::size_t>(position)].get();
    position = position + 1 < static_cast<int>(m_roots.size()) ? position + 1 : -1;
    return node;
}

CTreeListNode* CTreeListCtrl::GetNextChild(const CTreeListNode* node, int& position) {
    const auto& list = node->children;
    if (position < 0 || position >= static_cast<int>(list.size())) {
        position = -1;
        return nullptr;
    }
    CTreeListNode* child = list[static_cast<std::size_t>(position)].get();
    position = position + 1 < static_cast<int>(list.size()) ? position + 1 : -1;
    return child;
}

int CTreeListCtrl::FindRowIndex(const CTreeListNode* node) const {
    // Row numbers are kept current after every change, and a node without a row holds -1.
    return node ? node->rowIndex : -1;
}

bool CTreeListCtrl::IsRootNode(const CTreeListNode* node) const {
    return node && std::any_of(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
}

void CTreeListCtrl::ForgetNodes(const CTreeListNode* subtree) {
    if (m_selected && IsInSubtree(subtree, m_selected)) m_selected = nullptr;
    if (m_dropHilite && IsInSubtree(subtree, m_dropHilite)) m_dropHilite = nullptr;
    if (m_dragNode && IsInSubtree(subtree, m_dragNode)) CancelDrag();
}

void CTreeListCtrl::RemoveRootNode(CTreeListNode* node) {
    const auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
    if (it == m_roots.end()) return;
    EndEditing();
    // Rows of a destroyed node would point nowhere, so they leave with it.
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    ForgetNodes(node);
    m_roots.erase(it);
    ++m_generation;
    AfterRowsChanged();
}

bool CTreeListCtrl::RemoveNode(CTreeListNode* node, bool destroy) {
    if (!node) return false;
    const CTreeListNode* top = node;
    while (top->parent)
        top = top->parent;
    if (!IsRootNode(top)) return false;
    if (!node->parent) {
        if (destroy) {
            RemoveRootNode(node);
            return true;
        }
    }
    EndEditing();
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    ForgetNodes(node);
    CTreeListNode::Ptr owned;
    if (node->parent) {
        owned = node->parent->TakeChild(node);
    } else {
        const auto it = std::find_if(m_roots.begin(), m_roots.end(), [node](const auto& p) { return p.get() == node; });
        owned = std::move(*it);
        m_roots.erase(it);
    }
    if (destroy) {
        owned.reset();
        ++m_generation;
    } else {
        m_detached.push_back(std::move(owned));
    }
    AfterRowsChanged();
    return true;
}

int CTreeListCtrl::ExpandNode(CTreeListNode* node, int rowIndex, bool force) {
    if (!node || !(node->HasChildren() && (node->collapsed || force))) return rowIndex;
    const bool hadRows = node->collapsed == 0 && node->children.front()->rowIndex >= 0;
    node->collapsed = 0;
    if (node->rowIndex < 0 || hadRows) return rowIndex;
    std::vector<CTreeListNode*> nodes;
    nodes.reserve(node->children.size());
    for (const auto& child : node->children)
        nodes.push_back(child.get());
    InsertRows(node->rowIndex + 1, nodes, /*applyChecks=*/true);
    AfterRowsChanged();
    return nodes.back()->rowIndex;
}

void CTreeListCtrl::MarkCollapsedBelow(CTreeListNode* node, int mark) {
    // Every expanded node of the branch is marked, as if each were collapsed in turn.
    std::vector<CTreeListNode*> stack{node};
    while (!stack.empty()) {
        CTreeListNode* n = stack.back();
        stack.pop_back();
        if (n->collapsed || n->children.empty()) continue;
        n->collapsed = mark;
        for (const auto& child : n->children)
            stack.push_back(child.get());
    }
}

void CTreeListCtrl::CollapseRows(CTreeListNode* node, int mark, int firstRow) {
    if (!node || node->collapsed || !node->HasChildren()) return;
    EndEditing();
    MarkCollapsedBelow(node, mark);
    const int first = node->rowIndex >= 0 ? node->rowIndex + 1 : firstRow;
    if (first < 0 || first > GetItemCount()) return;
    int last = first;
    while (last < GetItemCount() && m_rows[static_cast<std::size_t>(last)]->level > node->level)
        ++last;
    if (last > first) RemoveRows(first, last);
}

void CTreeListCtrl::CollapseNode(CTreeListNode* node) {
    if (!node || !node->HasChildren()) return;
    CollapseRows(node, 1, node->rowIndex + 1);
    AfterRowsChanged();
}

void CTreeListCtrl::ExpandAll(CTreeListNode* node, int& lastRow) {
    if (!node || !node->HasChildren()) return;
    // One walk over the branch instead of one list insert per node keeps this linear.
    ShowBranch(node, /*expandAll=*/true, lastRow);
}

void CTreeListCtrl::RestoreExpansion(CTreeListNode* node, int& lastRow) {
    if (!node || !node->HasChildren()) return;
    ShowBranch(node, /*expandAll=*/false, lastRow);
}

void CTreeListCtrl::ShowBranch(CTreeListNode* node, bool expandAll, int& lastRow) {
    node->collapsed = 0;
    const int first = node->rowIndex + 1;
    const int last = node->rowIndex >= 0 ? EndOfSubtreeRows(node->rowIndex) : first;
    // Rows shown before are marked, so that they keep their check state and the ones left over can be told.
    constexpr int kWasShown = -2;
    std::vector<CTreeListNode*> wasShown(m_rows.begin() + first, m_rows.begin() + last);
    for (CTreeListNode* n : wasShown)
        n->rowIndex = kWasShown;
    const bool numbered = node->rowIndex >= 0;
    // A branch at the end of the list (the usual case for a freshly built tree) is written straight into it.
    m_rows.erase(m_rows.begin() + std::min<int>(first, GetItemCount()),
                 m_rows.begin() + std::min<int>(last, GetItemCount()));
    const bool atEnd = numbered && first == GetItemCount();
    std::vector<CTreeListNode*> middle;
    std::vector<CTreeListNode*>& shown = atEnd ? m_rows : middle;
    const int base = atEnd ? 0 : first;
    std::vector<CTreeListNode*> stack;
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        CTreeListNode* n = stack.back();
        stack.pop_back();
        // The walk is bound by memory on big trees: fetch the next node while this one is handled.
        if (!stack.empty()) __builtin_prefetch(stack.back(), 1);
        if (numbered) {
            if (n->rowIndex != kWasShown) n->listChecked = CTreeListNode::kFromRecord;
            n->rowIndex = base + static_cast<int>(shown.size());
            shown.push_back(n);
        }
        if (expandAll && n->HasChildren()) n->collapsed = 0;
        if (!n->collapsed)
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.push_back(it->get());
    }
    if (!numbered) return;
    if (!atEnd) m_rows.insert(m_rows.begin() + first, middle.begin(), middle.end());
    const int end = atEnd ? GetItemCount() : first + static_cast<int>(middle.size());
    RenumberFrom(end);
    // Rows that were shown and are not any more.
    for (CTreeListNode* n : wasShown)
        if (n->rowIndex == kWasShown) n->rowIndex = -1;
    if (m_selected && m_selected->rowIndex < 0) m_selected = nullptr;
    if (m_dropHilite && m_dropHilite->rowIndex < 0) m_dropHilite = nullptr;
    AfterRowsChanged();
    if (end > first) lastRow = end - 1;
}

void CTreeListCtrl::RemoveNodeAndRows(CTreeListNode* node, int rowIndex) {
    if (!node) return;
    EndEditing();
    const int r = node->rowIndex >= 0 ? node->rowIndex : rowIndex;
    if (node->rowIndex >= 0) RemoveRows(node->rowIndex, EndOfSubtreeRows(node->rowIndex));
    if (node->parent)
        RemoveNode(node, /*destroy=*/true);
    else
        RemoveRootNode(node);
    if (r >= 1 && GetItemCount() > 0) SelectRow(std::min(r, GetItemCount() - 1));
    AfterRowsChanged();
}

void CTreeListCtrl::DeleteAllNodes() {
    EndEditing();
    CancelDrag();
    m_rows.clear();
    m_selected = nullptr;
    m_dropHilite = nullptr;
    m_roots.clear();
    m_detached.clear();
    ++m_generation;
    AfterRowsChanged();
}

void CTreeListCtrl::RenumberRows() {
    RenumberFrom(0);
}

void CTreeListCtrl::RefreshRowTexts(CTreeListNode* node) {
    if (node && node->rowIndex >= 0) RedrawRow(node->rowIndex);
}

void CTreeListCtrl::RedrawRow(int rowIndex) {
    if (rowIndex < 0) return;
    viewport()->update(RowRect(rowIndex).adjusted(-1, -1, 1, 1).intersected(viewport()->rect()));
}

CTreeListNode* CTreeListCtrl::FindNodeAfter(CTreeListNode* start, CTreeListNode* target, bool /*reset*/,
                                            bool shownOnly) const {
    if (!start || !target || !IsInSubtree(start, target)) return target;
    if (shownOnly) {
        // A node inside a collapsed branch is not visited by a walk of the shown nodes.
        for (const CTreeListNode* a = target->parent; a && a != start->parent; a = a->parent)
            if (a->collapsed && IsInSubtree(start, a) && a != target) return target;
    }
    if (target->HasChildren() && !(shownOnly && target->collapsed)) return target->children.front().get();
    for (const CTreeListNode* n = target; n != start; n = n->parent) {
        const CTreeListNode* p = n->parent;
        const int index = n->IndexInParent();
        if (index + 1 < static_cast<int>(p->children.size()))
            return p->children[static_cast<std::size_t>(index) + 1].get();
    }
    return target;
}

bool CTreeListCtrl::IsInSubtree(const CTreeListNode* root, const CTreeListNode* node) {
    for (; node; node = node->parent)
        if (node == root) return true;
    return false;
}

int CTreeListCtrl::CountNodes() const {
    int count = 0;
    std::vector<const CTreeListNode*> stack;
    for (const auto& root : m_roots)
        stack.push_back(root.get());
    while (!stack.empty()) {
        const CTreeListNode* n = stack.back();
        stack.pop_back();
        ++count;
        for (const auto& child : n->children)
            stack.push_back(child.get());
    }
    return count;
}

// Rows ------------------------------------------------------------------------------------------------------------

CTreeListNode* CTreeListCtrl::GetNode(int rowIndex) const {
    return rowIndex >= 0 && rowIndex < GetItemCount() ? m_rows[static_cast<std::size_t>(rowIndex)] : nullptr;
}

xml_item* CTreeListCtrl::GetSelectedItem() const {
    return m_selected ? m_selected->row->item : nullptr;
}

void CTreeListCtrl::SelectRow(int rowIndex) {
    CTreeListNode* node = GetNode(rowIndex);
    if (!node) return;
    if (m_selected) RedrawRow(m_selected->rowIndex);
    m_selected = node;
    RedrawRow(rowIndex);
}

bool CTreeListCtrl::GetCheck(int rowIndex) const {
    CTreeListNode* node = GetNode(rowIndex);
    return node && node->IsListChecked();
}

void CTreeListCtrl::SetCheck(int rowIndex, bool on) {
    if (CTreeListNode* node = GetNode(rowIndex)) {
        node->listChecked = on ? 1 : 0;
        RedrawRow(rowIndex);
    }
}

void CTreeListCtrl::InsertRows(int position, const std::vector<CTreeListNode*>& nodes, bool applyChecks) {
    position = std::clamp(position, 0, GetItemCount());
    for (CTreeListNode* n : nodes)
        n->listChecked = applyChecks ? CTreeListNode::kFromRecord : 0;
    m_rows.insert(m_rows.begin() + position, nodes.begin(), nodes.end());
    RenumberFrom(position);
}

void CTreeListCtrl::RemoveRows(int first, int last) {
    first = std::clamp(first, 0, GetItemCount());
    last = std::clamp(last, first, GetItemCount());
    for (int i = first; i < last; ++i)
        m_rows[static_cast<std::size_t>(i)]->rowIndex = -1;
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last);
    RenumberFrom(first);
    if (m_selected && m_selected->rowIndex < 0) m_selected = nullptr;
    if (m_dropHilite && m_dropHilite->rowIndex < 0) m_dropHilite = nullptr;
}

int CTreeListCtrl::EndOfSubtreeRows(int rowIndex) const {
    const CTreeListNode* node = GetNode(rowIndex);
    if (!node) return GetItemCount();
    int end = rowIndex + 1;
    while (end < GetItemCount() && m_rows[static_cast<std::size_t>(end)]->level > node->level)
        ++end;
    return end;
}

void CTreeListCtrl::RenumberFrom(int first) {
    for (int i = std::max(0, first); i < GetItemCount(); ++i)
        m_rows[static_cast<std::size_t>(i)]->rowIndex = i;
}

void CTreeListCtrl::AfterRowsChanged() {
    UpdateScrollBars();
    viewport()->update();
}

int CTreeListCtrl::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int CTreeListCtrl::GetCountPerPage() const {
    return std::max(1, viewport()->height() / std::max(1, m_rowHeight));
}

bool CTreeListCtrl::EnsureVisible(int rowIndex, bool partialOK) {
    if (rowIndex < 0 || rowIndex >= GetItemCount()) return false;
    const int top = GetTopIndex();
    const int full = GetCountPerPage();
    if (rowIndex < top) {
        verticalScrollBar()->setValue(rowIndex);
    } else if (rowIndex >= top + full) {
        const bool partlyShown = rowIndex == top + full && viewport()->height() % std::max(1, m_rowHeight) != 0;
        if (!(partialOK && partlyShown)) verticalScrollBar()->setValue(rowIndex - full + 1);
    }
    return true;
}

void CTreeListCtrl::UpdateScrollBars() {
    const int full = GetCountPerPage();
    verticalScrollBar()->setPageStep(full);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, GetItemCount() - full));
    const int width = m_header->length();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, m_indentWidth));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void CTreeListCtrl::UpdateHeaderGeometry() {
    const int h = m_header->sizeHint().height();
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
    m_header->setOffset(horizontalScrollBar()->value());
    // Children of the viewport (an open editor) move with the rows.
    viewport()->scroll(dx, dy * m_rowHeight);
}

// Geometry --------------------------------------------------------------------------------------------------------

QRect CTreeListCtrl::RowRect(int rowIndex) const {
    return {-horizontalScrollBar()->value(), (rowIndex - GetTopIndex()) * m_rowHeight, m_header->length(), m_rowHeight};
}

QRect CTreeListCtrl::IconRect(int rowIndex) const {
    const CTreeListNode* node = GetNode(rowIndex);
    if (!node) return {};
    const QRect b = RowRect(rowIndex);
    const int cs = m_checkBoxes ? m_indentWidth : 0;
    return {b.left() + node->level * m_indentWidth + cs, b.top(), m_indentWidth, b.height()};
}

QRect CTreeListCtrl::LabelRect(int rowIndex) const {
    const CTreeListNode* node = GetNode(rowIndex);
    if (!node) return {};
    const QRect b = RowRect(rowIndex);
    const int cs = m_checkBoxes ? m_indentWidth : 0;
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
    const int bottom = bounds.top() + bounds.height();
    const int cx = level * w - half + bounds.left();
    const int cy = bounds.top() + ((bottom - h - bounds.top()) >> 1) + half;
    return {cx - width / 2, cy - height / 2, width, height};
}

TreeListHit CTreeListCtrl::HitTest(QPoint pt) const {
    TreeListHit hit;
    hit.pt = pt;
    if (pt.y() < 0 || m_rowHeight <= 0) return hit;
    const int row = GetTopIndex() + pt.y() / m_rowHeight;
    const int column = m_header->logicalIndexAt(pt.x());
    if (row >= GetItemCount() || column < 0) return hit;
    hit.row = row;
    hit.column = column;
    hit.flags = TreeListHit::kOnItem;
    return hit;
}

// Commands --------------------------------------------------------------------------------------------------------

bool CTreeListCtrl::ExecuteCommand(int id) {
    CTreeListNode* node = m_selected;
    switch (static_cast<TreeListCommand>(id)) {
    case TreeListCommand::ExpandAll:
        if (node) CmdExpandAll();
        return true;
    case TreeListCommand::Collapse:
        if (node) CmdCollapse();
        return true;
    case TreeListCommand::ExpandOneLevel:
        if (node) CmdExpandOneLevel();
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

void CTreeListCtrl::CmdExpandAll() {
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

int CTreeListCtrl::GetRowImage(CTreeListNode* /*node*/) {
    return 0;
}
QColor CTreeListCtrl::GetFocusCellColour() {
    return {192, 0, 0};
}
QColor CTreeListCtrl::GetRowTextColour(CTreeListNode* /*node*/) {
    return Qt::black;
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
    if (!result.text) return;
    if (result.column == 0)
        node->row->label = *result.text;
    else
        node->row->SetText(result.column, *result.text);
    RefreshRowTexts(node);
}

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

std::string CTreeListCtrl::GetColumnType(int /*column*/) const {
    return {};
}
std::string CTreeListCtrl::LookupTagName(const std::string& /*id*/) const {
    return {};
}
std::string CTreeListCtrl::LookupTagID(const std::string& /*name*/) const {
    return {};
}
std::vector<std::string> CTreeListCtrl::RunTagWizard(const std::vector<std::string>& ids) {
    return ids;
}
void CTreeListCtrl::ReorderColumns(const std::vector<std::string>& /*titles*/) {}
