#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

// Lets the outline's accelerators win over the menu bar's mnemonics: "&Commands" and "E&xpand" carry the
// letters of Alt+C (Copy Tree) and Alt+X (Cut Tree). While the focus is inside the active outline pane, such a
// key reaches the pane's command instead of opening a menu; the menus stay reachable with F10 or a click.
class CAcceleratorGuard final : public QObject {
    Q_OBJECT
public:
    // activePane gives the outline pane whose actions win (null when none).
    CAcceleratorGuard(QMenuBar* menuBar, std::function<QWidget*()> activePane, QObject* parent = nullptr);
    ~CAcceleratorGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pane's enabled action for a key that is also a mnemonic of the menu bar, or null.
    [[nodiscard]] QAction* ContestedAction(QObject* watched, const QKeySequence& key) const;

    QMenuBar* m_menuBar;
    std::function<QWidget*()> m_activePane;
    QAction* m_pending = nullptr;
};
