/*
 * Supplies the tree-list tests with a control, sample data and helpers for checking rows and
 * sending input. TestTreeList answers the control's hooks from public switches and maps and logs
 * calls as short texts, so a test sets a switch, acts and reads the log. SampleForest builds
 * outline items through ItemTree and inserts a matching node for each into a given control.
 * RowLabels, Join and RowInvariantError then read the rows back. The remaining helpers deal with
 * mouse events, modal dialogs and window activation, and SampleTreeTest bundles control and forest
 * for tests that need them on screen.
 */
#pragma once
// A small tree-list control bound to a few outline items, with hooks that record what the base asks.

#include "outline/tagcell.h"
#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Plays two parts: the control under test and the owner that the tag cell functions ask for tag
// names, the date format and the wizard.
class TestTreeList : public CTreeListCtrl, public CTagCellOwner {
public:
    TestTreeList() {
        SetImageList(&m_strip);
        SetCheckBoxes(true);
        SetGridLines(true);
        // The column numbers used by the maps below refer to this order. The widths add up to 450,
        // so all four columns fit into the width of 520.
        InsertColumn(0, QStringLiteral("item"), 200, ColumnFormat::Left, CImageStrip::HeaderItem);
        InsertColumn(1, QStringLiteral("priority"), 70, ColumnFormat::Right, CImageStrip::HeaderPriority);
        InsertColumn(2, QStringLiteral("Due"), 90, ColumnFormat::Left, CImageStrip::HeaderDate);
        InsertColumn(3, QStringLiteral("tags"), 90, ColumnFormat::Left, CImageStrip::HeaderTags);
        resize(520, 260);
    }

    // Hook switches.
    bool allowExpand = true;
    bool allowCollapse = true;
    bool allowDelete = true;
    bool preClick = true;
    // Left empty, it allows every row to be edited.
    std::function<bool(CTreeListNode*)> canEdit;
    std::function<void(CTreeListNode*)> onCheck;
    std::function<void(CTreeListNode*)> onRowClicked;
    // Maps a column to its edit kind; a column without an entry has kind 0.
    std::map<int, int> editKinds{{2, 2}};
    std::map<int, std::string> columnTypes{{3, "tags"}};
    // Maps a tag's id to its name. LookupTagID searches it the other way round.
    std::map<std::string, std::string> tagNames;
    std::vector<std::string> wizardResult;
    std::string dateFormat = "mmddyyyy";

    // What happened.
    std::vector<std::string> calls;
    std::vector<TreeListEditResult> edits;
    // Keyed by node address, so an entry can only be set once the node exists.
    std::map<const CTreeListNode*, QColor> textColours;
    std::map<const CTreeListNode*, bool> bold;

    using CTreeListCtrl::CopySubtree;

    std::string GetColumnType(int column) const {
        const auto it = columnTypes.find(column);
        return it == columnTypes.end() ? std::string() : it->second;
    }
    // Outline rows of a tags column answer as the outline does.
    std::vector<std::string> GetComboEntries(CTreeListNode& node, int column,
                                             const std::vector<std::string>& choices) override {
        if (GetColumnType(column) != "tags") return choices;
        // The cast relies on the row's item being a COutlineItem. A row from MakeRow without an
        // item must not get here.
        return TagCellEntries(*static_cast<COutlineItem*>(node.row->item), *this);
    }
    std::string ApplyComboChoice(CTreeListNode& node, int column, std::string text) override {
        if (GetColumnType(column) != "tags") return text;
        return ApplyTagCellChoice(*static_cast<COutlineItem*>(node.row->item), text, *this);
    }
    std::string LookupTagName(const std::string& id) const override {
        const auto it = tagNames.find(id);
        return it == tagNames.end() ? std::string() : it->second;
    }
    // Walks the map in id order, so of two tags with the same name the smaller id wins. An unknown
    // name gives an empty id.
    std::string LookupTagID(const std::string& name) const override {
        for (const auto& [id, n] : tagNames)
            if (n == name) return id;
        return {};
    }
    std::string GetDateFormat() const override { return dateFormat; }
    // No dialog opens: the call is logged and the prepared list returned, whatever ids come in.
    std::vector<std::string> RunTagWizard(const std::vector<std::string>& /*ids*/) override {
        calls.push_back("wizard");
        return wizardResult;
    }

protected:
    // Gives "-" for a null node, so a hook called without one can still be logged.
    static std::string Name(const CTreeListNode* node) { return node ? node->row->label : "-"; }
    int GetRowImage(CTreeListNode* node) override {
        // The first row is tested before the folders, because it has children as well and would
        // otherwise get a folder picture. A further root lower down does fall through to the
        // folder cases.
        if (node->rowIndex == 0 && !node->parent) return CImageStrip::TopRow;
        if (node->HasChildren()) return node->collapsed ? CImageStrip::FolderClosed : CImageStrip::FolderOpen;
        return node->row->checked ? CImageStrip::ItemNote : CImageStrip::Item;
    }
    QColor GetRowTextColour(CTreeListNode* node) override {
        const auto it = textColours.find(node);
        return it == textColours.end() ? CTreeListCtrl::GetRowTextColour(node) : it->second;
    }
    // Looks for the entry before using [], which would otherwise add one for each node that is
    // asked about.
    bool IsRowBold(CTreeListNode* node) override { return bold.count(node) && bold[node]; }
    bool CanEditRow(CTreeListNode* node) override { return canEdit ? canEdit(node) : true; }
    int GetColumnEditKind(int column) override {
        const auto it = editKinds.find(column);
        return it == editKinds.end() ? 0 : it->second;
    }
    // Records the result and then hands it to the base class, so the usual handling of an edit
    // still takes place.
    void OnCellEdited(CTreeListNode* node, const TreeListEditResult& result) override {
        edits.push_back(result);
        CTreeListCtrl::OnCellEdited(node, result);
    }
    // Logs before answering, so a refused expand leaves "expanding" in the log as well. The
    // collapse and delete hooks do the same.
    bool OnExpanding(CTreeListNode* node, int) override {
        calls.push_back("expanding:" + Name(node));
        return allowExpand;
    }
    void OnExpanded(CTreeListNode* node, int) override { calls.push_back("expanded:" + Name(node)); }
    bool OnCollapsing(CTreeListNode* node) override {
        calls.push_back("collapsing:" + Name(node));
        return allowCollapse;
    }
    void OnCollapsed(CTreeListNode* node) override { calls.push_back("collapsed:" + Name(node)); }
    bool OnDeleteKey(CTreeListNode* node, int) override {
        calls.push_back("delete:" + Name(node));
        return allowDelete;
    }
    bool OnPreClick(const TreeListHit&) override { return preClick; }
    void OnRowClicked(CTreeListNode* node) override {
        calls.push_back("clicked:" + Name(node));
        // The callback runs after the log entry, so it already finds its own click in calls.
        if (onRowClicked) onRowClicked(node);
    }
    void OnNewChild(CTreeListNode* node) override { calls.push_back("newchild:" + Name(node)); }
    void OnNewSibling(CTreeListNode* node) override { calls.push_back("newsibling:" + Name(node)); }
    void OnCheckChanged(CTreeListNode* node) override {
        calls.push_back("check:" + Name(node));
        if (onCheck) onCheck(node);
    }
    void OnUpDownKey(int row, int key) override {
        // Any key other than Up is logged as down, together with the row number, as in "up:3".
        calls.push_back(std::string(key == Qt::Key_Up ? "up:" : "down:") + std::to_string(row));
    }
    void OnColumnsReordered() override { calls.push_back("reordered"); }
    void OnColumnResized() override { calls.push_back("resized"); }

private:
    CImageStrip m_strip;
};

// Outline items for the rows; every item writes into the one dirty cell.
class ItemTree {
public:
    ItemTree() {
        m_root = std::make_unique<COutlineItem>();
        m_root->InitRoot(&dirty);
    }
    COutlineItem* Root() const { return m_root.get(); }
    COutlineItem* Add(COutlineItem* parent, const std::string& title) {
        auto item = std::make_unique<COutlineItem>();
        item->SetName("item");
        // Set before the title and the attribute, so that a change reported by either already has
        // the shared cell to go to.
        item->SetDirtyCallback(&dirty);
        item->SetTitle(title);
        item->SetAttribute("dirtyContent", "0");
        // Ownership passes to the parent here. The returned pointer stays usable as long as the
        // item remains in the tree.
        return static_cast<COutlineItem*>(parent->Add(std::move(item), false));
    }
    // Declared before m_root, so it is destroyed after the items that hold its address.
    int dirty = 0;

private:
    std::unique_ptr<COutlineItem> m_root;
};

// Keeps the item as a plain pointer; the item tree goes on owning it. Without an item the row has
// only its label and texts.
inline std::unique_ptr<CTreeListRow> MakeRow(const std::string& label, xml_item* item = nullptr,
                                             std::vector<std::string> texts = {}) {
    auto row = std::make_unique<CTreeListRow>();
    row->label = label;
    row->item = item;
    row->texts = std::move(texts);
    return row;
}

// Top
//   A            (expanded)
//     A1
//     A2         (collapsed)
//       A2a
//   B
//   C            (collapsed)
//     C1
// Rows: Top, A, A1, A2, B, C. Every node gets an item of the same title under the matching parent item.
struct SampleForest {
    explicit SampleForest(TestTreeList& ctrl) {
        // Finds the parent item through the parent node's row, so a parent has to be added before
        // its children. The first of the four texts is blank because column 0 shows the label.
        auto add = [&](CTreeListNode* parent, const std::string& title) {
            COutlineItem* parentItem = static_cast<COutlineItem*>(parent->row->item);
            COutlineItem* item = items.Add(parentItem, title);
            CTreeListNode* node = ctrl.InsertNode(parent, MakeRow(title, item, {"", "1", "-", ""}), /*show=*/false,
                                                  CTreeListCtrl::kAppend);
            nodes[title] = node;
            return node;
        };
        // Top stands for the root item of the tree itself; the other nodes get items of their own.
        top = ctrl.AddRootNode(MakeRow("Top", items.Root()));
        nodes["Top"] = top;
        CTreeListNode* a = add(top, "A");
        add(a, "A1");
        CTreeListNode* a2 = add(a, "A2");
        add(a2, "A2a");
        add(top, "B");
        CTreeListNode* c = add(top, "C");
        add(c, "C1");
        // Set after all inserts, because inserting a hidden child collapses its parent.
        // RestoreExpansion then makes rows from the flags: A opens to A1 and A2, while A2a and C1
        // stay without rows.
        a->collapsed = 0;
        a2->collapsed = 1;
        c->collapsed = 1;
        int last = 0;
        ctrl.RestoreExpansion(top, last);
    }
    // An unknown name throws instead of adding a null node. The map does not notice removals, so
    // the pointer of a removed node must no longer be used.
    CTreeListNode* operator[](const std::string& name) { return nodes.at(name); }
    ItemTree items;
    CTreeListNode* top = nullptr;
    std::map<std::string, CTreeListNode*> nodes;
};

// Labels of the rows in order.
inline std::vector<std::string> RowLabels(const CTreeListCtrl& ctrl) {
    std::vector<std::string> labels;
    for (int i = 0; i < ctrl.GetItemCount(); ++i)
        labels.push_back(ctrl.GetNode(i)->row->label);
    return labels;
}

inline QString Join(const std::vector<std::string>& parts) {
    QStringList list;
    for (const auto& p : parts)
        list << QString::fromStdString(p);
    return list.join(QLatin1Char(','));
}

// Checks the row invariants and returns an empty text, or what is wrong.
inline QString RowInvariantError(const CTreeListCtrl& ctrl) {
    std::vector<const CTreeListNode*> expected;
    QString error;
    for (const auto& root : ctrl.GetRoots()) {
        WalkPreOrder(static_cast<const CTreeListNode&>(*root), [&](const CTreeListNode& n) {
            // The walk visits parents before children, so expected ends up in the order the rows
            // must have.
            if (n.rowIndex >= 0) expected.push_back(&n);
            bool anyShown = false;
            bool allShown = true;
            // Some shown children demand that all are shown and that the parent is expanded and
            // has a row. A leaf passes, as does a node flagged expanded whose children have no
            // rows.
            for (const auto& c : n.children) {
                anyShown = anyShown || c->rowIndex >= 0;
                allShown = allShown && c->rowIndex >= 0;
            }
            // Roots are at level 1 and each generation adds one, so A2a under Top, A and A2 must
            // be at 4.
            if (n.level != (n.parent ? n.parent->level + 1 : 1))
                error = QStringLiteral("level of %1").arg(QString::fromStdString(n.row->label));
            else if (anyShown && (n.collapsed || n.rowIndex < 0 || !allShown))
                error = QStringLiteral("children of %1 half shown").arg(QString::fromStdString(n.row->label));
            return error.isEmpty() ? WalkStep::kContinue : WalkStep::kStop;
        });
        if (!error.isEmpty()) return error;
    }
    // Compared before the loop below, which uses row numbers as indices into expected.
    if (static_cast<int>(expected.size()) != ctrl.GetItemCount())
        return QStringLiteral("row count %1, shown nodes %2").arg(ctrl.GetItemCount()).arg(expected.size());
    for (int i = 0; i < ctrl.GetItemCount(); ++i) {
        if (ctrl.GetNode(i) != expected[static_cast<std::size_t>(i)])
            return QStringLiteral("row %1 not in pre-order").arg(i);
        // Checks the link from node back to row; the line above checked the one from row to node.
        if (ctrl.GetNode(i)->rowIndex != i) return QStringLiteral("rowIndex of row %1").arg(i);
    }
    return {};
}

// Mouse events with an explicit button state, for drags.
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // For a move during a drag, button is Qt::NoButton while buttons names the one held down. The
    // event is delivered before the call returns.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Hands the next modal dialog to fn once it is up (to close it, typically).
inline void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before fn runs: fn may process events itself, and the timer would then call
            // it a second time.
            timer->stop();
            // Deleted later, as this code is still running inside the timer's own signal.
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

// A shown, active control with the keyboard focus.
inline bool ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    // Keyboard focus needs an active window, so it is set only after this wait; a timeout returns
    // false and the caller can fail its test.
    if (!QTest::qWaitForWindowActive(&w)) return false;
    w.setFocus();
    return true;
}

// Tests that each start from the sample forest in a control shown as the active window.
class SampleTreeTest : public QObject {
protected:
    // Makes the control and its forest anew; false when the window could not be made active.
    bool MakeShownSample() {
        // The control comes first because the forest is built into it. On a repeated call the old
        // control, whose rows point to items, goes before the old forest that owns them.
        m_ctrl = std::make_unique<TestTreeList>();
        m_f = std::make_unique<SampleForest>(*m_ctrl);
        return ShowActive(*m_ctrl);
    }

    std::unique_ptr<TestTreeList> m_ctrl;
    std::unique_ptr<SampleForest> m_f;
};
