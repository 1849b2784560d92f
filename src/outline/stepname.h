#pragma once

#include "outline/commandtable.h"

#include <QString>

// Whether the changes a command makes are one step of the undo history. Expanding and collapsing are not steps,
// and undo and redo replay steps rather than make them.
[[nodiscard]] bool IsHistoryStep(int id);

// The name of a command's step, as "&Undo NAME" shows it: short, without mnemonics or keys.
[[nodiscard]] QString StepName(const CommandText& row);
