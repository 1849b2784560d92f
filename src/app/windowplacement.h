#pragma once

#include <QList>
#include <QRect>

#include <optional>

// Where the main window opens, as its frame's rectangle: on a first start (nothing stored) about three quarters
// of the primary screen's available area, centred; else the stored rectangle, moved and shrunk onto the screen it
// overlaps most (the primary one when it overlaps none) where it no longer lies wholly on one. Never larger than
// that screen, whatever the scale factor made of the stored pixels.
[[nodiscard]] QRect PlaceMainWindow(const std::optional<QRect>& stored, const QList<QRect>& available,
                                    const QRect& primary, const QSize& minimum);
