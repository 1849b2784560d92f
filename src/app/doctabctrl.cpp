/*
 * Keeps a tab bar in step with a list of windows and reports the window whose tab the user picks.
 * m_windows runs parallel to the tabs, and the index is the only link between them. UpdateTabs
 * changes both under m_updating, which silences WindowChosen; clicks, drags and right clicks all
 * reach it through currentChanged.
 */
#include "app/doctabctrl.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QMenu>

#include <algorithm>

namespace {
// A tab text treats "&" as a mnemonic mark; document titles are shown as they are.
QString TabText(const QString& title) {
    // "R&D" becomes "R&&D", which the tab draws as "R&D".
    QString text = title;
    return text.replace('&', "&&");
}
} // namespace

CDocTabCtrl::CDocTabCtrl(QWidget* parent, int minimumTabs) : QTabBar(parent), m_minimumTabs(minimumTabs) {
    setObjectName("DocTabCtrl");
    setFocusPolicy(Qt::NoFocus);
    setDocumentMode(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    setVisible(false);
    // Needed for the drag events that switch tabs below.
    setAcceptDrops(true);
    connect(this, &QTabBar::currentChanged, this, &CDocTabCtrl::OnCurrentChanged);
}

void CDocTabCtrl::UpdateTabs(const std::vector<QWidget*>& windows, QWidget* active) {
    m_updating = true;
    // Runs backwards, so that removing a tab does not shift the ones still to be checked.
    for (int index = count() - 1; index >= 0; --index) {
        if (std::find(windows.begin(), windows.end(), m_windows[index]) == windows.end()) {
            m_windows.erase(m_windows.begin() + index);
            removeTab(index);
        }
    }
    for (QWidget* window : windows) {
        // Known windows keep their place and new ones go to the end, so tabs can stand in another
        // order than the given list.
        int index = IndexOf(window);
        if (index < 0) {
            index = addTab(QString());
            // addTab appends, so the window must go to the end of the list as well.
            m_windows.push_back(window);
        }
        SetTab(index, window, window == active);
    }
    m_updating = false;
    // With a minimum of 2, a single document shows no bar.
    setVisible(count() >= m_minimumTabs);
}

void CDocTabCtrl::SetTab(int index, QWidget* window, bool active) {
    // A modified document's tab says so, as the caption does.
    setTabText(index, TabText(window->windowTitle()) + (window->isWindowModified() ? QStringLiteral("*") : QString()));
    setTabIcon(index, window->windowIcon());
    setTabToolTip(index, window->windowFilePath());
    if (active) setCurrentIndex(index);
}

QWidget* CDocTabCtrl::WindowAt(int index) const {
    // The bar reports index -1 when its last tab goes; that gives null here.
    return index >= 0 && index < static_cast<int>(m_windows.size()) ? m_windows[index] : nullptr;
}

int CDocTabCtrl::IndexOf(const QWidget* window) const {
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    return found == m_windows.end() ? -1 : static_cast<int>(found - m_windows.begin());
}

void CDocTabCtrl::SetPopupActions(QAction* showChecked, QAction* close) {
    // Only borrowed: the popup lists these actions without owning them, so they must outlive their
    // use here.
    m_showChecked = showChecked;
    m_close = close;
}

void CDocTabCtrl::OnCurrentChanged(int index) {
    if (m_updating) return;
    if (QWidget* window = WindowAt(index)) emit WindowChosen(window);
}

void CDocTabCtrl::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
    // Welcome, so that the moves come; the tabs themselves take no drop.
    event->accept();
}

void CDocTabCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const int index = tabAt(event->position().toPoint());
    // Resting a drag on a tab brings its document to the front, where the drop can then be made.
    if (index >= 0 && index != currentIndex()) setCurrentIndex(index);
    // Refuses the drop at this spot, while moves keep coming.
    event->ignore();
}

void CDocTabCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // The popup acts on the active document, so the tab under the click becomes the active one first.
    const int index = tabAt(event->pos());
    // Emits WindowChosen before the menu opens, and does so even when there is no popup to show.
    if (index >= 0 && index != currentIndex()) setCurrentIndex(index);
    if (!m_showChecked && !m_close) return;
    QMenu popup(this);
    if (m_showChecked) popup.addAction(m_showChecked);
    popup.addSeparator();
    if (m_close) popup.addAction(m_close);
    popup.exec(event->globalPos());
}
