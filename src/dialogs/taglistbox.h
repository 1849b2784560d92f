#pragma once

#include "settings/taglistmodel.h"

#include <QAbstractScrollArea>

#include <cstdint>

// The Tag Wizard's list: group header rows with a plus or minus button, and below an expanded header its entries
// with check boxes. A click in a row's button box, or Space on the selected row, expands or collapses a group or
// ticks an entry; a double-click anywhere on a header toggles its group. The rows are decided by CTagListModel.
class CTagListBox final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kControlId = 1015;

    // The list draws and edits model, which outlives it.
    explicit CTagListBox(CTagListModel& model, QWidget* parent = nullptr);

    [[nodiscard]] CTagListModel& Model() const { return m_model; }
    [[nodiscard]] int GetCurSel() const { return m_selected; }
    // Selects a row (clamped into the list), -1 for none, and scrolls it into view.
    void SetCurSel(int row);
    // Call after the model's rows changed behind the list's back.
    void RowsChanged();
    // Grows with every RowsChanged: what a reader holds of rows made before stands for nothing.
    [[nodiscard]] std::uint64_t RowsGeneration() const { return m_rowsGeneration; }

    [[nodiscard]] int RowHeight() const;
    [[nodiscard]] QRect RowRect(int row) const;
    // The button box of a row: where a click toggles the group or the entry's check.
    [[nodiscard]] QRect BoxRect(int row) const;
    [[nodiscard]] int RowAt(QPoint pt) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void DrawRow(QPainter& painter, int row);
    void DrawHeaderBox(QPainter& painter, const QRect& box, bool expanded);
    void ClickBox(int row);
    void UpdateScrollBar();
    // Tells a listening screen reader of the selected row, and of a row's ticked or expanded state.
    void AnnounceSelection();
    void AnnounceRowState(int row);
    [[nodiscard]] int RowCount() const { return static_cast<int>(m_model.Rows().size()); }

    CTagListModel& m_model;
    int m_selected = -1;
    std::uint64_t m_rowsGeneration = 0;
};
