#pragma once

#include <cstdint>

// Readability of a text colour on a background, after the WCAG 2 definitions. Colours are 0xRRGGBB.
namespace readable {

// The figure WCAG AA asks of normal text.
inline constexpr double kMinimumContrast = 4.5;

// Relative luminance, 0 (black) to 1 (white).
[[nodiscard]] double RelativeLuminance(std::uint32_t rgb);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
[[nodiscard]] double ContrastRatio(std::uint32_t a, std::uint32_t b);
// True when the background is better served by dark text than by light text.
[[nodiscard]] bool IsLightBackground(std::uint32_t background);
// The colour itself when it reaches the contrast on the background; otherwise the colour moved the least towards
// black (on a light background) or white (on a dark one) that reaches it. Any background has a way to 4.5:1.
[[nodiscard]] std::uint32_t ReadableColour(std::uint32_t colour, std::uint32_t background,
                                           double minimum = kMinimumContrast);

} // namespace readable
