#pragma once

#include <QString>

struct OutlineDisplayState;

// What the status bar says about the active view's filter: "Urgent: 12 of 340 items", or nothing without one.
[[nodiscard]] QString FilterStatusText(const QString& filterName, const OutlineDisplayState& state);
