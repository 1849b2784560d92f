#pragma once

#include <QTabBar>

#include <vector>

class QAction;

// The bar of open documents above the document windows: one tab per document window with its title and icon,
// hidden while there are fewer tabs than the minimum. A right-click opens the document popup; a drag that rests on
// a tab shows its document, so that rows can be dropped into another tab.
class CDocTabCtrl final : public QTabBar {
    Q_OBJECT
public:
    explicit CDocTabCtrl(QWidget* parent = nullptr, int minimumTabs = 1);

    // Brings the tabs in line with the document windows (in document order): tabs of closed windows go, new
    // windows get a tab at the end, every tab takes its window's title and icon, and the active one is current.
    void UpdateTabs(const std::vector<QWidget*>& windows, QWidget* active);
    [[nodiscard]] QWidget* WindowAt(int index) const;
    [[nodiscard]] int IndexOf(const QWidget* window) const;
    // The popup's "Show Checked" and "Close" commands; they act on the active document.
    void SetPopupActions(QAction* showChecked, QAction* close);

signals:
    // The user chose a tab: its document window is to become the active one.
    void WindowChosen(QWidget* window);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void SetTab(int index, QWidget* window, bool active);

    int m_minimumTabs;
    std::vector<QWidget*> m_windows; // parallel to the tabs; not owned
    QAction* m_showChecked = nullptr;
    QAction* m_close = nullptr;
    bool m_updating = false;
};
