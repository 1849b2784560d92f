#pragma once
// A bar above the outline that tells of something the user must act on (a file changed by another program, a
// recovery copy that cannot be written) reads as an alert named by its message, so that a screen reader speaks
// it when it appears, although the focus stays in the outline.

#include <QString>

class QWidget;

// Makes bar answer readers as an alert; call first thing in its constructor, before anyone asks for it.
void MarkAsNotice(QWidget* bar);
// The words a reader speaks for the bar: its message.
void SetNoticeMessage(QWidget* bar, const QString& message);
