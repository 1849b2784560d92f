#pragma once

class QKeyEvent;
class QWidget;

// The keys that end an in-place edit: Escape (which cancels it), Return and Enter, and for an editor whose
// tabEnds is set also Tab and Backtab. For such a key the event is taken, the focus goes back to ctrl and true is
// returned, so that the editor ends its edit; any other key is left to the editor.
bool TakeEndingKey(QKeyEvent* e, QWidget* ctrl, bool tabEnds, bool& cancelled);
