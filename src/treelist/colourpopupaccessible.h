#pragma once
// The colour popup as assistive technology sees it: a table of named colour cells (the chosen one selected, the
// highlighted one focused), followed by the text boxes it shows above and below.

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

class CColourPopup;

// Makes every colour popup answer a reader through CColourPopupAccessible; once per program.
void InstallColourPopupAccessibility();

class CColourPopupAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CColourPopupAccessible(CColourPopup* popup);
    ~CColourPopupAccessible() override;

    [[nodiscard]] CColourPopup* Popup() const;
    // The popup's cell index (a colour index, CColourPopup::kTopBox or kBottomBox) of a child index, and back.
    [[nodiscard]] int CellOfChild(int index) const;
    [[nodiscard]] static int ChildOfCell(const CColourPopup& popup, int cell);

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;

    [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* cellAt(int row, int column) const override;
    [[nodiscard]] int selectedCellCount() const override;
    [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override;
    [[nodiscard]] QString columnDescription(int) const override { return {}; }
    [[nodiscard]] QString rowDescription(int) const override { return {}; }
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override { return 0; }
    [[nodiscard]] int columnCount() const override;
    [[nodiscard]] int rowCount() const override;
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override { return {}; }
    [[nodiscard]] bool isColumnSelected(int) const override { return false; }
    [[nodiscard]] bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    mutable std::vector<QAccessible::Id> m_children;
};
