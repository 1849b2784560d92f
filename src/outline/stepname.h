#pragma once

#include "outline/commandtable.h"

#include <QString>

// Whether the changes a command makes are one step of the undo history. Expanding and collapsing are not steps,
// undo and redo replay steps rather than make them, and closing the document or moving the focus change nothing.
[[nodiscard]] bool IsHistoryStep(int id);

// The name of a command's step, as "&Undo NAME" shows it: short, without mnemonics or keys.
[[nodiscard]] QString StepName(const CommandText& row);
