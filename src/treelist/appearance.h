#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

// Light, dark or the desktop's palette for the whole program. Everything Tarvo draws itself reads its colours from
// the widgets' palettes, so changing the application palette is all an appearance does.
enum class Appearance { kSystem, kLight, kDark };

// "system", "light" or "dark", as Tarvo.ini keeps it.
[[nodiscard]] QString AppearanceKey(Appearance appearance);
// The appearance a key names; System for anything else, so a damaged setting falls back to the default.
[[nodiscard]] Appearance AppearanceFromKey(const QString& key);

// Tarvo's own palettes, both meant for the Fusion style.
[[nodiscard]] QPalette TarvoLightPalette();
[[nodiscard]] QPalette TarvoDarkPalette();
// True when the palette's base is dark, whoever chose it (the desktop or Tarvo).
[[nodiscard]] bool IsDarkPalette(const QPalette& palette);

// Sets the style and palette of the application. System gives back the desktop's style and palette, which Qt then
// keeps up to date when the desktop changes.
void ApplyAppearance(Appearance appearance);
[[nodiscard]] Appearance CurrentAppearance();
// Where a chosen appearance is kept (the application registers it); without a keeper it is only applied. The
// owner takes its keeper away again, unless another owner has registered since.
void SetAppearanceKeeper(const void* owner, std::function<void(Appearance)> keeper);
void DropAppearanceKeeper(const void* owner);
// Applies the appearance and hands it to the keeper: what the user's choice goes through.
void ChooseAppearance(Appearance appearance);

// a moved part of the way towards b (0: a, 1: b).
[[nodiscard]] QColor MixColours(const QColor& a, const QColor& b, double part);
// The text colour, changed just enough to be read on the background (4.5:1); alpha is kept.
[[nodiscard]] QColor ReadableOn(const QColor& text, const QColor& background);
