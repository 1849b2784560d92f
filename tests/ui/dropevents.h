#pragma once
// Drag and drop driven in the test's own process: the events a windowing system's drag loop sends to the widget
// under the cursor, for the offscreen platform, where no such loop runs.

#include "treelist/treelistctrl.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>
#include <vector>

namespace droptest {

// One drag of data over viewport: it enters at the path's first point, moves along the path and is dropped at its
// last point (or leaves there when drop is false). Answers the drop's action, IgnoreAction when it was refused.
inline Qt::DropAction SendDrag(QWidget* viewport, const QMimeData* data, const std::vector<QPoint>& path,
                               Qt::KeyboardModifiers modifiers = {}, bool drop = true) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(path.front(), actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    for (const QPoint pt : path) {
        QDragMoveEvent move(pt, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    if (!drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent dropped(QPointF(path.back()), actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

// A drag runner that carries the drag along path over viewport (of the same control or another one); during calls
// `during` between the moves and the drop, when given.
inline CTreeListCtrl::DragRunner DragAlong(QWidget* viewport, std::vector<QPoint> path,
                                           Qt::KeyboardModifiers modifiers = {}, bool drop = true) {
    return [=](QDrag& drag) { return SendDrag(viewport, drag.mimeData(), path, modifiers, drop); };
}

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Presses on from and moves far enough for a drag to start: the control's drag runner then runs it.
inline void PressAndDrag(QWidget* viewport, QPoint from) {
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, from + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, from + QPoint(0, 12), Qt::LeftButton, Qt::NoButton);
}

// Where a point y pixels into rect's row lies (the middle of the label's width).
inline QPoint AtRowY(const QRect& label, int y) {
    return {label.center().x(), label.top() + y};
}

} // namespace droptest
