/*
 * Watches key events of the whole application and claims some for the active pane before the menu
 * bar sees them. A key comes in two steps: the shortcut override picks the action and stores it in
 * m_pending, then the key press triggers it.
 */
#include "app/acceleratorguard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

CAcceleratorGuard::CAcceleratorGuard(QMenuBar* menuBar, std::function<QWidget*()> activePane, QObject* parent)
    : QObject(parent), m_menuBar(menuBar), m_activePane(std::move(activePane)) {
    qApp->installEventFilter(this);
}

CAcceleratorGuard::~CAcceleratorGuard() {
    qApp->removeEventFilter(this);
}

QAction* CAcceleratorGuard::ContestedAction(QObject* watched, const QKeySequence& key) const {
    QWidget* pane = m_activePane();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!pane || !widget || (widget != pane && !pane->isAncestorOf(widget))) return nullptr;
    bool mnemonic = false;
    // A menu titled "&Commands" yields Alt+C here, which is compared with the whole key
    // combination.
    for (const QAction* menu : m_menuBar->actions())
        mnemonic = mnemonic || (!menu->text().isEmpty() && QKeySequence::mnemonic(menu->text()) == key);
    if (!mnemonic) return nullptr;
    for (QAction* action : pane->actions())
        if (action->isEnabled() && action->shortcuts().contains(key)) return action;
    return nullptr;
}

bool CAcceleratorGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QKeySequence key(keyEvent->keyCombination());
    if (event->type() == QEvent::ShortcutOverride) {
        // Taking the override keeps the shortcut map (and so the menu bar) out; the key press follows.
        m_pending = ContestedAction(watched, key);
        if (!m_pending) return false;
        event->accept();
        return true;
    }
    if (!m_pending || !m_pending->shortcuts().contains(key)) return false;
    QAction* action = m_pending;
    // Cleared before the trigger, since the action may run an event loop of its own and bring
    // further keys here.
    m_pending = nullptr;
    action->trigger();
    return true;
}
