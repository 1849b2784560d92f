/*
 * Sorts a key press into ending or ordinary for in-place editors.
 */
#include "treelist/editorkeys.h"

#include <QKeyEvent>
#include <QWidget>

// cancelled is set only for Escape and otherwise left alone, so the caller must initialise it to
// false.
bool TakeEndingKey(QKeyEvent* e, QWidget* ctrl, bool tabEnds, bool& cancelled) {
    switch (e->key()) {
    case Qt::Key_Escape:
        cancelled = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!tabEnds) return false;
        break;
    default:
        return false;
    }
    e->accept();
    if (ctrl) ctrl->setFocus(Qt::OtherFocusReason);
    return true;
}
