/*
 * Shows a tree of filter nodes as rows and carries the user's edits back into the nodes.
 * InitFilterList must run once after construction; it sets up the columns and lets AddFilterRows
 * walk the tree, with SetupFilterRow copying a node's texts into its row. Each such row keeps a
 * plain pointer to its node, which is how later calls find the filter again. Check marks,
 * additions and deletions change the node at once, while names and cell texts wait in the rows
 * until StoreFilterRows. The drop-down lists and the effects of a choice are left to the filterrow
 * functions.
 */
#include "dialogs/filterlistctrl.h"

#include "dialogs/filterrowrules.h"
#include "filters/filter.h"

#include "data/treewalk.h"

#include <utility>
#include <vector>

namespace {

struct ColumnInfo {
    const char* header;
    int width;
    int image;
};

// The order is binding: InitFilterList appends these one after another, so the position here
// becomes the column index that filterrow::kLogic (1) to kValue (4) rely on. Index 0 is the name
// column.
constexpr ColumnInfo kColumns[] = {
    {"filter", 200, CImageStrip::HeaderFilter}, {"logic", 70, CImageStrip::HeaderLogic},
    {"attr", 100, CImageStrip::HeaderItem},     {"condition", 100, CImageStrip::HeaderPriority},
    {"value", 80, CImageStrip::HeaderValue},
};

std::vector<std::string> Choices(std::initializer_list<const char*> texts) {
    return {texts.begin(), texts.end()};
}

// Gives null for a null node, for a node without a row and for an item that is not a filter, so
// callers need one check.
CFilter* NodeFilter(const CTreeListNode* node) {
    return node && node->row ? AsFilter(node->row->item) : nullptr;
}

} // namespace

// Sets up the frame alone; there are no rows before InitFilterList. The tree under root is held by
// reference and by the rows' item pointers, so it must outlive this control.
CFilterListCtrl::CFilterListCtrl(CFilter& root, QWidget* parent) : CTreeListCtrl(parent), m_root(root) {
    setObjectName(QStringLiteral("CFilterListCtrl"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

CFilterListCtrl::~CFilterListCtrl() {
    // The rows point at the image strip, which goes before the base destroys them.
    DeleteAllNodes();
}

void CFilterListCtrl::InitFilterList() {
    SetImageList(&m_images);
    SetGridLines(true);
    SetCheckBoxes(true);
    for (const ColumnInfo& column : kColumns)
        InsertColumn(GetColumnCount(), QString::fromUtf8(column.header), column.width, ColumnFormat::Left,
                     column.image);
    AddFilterRows(m_root, nullptr);
}

// Keeps the chain of rows from the start node down to the current one, so made[d] is the row at
// depth d. Take root, child A, its child A1, then child B: at B the depth is 1, made is cut back
// to the root's row, and B is inserted under it rather than under A1.
CTreeListNode* CFilterListCtrl::AddFilterRows(CFilter& node, CTreeListNode* parent) {
    // Filter trees nest to any depth; a child that is not a filter is passed over with what it holds.
    std::vector<CTreeListNode*> made; // the rows of the filters the walk is inside, by depth
    WalkPreOrder(static_cast<xml_item&>(node), [&](xml_item& child, std::size_t depth) {
        CFilter* filter = AsFilter(&child);
        if (depth > 0 && !filter) return WalkStep::kSkipChildren;
        made.resize(depth);
        CTreeListNode* under = depth == 0 ? parent : made.back();
        // The start node gets a row even when AsFilter rejects it, which is why node is used at
        // depth 0; its children are then skipped by the return below.
        auto row = SetupFilterRow(depth == 0 ? node : *filter);
        made.push_back(under ? InsertNode(under, std::move(row), /*show=*/false, kAppend)
                             : AddRootNode(std::move(row)));
        return filter ? WalkStep::kContinue : WalkStep::kSkipChildren;
    });
    // The start node's row is the first one pushed, and deeper nodes resize to at least 1, so it
    // is still there after the walk.
    return made.front();
}

// Copies the node's texts into a new row that refers to the node without owning it. Later text
// edits change the copy, and StoreRow takes them back.
std::unique_ptr<CTreeListRow> CFilterListCtrl::SetupFilterRow(CFilter& node) {
    using namespace filterrow;
    auto row = std::make_unique<CTreeListRow>();
    row->item = &node;
    row->label = node.GetFilterName();
    row->checked = node.IsListed() ? 1 : 0;
    const std::string logic = node.GetLogic();
    // An empty logic is shown as "-"; StoreRow turns either form into "or" when the row has
    // children.
    row->SetText(kLogic, logic.empty() ? "-" : logic);
    row->SetText(kAttribute, node.GetAttr());
    row->SetText(kCondition, node.GetCondition());
    row->SetText(kValue, node.GetConditionValue());
    row->cellKinds[kLogic] = CTreeListRow::kDropDownCell;
    row->cellChoices[kLogic] = Choices({"or", "and"});
    row->cellKinds[kAttribute] = CTreeListRow::kDropDownCell;
    row->cellChoices[kAttribute] =
        Choices({"item", "check box", "priority", "progress", "todo link", "date link", "note", "due date",
                 "start date", "finish date", "create date", "tags", ""});
    row->cellKinds[kCondition] = CTreeListRow::kDropDownCell;
    row->cellChoices[kCondition] = Choices({"equals", "not equals", "more than", "less than"});
    const std::string attr = node.GetAttr();
    // For item and note the value cell is left without a list, the same split that ApplyAttribute
    // makes when the attribute is changed later.
    if (attr != "item" && attr != "note") {
        // The value list is made when it opens, from the attribute (see filterrow::CellEntries).
        row->cellKinds[kValue] = CTreeListRow::kDropDownCell;
        row->cellChoices[kValue] = {};
    }
    return row;
}

// Puts the node into the filter tree first and then builds its row. The name is set on the row's
// label alone; the node receives it when StoreRow runs. A selected row that has no filter behind
// it gives null, just like no selection.
CTreeListNode* CFilterListCtrl::AddFilterChild(const std::string& name) {
    CTreeListNode* selected = GetNode(GetSelectedIndex());
    CFilter* parentFilter = NodeFilter(selected);
    if (!parentFilter) return nullptr;
    EndEditing();
    auto created = std::make_unique<CFilter>();
    // The tree takes over the new node. The cast relies on Add returning the very node it was
    // given.
    auto* filter = static_cast<CFilter*>(parentFilter->Add(std::move(created), /*isProperty=*/false));
    auto row = SetupFilterRow(*filter);
    row->label = name;
    // Painting is held back while the row goes in, then the viewport is repainted once.
    setUpdatesEnabled(false);
    // A collapsed row stays collapsed; an expanded one (or one without children yet) shows its new child.
    CTreeListNode* added = InsertNode(selected, std::move(row), /*show=*/!IsCollapsed(selected), kAppend);
    setUpdatesEnabled(true);
    viewport()->update();
    return added;
}

void CFilterListCtrl::StoreFilterRows() {
    // Ended before the walk, because StoreRow reads the rows' texts and not an open editor.
    EndEditing();
    // Every row below a top-level row, which itself is never written.
    for (const CTreeListNode::Ptr& top : GetRoots()) {
        WalkPreOrder(static_cast<const CTreeListNode&>(*top), [this](const CTreeListNode& node, std::size_t depth) {
            if (depth > 0) StoreRow(node);
        });
    }
}

// Writes one row into its node, except that the logic depends on whether the row has children now.
// A former condition that gained its first child still shows "-" and is stored as "or"; a filter
// that showed "and" but lost its last child is stored as "-".
void CFilterListCtrl::StoreRow(const CTreeListNode& node) {
    using namespace filterrow;
    CFilter* filter = NodeFilter(&node);
    if (!filter) return;
    const CTreeListRow& row = *node.row;
    filter->SetListed(row.checked != 0);
    filter->SetFilterName(row.label);
    if (node.HasChildren()) {
        const std::string& logic = row.GetText(kLogic);
        filter->SetAttribute("logic", logic == "-" || logic.empty() ? std::string("or") : logic);
    } else {
        filter->SetAttribute("logic", "-");
    }
    filter->SetAttribute("attr", row.GetText(kAttribute));
    filter->SetAttribute("condition", row.GetText(kCondition));
    filter->SetAttribute("value", row.GetText(kValue));
}

int CFilterListCtrl::GetRowImage(CTreeListNode* node) {
    if (node->HasChildren()) return node->collapsed ? CImageStrip::FilterClosed : CImageStrip::FilterOpen;
    return CImageStrip::Condition;
}

// Compares node addresses, so a row with no filter behind it counts as editable.
bool CFilterListCtrl::CanEditRow(CTreeListNode* node) {
    // The root's texts are never stored, so an edit there would be silently lost.
    return NodeFilter(node) != &m_root;
}

bool CFilterListCtrl::OnDeleteKey(CTreeListNode* node, int /*rowIndex*/) {
    CFilter* filter = NodeFilter(node);
    if (!filter) return true;
    // Must be read before the removal, which destroys filter.
    xml_item* parent = filter->GetParent();
    // The root stays in the tree: it holds every filter of the file.
    if (!parent) return false;
    parent->RemoveChild(filter); // destroys the node and its subtree
    // Sent after the removal, so a listener that rebuilds from the tree no longer meets the
    // deleted nodes. From here on filter, and the item pointers of the rows in this subtree, must
    // not be followed.
    emit filterNodesRemoved();
    return true;
}

// Flips the mark to exactly 0 or 1 and passes it to the node at once, unlike the texts. This also
// holds for the root, whose row StoreFilterRows leaves out.
void CFilterListCtrl::OnCheckChanged(CTreeListNode* node) {
    node->row->checked = node->row->checked ? 0 : 1;
    if (CFilter* filter = NodeFilter(node)) filter->SetListed(node->row->checked != 0);
}

// CellEntries takes its fallback choices from a row, so they are put into a copy and the real row
// stays as it is. The value passed along is the node's stored one, not the text in the cell, and
// the row must have an item.
std::vector<std::string> CFilterListCtrl::GetComboEntries(CTreeListNode& node, int column,
                                                          const std::vector<std::string>& choices) {
    CTreeListRow view = *node.row;
    view.cellChoices[column] = choices;
    return filterrow::CellEntries(column, node.HasChildren(), view, node.row->item->GetAttribute("value"));
}

// A new attribute adjusts the other cells of the same row before the text is handed back
// unchanged; the choice itself is not written here.
std::string CFilterListCtrl::ApplyComboChoice(CTreeListNode& node, int column, std::string text) {
    if (column == filterrow::kAttribute) filterrow::ApplyAttribute(*node.row, text);
    return text;
}
