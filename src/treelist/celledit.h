#pragma once

#include "treelist/treelistctrl.h"

#include <QLineEdit>
#include <QPointer>

// The edit box laid over a cell or a label. It reports its text to the control once, when it loses the focus
// (Enter, Tab, a click elsewhere; no text after Escape), and then goes away.
class CCellEdit final : public QLineEdit {
    Q_OBJECT

public:
    CCellEdit(CTreeListCtrl* ctrl, int row, int column, const QString& initialText, TreeListEditorId id,
              Qt::Alignment alignment);
    ~CCellEdit() override;

    [[nodiscard]] int GetRow() const;
    [[nodiscard]] int GetColumn() const { return m_column; }
    [[nodiscard]] int GetId() const { return static_cast<int>(m_id); }
    [[nodiscard]] bool IsCancelled() const { return m_cancelled; }
    [[nodiscard]] const QString& GetInitialText() const { return m_initialText; }
    // Reports the text now (at most once) and schedules the box's deletion.
    void EndEdit();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Grow();

    QPointer<CTreeListCtrl> m_ctrl;
    CTreeListNode* m_node = nullptr;
    int m_row = -1;
    int m_column = 0;
    QString m_initialText;
    TreeListEditorId m_id;
    bool m_cancelled = false;
    bool m_ended = false;
};
