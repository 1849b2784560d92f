#pragma once

#include "treelist/imagestrip.h"
#include "treelist/treelistctrl.h"

#include <memory>
#include <string>
#include <vector>

class CFilter;

// The filter tree in the Filters dialog: one row per filter node, its name in column 0 and its logic, attribute,
// condition and value in the cells. Nodes are added and removed in the tree at once; what the cells show reaches
// the nodes only through StoreFilterRows.
class CFilterListCtrl final : public CTreeListCtrl {
    Q_OBJECT

public:
    static constexpr int kControlId = 4097;

    CFilterListCtrl(CFilter& root, QWidget* parent = nullptr);
    ~CFilterListCtrl() override;

    // Columns, grid lines and check boxes, then the whole tree as rows, the root row alone and collapsed.
    void InitFilterList();
    // Adds the rows of node's subtree, node's own row as a root row (no parent) or as the last, hidden child of
    // parent. Returns node's row.
    CTreeListNode* AddFilterRows(CFilter& node, CTreeListNode* parent);
    [[nodiscard]] static std::unique_ptr<CTreeListRow> SetupFilterRow(CFilter& node);
    // Appends a new node named name under the selected row's node and gives it a row; null when no row is
    // selected.
    CTreeListNode* AddFilterChild(const std::string& name);
    // Writes every row below the top-level rows back into its node.
    void StoreFilterRows();

signals:
    // Nodes were removed from the filter tree: pointers into it held elsewhere are stale.
    void filterNodesRemoved();

protected:
    int GetRowImage(CTreeListNode* node) override;
    bool CanEditRow(CTreeListNode* node) override;
    bool OnDeleteKey(CTreeListNode* node, int rowIndex) override;
    void OnCheckChanged(CTreeListNode* node) override;
    // A filter row's cells list and apply the Filters dialog's rules.
    std::vector<std::string> GetComboEntries(CTreeListNode& node, int column,
                                             const std::vector<std::string>& choices) override;
    std::string ApplyComboChoice(CTreeListNode& node, int column, std::string text) override;

private:
    static void StoreRow(const CTreeListNode& node);

    CFilter& m_root;
    CImageStrip m_images;
};
