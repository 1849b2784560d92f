#pragma once

#include "treelist/treelistctrl.h"

#include <QComboBox>
#include <QPointer>

#include <string>
#include <vector>

// The drop-down list laid over a cell. The control's owner says what it lists and what a choice stores
// (GetComboEntries, ApplyComboChoice). Choosing an entry or dismissing the list ends the edit; the selected entry
// is reported once, none after Escape.
class CCellCombo final : public QComboBox {
    Q_OBJECT

public:
    CCellCombo(CTreeListCtrl* ctrl, int row, int column, const std::vector<std::string>* choices);
    ~CCellCombo() override;

    [[nodiscard]] int GetRow() const;
    [[nodiscard]] int GetColumn() const { return m_column; }
    [[nodiscard]] bool IsCancelled() const { return m_cancelled; }
    [[nodiscard]] const std::vector<std::string>& GetChoices() const { return m_choices; }
    // Selects the entry whose text is exactly text; none when there is no such entry.
    void SelectString(const QString& text);
    // Reports the selected entry now (at most once) and schedules the list's deletion.
    void EndEdit();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    [[nodiscard]] std::vector<std::string> Entries() const;
    void OnCloseUp();
    [[nodiscard]] std::string ApplyChoice(std::string text);

    QPointer<CTreeListCtrl> m_ctrl;
    CTreeListNode* m_node = nullptr;
    int m_row = -1;
    int m_column = 0;
    std::vector<std::string> m_choices;
    bool m_cancelled = false;
    bool m_ended = false;
};
